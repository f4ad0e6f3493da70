'use strict';
// What the DOS programs meet on a DOS machine that the host build has no twin for, under
// DOSBox-X: the processor (an 8086, 80186 or 286 must be refused in one line), and files with
// the hidden, system and read-only attributes (set with DOSBox-X's ATTRIB), with and without
// the long-name services. Each session is one machine; its cases pin exit code, standard
// output, standard error and every file left.
//   node machine_table.js RUNCASE.COM CPUPROBE.COM DOS-DIR [SESSION-NAME...]
// No case redirects a stream or loads high: DOSBox-X of the tests crashes in most sessions that
// do.
const fs = require('fs');
const path = require('path');
const { runDosCases, emulatorMissing } = require('./dos_cases');
const { reportSkip } = require('./skip');

const text = 'one  \r\ntwo\nthree\r\n';
const textUnix = 'one\ntwo\nthree\n';

// Every program refuses an old processor before it does anything; CPUPROBE says which
// processor the session has, so that a session that ignored its cputype cannot pass.
function oldProcessor(cpu) {
    const refused = (name) => ({ exit: 255, stdout: '', stderr: `${name} needs an 80386 or later processor.\r\n` });
    return {
        name: `cpu-${cpu}`,
        cpu,
        cases: [
            { name: 'processor', files: {}, program: 'CPUPROBE.COM', words: [],
              expect: { exit: 0, stdout: `${cpu}\r\n`, stderr: '', files: {} } },
            { name: 'LINETIDY', files: { 'A.TXT': text }, program: 'LINETIDY.EXE', words: ['A.TXT', '/U'],
              expect: { ...refused('LINETIDY'), files: { 'A.TXT': text } } },
            { name: 'CORESCAN', files: {}, program: 'CORESCAN.EXE', words: [],
              expect: { ...refused('CORESCAN'), files: {} } },
            // The same program as CORESCAN.EXE: the name comes from the path DOS started it by.
            { name: 'RESFIND', files: {}, program: 'RESFIND.EXE', words: ['CON'],
              expect: { ...refused('RESFIND'), files: {} } },
            { name: 'MEMSNAP', files: {}, program: 'MEMSNAP.EXE', words: ['SNAP.BIN'],
              expect: { ...refused('MEMSNAP'), files: {} } },
        ],
    };
}

// Hidden and system files are no text to convert, and a hidden directory no place to walk:
// with the long-name searches (714Eh) and with the short ones (4Eh).
function attributes(lfn) {
    const attrib = ['ATTRIB +H H.TXT', 'ATTRIB +S S.TXT', 'ATTRIB +H +S HS.TXT', 'ATTRIB +H HID'];
    const files = {
        'H.TXT': text, 'S.TXT': text, 'HS.TXT': text, 'P.TXT': text,
        'SUB/Q.TXT': text, 'HID/R.TXT': text,
    };
    const left = {
        'H.TXT': text, 'S.TXT': text, 'HS.TXT': text, 'P.TXT': textUnix,
        'SUB/Q.TXT': textUnix, 'HID/R.TXT': text,
    };
    return {
        name: lfn ? 'attributes-long-names' : 'attributes-short-names',
        lfn,
        cases: [
            { name: 'wildcard', files, before: attrib, program: 'LINETIDY.EXE', words: ['*.TXT', '/U'],
              expect: { exit: 0, stdout: '\r\nConverting P.TXT\r\n', stderr: '',
                        files: { ...left, 'SUB/Q.TXT': text } } },
            { name: 'tree', files, before: attrib, program: 'LINETIDY.EXE', words: ['*.TXT', '/S', '/U', '/Q'],
              expect: { exit: 0, stdout: '\r\n', stderr: '', files: left } },
        ],
    };
}

// A read-only output is refused before anything is written, with the long-name opens (716Ch)
// and with the short ones (3Ch).
function readOnly(lfn) {
    return {
        name: lfn ? 'read-only-long-names' : 'read-only-short-names',
        lfn,
        cases: [
            // The create does not refuse a read-only file here: the attribute is asked first. The
            // messages are the host's for its read-only file.
            { name: 'read-only output', files: { 'A.TXT': text, 'RO2.TXT': 'kept\r\n' },
              before: ['ATTRIB +R RO2.TXT'], program: 'LINETIDY.EXE', words: ['A.TXT', 'RO2.TXT'],
              expect: { exit: 5, stdout: '\r\nConverting A.TXT to RO2.TXT\r\n', stderr: '\r\nError: Access Denied while Opening RO2.TXT\r\n',
                        files: { 'A.TXT': text, 'RO2.TXT': 'kept\r\n' } } },
            ...(lfn ? [{ name: 'read-only long output', files: { 'A.TXT': text, 'Read-Only-Output.text': 'kept\r\n' },
                         before: ['ATTRIB +R Read-Only-Output.text'], program: 'LINETIDY.EXE',
                         words: ['A.TXT', 'Read-Only-Output.text'],
                         expect: { exit: 5, stdout: '\r\nConverting A.TXT to Read-Only-Output.text\r\n',
                                   stderr: '\r\nError: Access Denied while Opening Read-Only-Output.text\r\n',
                                   files: { 'A.TXT': text, 'Read-Only-Output.text': 'kept\r\n' } } }] : []),
        ],
    };
}

// /S walks every tree a 255-byte long path can hold: one-letter directories down to the
// deepest level, and 20 levels of long names, each entered by its alias. Every long-name search
// holds a file handle here: a walk that kept one open a level would run out of the program's
// 20 handles at level 13. This DOSBox-X opens no file and lists no directory whose full path
// (pattern included) passes 253 bytes, so the one-letter trees end at level 122 (C:\C1 and 122
// levels of "\D", 249 bytes), whose subdirectory takes the path to 255 bytes. (The same tree
// with a directory whose path passes 255 bytes crashed this emulator in every attempt: the
// walk's stop there is tested under DOSBox and on the host.) The emulator resolves every path a component at a time: a deep walk
// takes it about 20 s.
function deepTrees() {
    const chain = (name, levels) => Array.from({ length: levels }, () => name);
    const fileAt = (name, k, filesTo) => [...chain(name, k), k <= filesTo ? 'A.TXT' : 'B.DAT'].join('/');
    const tree = (name, levels, filesTo) => Object.fromEntries(
        Array.from({ length: levels + 1 }, (_, k) => [fileAt(name, k, filesTo), text]));
    const converted = (name, levels, filesTo) => Object.fromEntries(
        Array.from({ length: levels + 1 }, (_, k) => [fileAt(name, k, filesTo), k <= filesTo ? textUnix : text]));
    const last = (name) => ({ [[...chain('D', 122), name, 'B.DAT'].join('/')]: text });
    const longName = 'LongDirName';
    return {
        name: 'deep-long-names',
        timeoutMs: 120000,
        cases: [
            // Its headers end with the 255-byte directory and the count of every level.
            { name: '255 bytes', files: { ...tree('D', 122, 121), ...last('EEEEE') }, program: 'LINETIDY.EXE',
              words: ['*.TXT', '/S', '/U'],
              expect: { exit: 0, stderr: '', files: { ...converted('D', 122, 121), ...last('EEEEE') },
                        stdoutEnd: `Converting Directory: C:\\C1${'\\D'.repeat(122)}\\EEEEE\r\n\r\n` +
                                   '\r\n122 Files Converted in 124 Directories\r\n' } },
            { name: 'long names', files: tree(longName, 20, 20), program: 'LINETIDY.EXE', words: ['*.TXT', '/S', '/U', '/Q'],
              expect: { exit: 0, stdout: '\r\n', stderr: '', files: converted(longName, 20, 20) } },
        ],
    };
}

// In place under long names, a file named by its 8.3 alias keeps its own long name and letter
// case (the host build has no aliases to name a file by).
function ownNames() {
    return {
        name: 'own-names',
        cases: [
            { name: 'alias', files: { 'LongAliasTarget.text': text, 'Other.txt': text }, program: 'LINETIDY.EXE',
              words: ['LONGAL~1.TEX', '/U'],
              expect: { exit: 0, stdout: '\r\nConverting LONGAL~1.TEX\r\n', stderr: '',
                        files: { 'LongAliasTarget.text': textUnix, 'Other.txt': text } } },
            { name: 'alias path', files: { 'Long Folder Name/Another Long File.txt': text }, program: 'LINETIDY.EXE',
              words: ['LONGFO~1\\ANOTHE~1.TXT', '/U'],
              expect: { exit: 0, stdout: '\r\nConverting LONGFO~1\\ANOTHE~1.TXT\r\n', stderr: '',
                        files: { 'Long Folder Name/Another Long File.txt': textUnix } } },
            { name: 'alias in other letters', files: { 'Mixed Case Name.Txt': text }, program: 'LINETIDY.EXE',
              words: ['mixedc~1.txt', '/U'],
              expect: { exit: 0, stdout: '\r\nConverting mixedc~1.txt\r\n', stderr: '',
                        files: { 'Mixed Case Name.Txt': textUnix } } },
        ],
    };
}

const sessions = [
    oldProcessor('8086'),
    oldProcessor('80186'),
    oldProcessor('286'),
    // A 386 runs the programs as ever.
    {
        name: 'cpu-386',
        cpu: '386',
        cases: [
            { name: 'processor', files: {}, program: 'CPUPROBE.COM', words: [],
              expect: { exit: 0, stdout: '386+\r\n', stderr: '', files: {} } },
            { name: 'LINETIDY', files: { 'A.TXT': text }, program: 'LINETIDY.EXE', words: ['A.TXT', '/U', '/Q'],
              expect: { exit: 0, stdout: '\r\n', stderr: '', files: { 'A.TXT': textUnix } } },
            { name: 'RESFIND', files: {}, program: 'RESFIND.EXE', words: ['NOSUCHTSR'],
              expect: { exit: 0, stdout: '', stderr: '', files: {} } },
        ],
    },
    attributes(true),
    attributes(false),
    readOnly(true),
    readOnly(false),
    deepTrees(),
    ownNames(),
];

const show = (s) => JSON.stringify(s);

function problems(c, r) {
    const out = [];
    if (!r.ran) return [`never ran (${r.how})`];
    const e = c.expect;
    if (r.exit !== e.exit) out.push(`exit ${r.how}, expected ${e.exit}`);
    if (e.stdoutEnd !== undefined) {
        // A long console text: its end is what the case pins.
        if (!r.stdout.endsWith(e.stdoutEnd)) out.push(`stdout ends ${show(r.stdout.slice(-e.stdoutEnd.length))}, expected ${show(e.stdoutEnd)}`);
    } else if (r.stdout !== e.stdout) {
        out.push(`stdout ${show(r.stdout)}, expected ${show(e.stdout)}`);
    }
    if (r.stderr !== e.stderr) out.push(`stderr ${show(r.stderr)}, expected ${show(e.stderr)}`);
    // DOSBox-X keeps the attributes of a file on a host folder in a file of its own beside it.
    const names = [...r.files.keys()].filter((n) => !path.basename(n).startsWith('.DBLOCALFILE_ATR_')).sort();
    const wanted = Object.keys(e.files).sort();
    if (show(names) !== show(wanted)) out.push(`files ${show(names)}, expected ${show(wanted)}`);
    for (const n of wanted) {
        const got = r.files.get(n);
        if (got && got.toString('latin1') !== e.files[n]) out.push(`${n} holds ${show(got.toString('latin1'))}, expected ${show(e.files[n])}`);
    }
    return out;
}

async function main() {
    const [runcasePath, probePath, dosDir, ...only] = process.argv.slice(2);
    const missing = emulatorMissing();
    if (missing) return reportSkip(missing, { installFault: true });
    const programs = { 'CPUPROBE.COM': fs.readFileSync(probePath) };
    for (const exe of ['LINETIDY.EXE', 'CORESCAN.EXE', 'RESFIND.EXE', 'MEMSNAP.EXE']) {
        programs[exe] = fs.readFileSync(path.join(dosDir, exe));
    }
    const runcase = fs.readFileSync(runcasePath);
    const chosen = only.length ? sessions.filter((s) => only.includes(s.name)) : sessions;
    let failed = 0;
    let total = 0;
    for (const s of chosen) {
        const run = await runDosCases(s.cases, programs, runcase, { cpu: s.cpu, lfn: s.lfn, timeoutMs: s.timeoutMs, log: console.log });
        console.log(`${s.name}: emulator ${run.status}, ${run.attempts.length} attempt(s)`);
        if (run.status === 'no-start') return reportSkip(`the emulator did not start: ${run.reason}`);
        total += s.cases.length;
        if (run.status !== 'ok') {
            console.log(`FAIL ${s.name}: emulator ${run.status}: ${run.reason}`);
            failed += s.cases.length;
            continue;
        }
        s.cases.forEach((c, i) => {
            const p = problems(c, run.results[i]);
            console.log(`${p.length ? 'FAIL' : 'ok  '} ${s.name}: ${c.name}${p.map((x) => `\n     ${x}`).join('')}`);
            if (p.length) failed++;
        });
    }
    console.log(`${total - failed} passed, ${failed} failed`);
    return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
    console.log(e.stack || String(e));
    process.exit(1);
});
