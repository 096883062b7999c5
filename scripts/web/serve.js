// SPDX-License-Identifier: GPL-2.0-or-later
// Serves the page's folder (build/web/) on this machine only:
//   node scripts/web/serve.js FOLDER [PORT]     (PORT 0: any free port)
// Prints "http://localhost:PORT/qirprog.html" once it listens. A file that
// has a gzip-compressed twin (NAME.gz) goes out compressed to a browser that
// takes gzip, so the program travels at its compressed size. Only the
// folder's own files are served, with the types browsers need (a .wasm is
// compiled while it loads only as application/wasm).
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const folder = path.resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 8080);
const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
};

const server = http.createServer((request, response) => {
    const answer = (status, headers, body) => {
        response.writeHead(status, Object.assign({'Cache-Control': 'no-cache'}, headers));
        response.end(body);
    };
    if (request.method !== 'GET' && request.method !== 'HEAD')
        return answer(405, {Allow: 'GET, HEAD'});
    let name;
    try {
        name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (e) {
        return answer(400, {});
    }
    if (name === '/')
        name = '/qirprog.html';
    // The folder's own files by their names, nothing above or beside it.
    const file = path.join(folder, path.normalize(name));
    const type = types[path.extname(file)];
    if (!file.startsWith(folder + path.sep) || !type || !fs.existsSync(file) || !fs.statSync(file).isFile())
        return answer(404, {'Content-Type': 'text/plain; charset=utf-8'}, 'Not found\n');
    const gzip = fs.existsSync(file + '.gz') && /\bgzip\b/.test(request.headers['accept-encoding'] || '');
    const body = fs.readFileSync(gzip ? file + '.gz' : file);
    const headers = {'Content-Type': type, 'Content-Length': body.length, 'Vary': 'Accept-Encoding'};
    if (gzip)
        headers['Content-Encoding'] = 'gzip';
    answer(200, headers, request.method === 'HEAD' ? undefined : body);
});

server.listen(port, '127.0.0.1', () => {
    console.log(`http://localhost:${server.address().port}/qirprog.html`);
});
