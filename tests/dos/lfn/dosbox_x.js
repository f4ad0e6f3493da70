'use strict';
// One headless session of the WebAssembly DOSBox-X of the npm package `emulators`, for
// tests/dos/dosrun.py (class DosBoxX), which builds the session and checks what it left.
//   node dosbox_x.js JOB.json    runs the session the job describes
//   node dosbox_x.js --check     ends with 0 when the package is installed
// The job: { config: the DOSBox-X configuration, files: [{ path, data (base64) }] placed on
// drive C:, end: the text whose appearance on the console ends the session }. Standard output
// gets one JSON object a line: { console } for each piece of console text as it comes (so that
// a session killed at its time limit still shows where it stood), then { files, dirs } with
// every file (base64) and directory on C: once the console has shown the end. The package's
// own messages go to standard error.
const fs = require('fs');
const path = require('path');

for (const name of ['log', 'info', 'warn', 'debug']) console[name] = console.error;

function send(record, then) {
    process.stdout.write(`${JSON.stringify(record)}\n`, then);
}

// Every file and directory below the mounted folder, as paths with "/".
function walk(node, prefix, out) {
    for (const child of node.nodes || []) {
        const p = prefix ? `${prefix}/${child.name}` : child.name;
        if (child.nodes) {
            out.dirs.push(p);
            walk(child, p, out);
        } else {
            out.files.push(p);
        }
    }
    return out;
}

async function main(jobPath) {
    require('emulators');
    if (jobPath === '--check') return;
    const job = JSON.parse(fs.readFileSync(jobPath, 'utf8'));
    const emulators = global.emulators;
    emulators.pathPrefix = path.dirname(require.resolve('emulators')) + '/';
    // Each entry gets a buffer of its own: the package sends a view's whole underlying
    // buffer, so a slice of a shared pool would arrive with the pool's bytes after it.
    const entries = [job.config];
    for (const f of job.files) {
        entries.push({ path: f.path, contents: new Uint8Array(Buffer.from(f.data, 'base64')) });
    }
    const ci = await emulators.dosboxXNode(entries);
    let shown = '';
    let ending = false;
    ci.events().onStdout(async (message) => {
        send({ console: message });
        shown += message;
        if (ending || !shown.includes(job.end)) return;
        ending = true;
        const tree = walk(await ci.fsTree(), '', { files: [], dirs: [] });
        const files = [];
        for (const p of tree.files) {
            files.push({ path: p, data: Buffer.from(await ci.fsReadFile(p)).toString('base64') });
        }
        send({ files, dirs: tree.dirs }, () => process.exit(0));
    });
}

main(process.argv[2]).catch((e) => {
    process.stderr.write(`${e && e.stack ? e.stack : e}\n`);
    process.exit(3);
});
