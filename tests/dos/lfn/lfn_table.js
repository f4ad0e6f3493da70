'use strict';
// The long-name table: every case of lfn_cases.js as LINETIDY.EXE under DOSBox-X with long
// names, and as the host build with long names on, over the same files in fresh
// directories. Compared: exit code, standard output as the emulator's console shows it,
// standard error, and every file and directory left.
//   node lfn_table.js RUNCASE.COM LINETIDY.EXE HOST-LINETIDY CONSOLE-RUN [CASE-NAME...]
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { runDosCases, readTree, writeTree, emulatorMissing, caseDir } = require('./dos_cases');
const { reportSkip } = require('./skip');
const allCases = require('./lfn_cases');

// The host build prints canonical paths of its own root (the /S directory headers); under
// DOS the same directories lie at C:\Cn. The host's case directory is named as on DOS, so
// its DOS form up to the case directory maps onto "C:".
function hostPathsAsDos(text, base) {
    const dosBase = `C:${base.replace(/\//g, '\\')}`;
    const escaped = dosBase.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    return text.replace(new RegExp(escaped, 'gi'), 'C:');
}

// The host build at its twin of the DOS prompt: console_run gives it the terminal as
// standard input and output, as the DOS side has the console.
function runHost(host, consoleRun, base, c, i) {
    const dir = path.join(base, caseDir(i));
    writeTree(dir, c.files);
    if (Object.keys(c.files).length === 0) fs.mkdirSync(dir, { recursive: true });
    const outFile = path.join(base, `out${i + 1}`);
    const errFile = path.join(base, `err${i + 1}`);
    const env = { ...process.env };
    delete env.DOSHOST_LFN;
    const r = childProcess.spawnSync(consoleRun, [dir, outFile, errFile, host, ...c.words],
                                     { env, stdio: 'ignore', timeout: 30000 });
    const tree = readTree(dir);
    const read = (f) => (fs.existsSync(f) ? fs.readFileSync(f).toString('latin1') : '');
    return {
        exit: r.status,
        how: r.error ? String(r.error) : r.signal ? `signal ${r.signal}` : String(r.status),
        stdout: hostPathsAsDos(read(outFile), base),
        stderr: read(errFile),
        files: tree.files,
        dirs: tree.dirs,
    };
}

const show = (s) => JSON.stringify(s);
const text = (b) => b.toString('latin1');

function differences(c, dos, host) {
    const out = [];
    if (!dos.ran) return [`never ran under DOS (${dos.how})`];
    if (dos.exit !== host.exit) out.push(`exit: DOS ${dos.how}, host ${host.how}`);
    if (dos.exit !== c.expect.exit) out.push(`exit: DOS ${dos.how}, expected ${c.expect.exit}`);
    if (dos.stdout !== host.stdout) out.push(`stdout: DOS ${show(dos.stdout)}\n       host ${show(host.stdout)}`);
    if (dos.stderr !== host.stderr) out.push(`stderr: DOS ${show(dos.stderr)}\n       host ${show(host.stderr)}`);
    const names = (m) => [...m.keys()].sort();
    if (c.expect.hostFiles) {
        // Where the host keeps a Linux user's file as it was named (its letter case), the host's
        // files are held to their own table instead of to DOS's.
        const hostWanted = Object.keys(c.expect.hostFiles).sort();
        if (show(names(host.files)) !== show(hostWanted)) out.push(`files: host ${show(names(host.files))}, expected ${show(hostWanted)}`);
        for (const n of hostWanted) {
            const got = host.files.get(n);
            if (got && text(got) !== c.expect.hostFiles[n]) out.push(`${n}: host ${show(text(got))}, expected ${show(c.expect.hostFiles[n])}`);
        }
    } else {
        if (show(names(dos.files)) !== show(names(host.files))) {
            out.push(`files: DOS ${show(names(dos.files))}\n       host ${show(names(host.files))}`);
        }
        for (const [n, data] of dos.files) {
            const other = host.files.get(n);
            if (other && !other.equals(data)) out.push(`${n}: DOS ${show(text(data))}, host ${show(text(other))}`);
        }
    }
    if (show(dos.dirs) !== show(host.dirs)) out.push(`directories: DOS ${show(dos.dirs)}, host ${show(host.dirs)}`);
    const wanted = Object.keys(c.expect.files).sort();
    if (show(names(dos.files)) !== show(wanted)) out.push(`files: DOS ${show(names(dos.files))}, expected ${show(wanted)}`);
    for (const n of wanted) {
        const got = dos.files.get(n);
        if (got && text(got) !== c.expect.files[n]) out.push(`${n}: DOS ${show(text(got))}, expected ${show(c.expect.files[n])}`);
    }
    return out;
}

async function main() {
    const [runcasePath, exePath, hostArg, consoleRunArg, ...only] = process.argv.slice(2);
    const hostPath = path.resolve(hostArg || '');
    const consoleRun = path.resolve(consoleRunArg || '');
    const cases = only.length ? allCases.filter((c) => only.includes(c.name)) : allCases;
    if (!exePath) return reportSkip('no LINETIDY.EXE was given (the build makes none; CMake variable LT_DOS_LINETIDY_EXE)');
    const missing = emulatorMissing();
    if (missing) return reportSkip(missing, { installFault: true });

    const dosCases = cases.map((c) => ({ ...c, program: 'LINETIDY.EXE' }));
    const started = Date.now();
    const run = await runDosCases(dosCases, { 'LINETIDY.EXE': fs.readFileSync(exePath) },
                                  fs.readFileSync(runcasePath), { log: console.log });
    console.log(`emulator: ${run.status}, ${run.attempts.length} attempt(s), ` +
                `${run.attempts.map((a) => a.ms).join(' + ')} ms`);
    if (run.status === 'no-start') return reportSkip(`the emulator did not start: ${run.reason}`);
    if (run.status !== 'ok') {
        console.log(`FAILED: emulator ${run.status}: ${run.reason}`);
        return 1;
    }

    const base = fs.mkdtempSync(path.join(fs.realpathSync(os.tmpdir()), 'lfn-host-'));
    let failed = 0;
    try {
        cases.forEach((c, i) => {
            const host = runHost(hostPath, consoleRun, base, c, i);
            const problems = differences(c, run.results[i], host);
            console.log(`${problems.length ? 'FAIL' : 'ok  '} ${c.name}${problems.map((p) => `\n     ${p}`).join('')}`);
            if (problems.length) failed++;
        });
    } finally {
        fs.rmSync(base, { recursive: true, force: true });
    }
    console.log(`wall time ${Date.now() - started} ms`);
    console.log(`${cases.length - failed} passed, ${failed} failed`);
    return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
    console.log(e.stack || String(e));
    process.exit(1);
});
