'use strict';
// One headless session of the WebAssembly DOSBox-X of the `emulators` package, with the
// long-name services (INT 21h 71xxh) switched on.
//
// A session is given files (placed on drive C:), the lines of a batch file and, where it
// matters, the processor to emulate. It ends when
// the batch has run; what it returns is the console text the batch wrote (everything DOS
// writes to standard output, redirected or not) and every file on drive C: at that moment.
//
// Each attempt runs in a child process of its own: the emulator runs inside this Node process
// and a crash of it takes the process down, which the parent sees and retries. Attempts that
// never reach the batch mean the emulator cannot start here.
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const READY = '{{@@READY}}';
const DONE = '{{@@DONE}}';

// Reported DOS 7.10 with long names, as in a Windows 95 DOS box. Without lfn=true every
// 71xxh request answers 7100h, as plain DOS does; a job that asks for lfn false gets that.
// cpu: the processor the emulator offers (its cputype: 8086, 80186, 286, 386, ...; auto, a
// 386 or later, unless a job asks).
const config = (cpu, lfn) => `[sdl]
autolock=false
[dosbox]
memsize=16
[cpu]
core=normal
cputype=${cpu || 'auto'}
cycles=max
[mixer]
nosound=true
[dos]
ver=7.10
lfn=${lfn === false ? 'false' : 'true'}
[autoexec]
mount c .
c:
SESSION.BAT
`;

function batchText(lines) {
    return ['@echo off', `echo ${READY}`, ...lines, `echo ${DONE}`, ''].join('\r\n');
}

// Walks the emulator's file tree, giving the path of every file below the mounted folder.
function filePaths(node, prefix, out) {
    for (const child of node.nodes || []) {
        const p = prefix ? `${prefix}/${child.name}` : child.name;
        if (child.nodes) {
            out.dirs.push(p);
            filePaths(child, p, out);
        } else {
            out.files.push(p);
        }
    }
    return out;
}

// The child: runs one session and writes its result as JSON to the file it is given.
async function childMain(jobPath, resultPath) {
    const job = JSON.parse(fs.readFileSync(jobPath, 'utf8'));
    require('emulators');
    const emulators = global.emulators;
    emulators.pathPrefix = path.dirname(require.resolve('emulators')) + '/';

    // Each entry gets a buffer of its own: the package sends a view's whole underlying
    // buffer, so a slice of a shared pool would arrive with the pool's bytes after it.
    const entries = [config(job.cpu, job.lfn)];
    for (const f of job.files) {
        entries.push({ path: f.path, contents: new Uint8Array(Buffer.from(f.data, 'base64')) });
    }
    entries.push({ path: 'SESSION.BAT', contents: new Uint8Array(Buffer.from(batchText(job.lines), 'latin1')) });

    const ci = await emulators.dosboxXNode(entries);
    let text = '';
    let finishing = false;
    ci.events().onStdout(async (message) => {
        text += message;
        // Kept as it comes, so that a session that never ends still shows where it stood.
        fs.appendFileSync(resultPath + '.console', message);
        if (text.includes(READY) && !fs.existsSync(resultPath + '.ready')) {
            fs.writeFileSync(resultPath + '.ready', '');
        }
        if (finishing || !text.includes(DONE)) return;
        finishing = true;
        const tree = filePaths(await ci.fsTree(), '', { files: [], dirs: [] });
        const files = [];
        for (const p of tree.files) {
            files.push({ path: p, data: Buffer.from(await ci.fsReadFile(p)).toString('base64') });
        }
        fs.writeFileSync(resultPath, JSON.stringify({ text, files, dirs: tree.dirs }));
        process.exit(0);
    });
}

function attempt(job, timeoutMs) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lfn-session-'));
    const jobPath = path.join(dir, 'job.json');
    const resultPath = path.join(dir, 'result.json');
    fs.writeFileSync(jobPath, JSON.stringify(job));
    const started = Date.now();
    return new Promise((resolve) => {
        const child = childProcess.spawn(process.execPath, [__filename, jobPath, resultPath], {
            stdio: ['ignore', 'ignore', 'pipe'],
        });
        let stderr = '';
        child.stderr.on('data', (d) => (stderr += d));
        let timedOut = false;
        const timer = setTimeout(() => {
            timedOut = true;
            child.kill('SIGKILL');
        }, timeoutMs);
        child.on('exit', (code, signal) => {
            clearTimeout(timer);
            const ready = fs.existsSync(resultPath + '.ready');
            const consoleFile = resultPath + '.console';
            const shown = fs.existsSync(consoleFile) ? fs.readFileSync(consoleFile, 'latin1') : '';
            let result = null;
            if (code === 0 && fs.existsSync(resultPath)) {
                result = JSON.parse(fs.readFileSync(resultPath, 'utf8'));
            }
            fs.rmSync(dir, { recursive: true, force: true });
            const lastShown = shown.slice(shown.indexOf(READY) + READY.length).slice(-300);
            resolve({ result, ready, timedOut, code, signal, stderr, lastShown, ms: Date.now() - started });
        });
    });
}

// What a failed attempt said: the error line of its last words, else those words.
function failure(a) {
    const lines = a.stderr.split('\n').map((l) => l.trim())
        .filter((l) => l && l.length < 300 && !l.startsWith('at '));
    const error = lines.filter((l) => /^\w*Error\b|^Aborted\(/.test(l)).pop();
    return error || lines.slice(-2).join(' | ') || 'no output';
}

function decodeResult(raw) {
    const files = new Map();
    for (const f of raw.files) files.set(f.path, Buffer.from(f.data, 'base64'));
    const text = raw.text;
    const from = text.indexOf(READY);
    const to = text.lastIndexOf(DONE);
    // The echo of a marker ends its line with CR LF.
    return { console: text.slice(from + READY.length + 2, to), files, dirs: raw.dirs };
}

// Runs a session, retrying an attempt that crashed (the emulator crashes now and then on its
// own, at times three times in a row). A batch that is still running when the
// time is up is not retried: a program waiting for a key would only wait again.
// Answers { status: 'ok', console, files, dirs, attempts } or { status: 'no-start' |
// 'crashed' | 'timeout', reason, attempts }.
async function runSession(job, { timeoutMs = 20000, tries = 6, log = () => {} } = {}) {
    const attempts = [];
    for (let i = 0; i < tries; i++) {
        const a = await attempt(job, timeoutMs);
        attempts.push(a);
        if (a.result) return { status: 'ok', attempts, ...decodeResult(a.result) };
        const why = a.timedOut ? `no end after ${timeoutMs} ms` : `exit ${a.code ?? a.signal}`;
        log(`emulator attempt ${i + 1}: ${why}${a.ready ? '' : ' before the batch started'}: ${failure(a)}`);
        if (a.timedOut && a.ready) {
            return { status: 'timeout', reason: `${why}; the console last showed ${JSON.stringify(a.lastShown)}`, attempts };
        }
    }
    const started = attempts.some((a) => a.ready);
    const reason = failure(attempts[attempts.length - 1]);
    return { status: started ? 'crashed' : 'no-start', reason, attempts };
}

module.exports = { runSession };

if (require.main === module) {
    childMain(process.argv[2], process.argv[3]).catch((e) => {
        process.stderr.write(`${e && e.stack ? e.stack : e}\n`);
        process.exit(3);
    });
}
