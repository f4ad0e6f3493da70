'use strict';
// The emulator under test offers what the long-name table relies on: LFNPROBE.COM creates a
// file under a long name (716Ch), reads back its full and short names (7160h) and finds it
// by a long pattern (714Eh); RUNCASE.COM hands over the tail, standard error and exit code.
//   node lfn_selftest.js RUNCASE.COM LFNPROBE.COM
const fs = require('fs');
const { runDosCases, emulatorMissing } = require('./dos_cases');
const { reportSkip } = require('./skip');

const probeOutput =
    '716C CF=0 AX=0005\r\n' +
    '7160/0 CF=0 AX=0000\r\nC:\\C1\\A long file name.txt\r\n' +
    '7160/1 CF=0 AX=0000\r\nC:\\C1\\ALONGF~1.TXT\r\n' +
    '714E CF=0 AX=0004\r\nA long file name.txt\r\n';

const cases = [
    // The long-name requests answer, and the file is there under its long name.
    { name: 'LongNameRequests', files: {}, program: 'LFNPROBE.COM', words: [],
      expect: { exit: 0, stdout: probeOutput, stderr: '',
                files: { 'A long file name.txt': 'hello\r\n' } } },
    // A program that is not there is reported, not taken for an exit code.
    { name: 'MissingProgram', files: { 'KEEP.TXT': 'x' }, program: 'NOSUCH.EXE', words: [],
      expect: { how: 'exec error 2', stdout: '', stderr: '', files: { 'KEEP.TXT': 'x' } } },
];

async function main() {
    const [runcasePath, probePath] = process.argv.slice(2);
    const missing = emulatorMissing();
    if (missing) return reportSkip(missing, { installFault: true });
    const programs = { 'LFNPROBE.COM': fs.readFileSync(probePath) };
    const run = await runDosCases(cases, programs, fs.readFileSync(runcasePath), { log: console.log });
    console.log(`emulator: ${run.status}, ${run.attempts.length} attempt(s), ` +
                `${run.attempts.map((a) => a.ms).join(' + ')} ms`);
    if (run.status === 'no-start') return reportSkip(`the emulator did not start: ${run.reason}`);
    if (run.status !== 'ok') {
        console.log(`FAILED: emulator ${run.status}: ${run.reason}`);
        return 1;
    }
    let failed = 0;
    cases.forEach((c, i) => {
        const r = run.results[i];
        const problems = [];
        const e = c.expect;
        if ('exit' in e && r.exit !== e.exit) problems.push(`exit ${r.how}, expected ${e.exit}`);
        if ('how' in e && r.how !== e.how) problems.push(`end "${r.how}", expected "${e.how}"`);
        if (r.stdout !== e.stdout) problems.push(`stdout ${JSON.stringify(r.stdout)}, expected ${JSON.stringify(e.stdout)}`);
        if (r.stderr !== e.stderr) problems.push(`stderr ${JSON.stringify(r.stderr)}, expected ${JSON.stringify(e.stderr)}`);
        const names = [...r.files.keys()].sort();
        const wanted = Object.keys(e.files).sort();
        if (JSON.stringify(names) !== JSON.stringify(wanted)) problems.push(`files ${JSON.stringify(names)}, expected ${JSON.stringify(wanted)}`);
        for (const n of wanted) {
            const got = r.files.get(n);
            if (got && got.toString('latin1') !== e.files[n]) problems.push(`${n} holds ${JSON.stringify(got.toString('latin1'))}`);
        }
        console.log(`${problems.length ? 'FAIL' : 'ok  '} ${c.name}${problems.map((p) => `\n     ${p}`).join('')}`);
        if (problems.length) failed++;
    });
    console.log(`${cases.length - failed} passed, ${failed} failed`);
    return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
    console.log(e.stack || String(e));
    process.exit(1);
});
