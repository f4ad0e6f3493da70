'use strict';
// Runs a list of cases in one emulator session: each case gets a directory of its own on
// drive C: (C1, C2, ...) holding its files, and runs one program there through RUNCASE.COM,
// which sends the program's standard error into \ERR\En.TXT and frames its console output and
// exit code with markers. The session's result is cut back into one result per case.
const fs = require('fs');
const path = require('path');
const { runSession } = require('./emulator_session');

const MARKED = /\{\{@@BEGIN\}\}\r\n([^]*?)\{\{@@END ([^}]*)\}\}\r\n/g;

function caseDir(index) {
    return `C${index + 1}`;
}

// cases: [{ files: { relative path: Buffer or string }, program: 'NAME.EXE', words: [...],
//          before: [batch lines run in the case's directory first] }]
// programs: { 'NAME.EXE': Buffer } placed in C:\BIN.
function sessionJob(cases, programs, runcase) {
    const files = [{ path: 'BIN/RUNCASE.COM', data: runcase.toString('base64') }];
    for (const [name, data] of Object.entries(programs)) {
        files.push({ path: `BIN/${name}`, data: data.toString('base64') });
    }
    const lines = ['md \\ERR'];
    cases.forEach((c, i) => {
        for (const [rel, data] of Object.entries(c.files)) {
            files.push({ path: `${caseDir(i)}/${rel}`, data: Buffer.from(data, 'latin1').toString('base64') });
        }
        if (Object.keys(c.files).length === 0) lines.push(`md \\${caseDir(i)}`);
        lines.push(`cd \\${caseDir(i)}`);
        // Commands that prepare the case's files in its directory (ATTRIB, for example).
        lines.push(...(c.before || []));
        lines.push(['\\BIN\\RUNCASE.COM', `\\ERR\\E${i + 1}.TXT`, `\\BIN\\${c.program}`, ...c.words].join(' '));
        lines.push('cd \\');
    });
    return { files, lines };
}

function splitSession(session, cases) {
    const marked = [...session.console.matchAll(MARKED)];
    return cases.map((c, i) => {
        const m = marked[i];
        const prefix = `${caseDir(i)}/`;
        const files = new Map();
        for (const [p, data] of session.files) {
            if (p.startsWith(prefix)) files.set(p.slice(prefix.length), data);
        }
        const dirs = session.dirs.filter((d) => d.startsWith(prefix)).map((d) => d.slice(prefix.length));
        const end = m ? m[2].split(' ') : null;
        const exit = end && end[0] !== 'exec' ? Number(end[0]) : null;
        return {
            ran: Boolean(m),
            exit,
            how: end ? end.join(' ') : 'never ran',
            stdout: m ? m[1] : '',
            stderr: (session.files.get(`ERR/E${i + 1}.TXT`) || Buffer.alloc(0)).toString('latin1'),
            files,
            dirs: dirs.sort(),
        };
    });
}

// Answers { status, reason, results, attempts } with status as runSession gives it.
// options.cpu, options.lfn: the processor the session emulates and whether it offers the
// long-name services (emulator_session.js).
async function runDosCases(cases, programs, runcase, options = {}) {
    const job = { ...sessionJob(cases, programs, runcase), cpu: options.cpu, lfn: options.lfn };
    const session = await runSession(job, options);
    if (session.status !== 'ok') return session;
    return { status: 'ok', attempts: session.attempts, results: splitSession(session, cases) };
}

// Every file and directory below root, as paths with "/", for comparing trees.
function readTree(root) {
    const files = new Map();
    const dirs = [];
    (function walk(rel) {
        for (const e of fs.readdirSync(path.join(root, rel), { withFileTypes: true })) {
            const p = rel ? `${rel}/${e.name}` : e.name;
            if (e.isDirectory()) {
                dirs.push(p);
                walk(p);
            } else {
                files.set(p, fs.readFileSync(path.join(root, p)));
            }
        }
    })('');
    return { files, dirs: dirs.sort() };
}

function writeTree(root, files) {
    fs.mkdirSync(root, { recursive: true });
    for (const [rel, data] of Object.entries(files)) {
        fs.mkdirSync(path.dirname(path.join(root, rel)), { recursive: true });
        fs.writeFileSync(path.join(root, rel), Buffer.from(data, 'latin1'));
    }
}

// The session's emulator must be there, or nothing can start; CI must have it.
function emulatorMissing() {
    try {
        require.resolve('emulators');
        return null;
    } catch (e) {
        return 'the npm package "emulators" is not installed (scripts/install-deps.sh runs npm ci in tests/dos/lfn)';
    }
}

module.exports = { runDosCases, readTree, writeTree, emulatorMissing, caseDir };
