// SPDX-License-Identifier: GPL-2.0-or-later
// Runs a test program of the browser build (emscripten, made as a module
// the way Qt's pages load theirs) under Node.js: node node_run.js PROGRAM.js
// [ARGS...]. The exit code is the program's; a crash is 1.
'use strict';
const fs = require('fs');
const path = require('path');

const program = path.resolve(process.argv[2]);
const createProgram = require(program);
createProgram({
    arguments: process.argv.slice(3),
    // Handed over read: the loader would fetch() a bare path, which a
    // Node.js with fetch takes for a bad URL.
    wasmBinary: fs.readFileSync(program.replace(/\.js$/, '.wasm')),
    onExit: (code) => process.exit(code),
    onAbort: (what) => {
        console.error('aborted:', what);
        process.exit(1);
    },
}).catch((error) => {
    console.error(error);
    process.exit(1);
});
