'use strict';
// A table that cannot run here is skipped with its reason (exit code 77, which ctest counts
// as skipped). A missing install is a fault of the machine's set-up: CI, which installs
// everything itself, fails on it instead of passing over it.
const SKIP = 77;

function reportSkip(reason, { installFault = false } = {}) {
    if (installFault && process.env.CI) {
        console.log(`FAILED: ${reason}`);
        return 1;
    }
    console.log(`SKIPPED: ${reason}`);
    return SKIP;
}

module.exports = { reportSkip, SKIP };
