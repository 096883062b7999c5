// SPDX-License-Identifier: GPL-2.0-or-later
// The page's size and speed in Debian's headless Chromium on this machine:
//   NODE_PATH=build/web/node/node_modules node bench/web_bench.js build/web [RUNS]
// (scripts/web.sh makes build/web and the DevTools client there.)
// - the program's size, gzip-compressed as it is served;
// - first paint: from the start of the navigation to the editor's first
//   paint (the page's own mark), median of RUNS fresh loads;
// - a Ctrl+click on a 99 x 99 set: the page's main-thread work from the
//   mouse press to the end of the frame that shows the changed cell, and
//   the time that frame ended after the press, from the browser's trace;
//   median and worst of 20 clicks.
// Targets: at most 8 MB, 3 s and 16 ms.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {Page, sleep, until} = require('../tests/web/browser');
const {decodePng, findPixels} = require('../tests/web/png');

const folder = path.resolve(process.argv[2] || 'build/web');
const runs = Number(process.argv[3] || 5);
const median = (values) => values.slice().sort((a, b) => a - b)[values.length >> 1];

// A set of 99 programs of 99 steps in the .qir layout: the 256-byte header
// (signature, date 15.12.2026, program count at 10, comment length at 22,
// end mark at 255), then per program a 32-byte record (step count, name
// length at 3, name at 4), its steps and 0x0D.
function bigSet() {
    const header = Buffer.alloc(256);
    header.write('!QIR', 0, 'latin1');
    header[6] = 15;
    header[7] = 12;
    header.writeUInt16LE(2026, 8);
    header[10] = 99;
    header[255] = 0x0d;
    const blocks = [header];
    for (let p = 0; p < 99; ++p) {
        const record = Buffer.alloc(32);
        const name = Buffer.from(`P${p + 1}`, 'latin1');
        record[0] = 99;
        record[3] = name.length;
        name.copy(record, 4);
        const steps = Buffer.alloc(99);
        for (let s = 0; s < 99; ++s)
            steps[s] = [0x00, 0x80, 0xc0, 0x20, 0x30, 0x88][(p * 7 + s) % 6];
        blocks.push(record, steps, Buffer.from([0x0d]));
    }
    return Buffer.concat(blocks);
}

// The renderer's main-thread tasks of a trace, in time order, in microseconds.
function mainThreadTasks(events) {
    const main = events.find((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain');
    const onMain = events.filter((e) => main && e.pid === main.pid && e.tid === main.tid && e.ph === 'X');
    return {
        tasks: onMain.filter((e) => e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask'),
        named: (name, filter = () => true) => onMain.filter((e) => e.name === name && filter(e)),
    };
}

async function trace(page, body) {
    const events = [];
    page.cdp.Tracing.dataCollected(({value}) => events.push(...value));
    const complete = new Promise((resolve) => page.cdp.Tracing.tracingComplete(resolve));
    await page.cdp.Tracing.start({categories: 'toplevel,devtools.timeline', transferMode: 'ReportEvents'});
    await body();
    await page.cdp.Tracing.end();
    await complete;
    return events;
}

(async () => {
    const wasm = fs.statSync(path.join(folder, 'qirprog.wasm.gz')).size;
    const js = fs.statSync(path.join(folder, 'qirprog.js.gz')).size + fs.statSync(path.join(folder, 'qtloader.js.gz')).size;
    console.log(`size: qirprog.wasm ${(fs.statSync(path.join(folder, 'qirprog.wasm')).size / 1048576).toFixed(2)} MB, `
                + `${(wasm / 1048576).toFixed(2)} MB gzip; the scripts ${(js / 1024).toFixed(0)} KB gzip (target 8 MB)`);

    const paints = [];
    for (let i = 0; i < runs; ++i) {
        const page = await Page.open(folder);
        try {
            paints.push(await page.load());
        } finally {
            await page.close();
        }
    }
    console.log(`first paint: median ${median(paints).toFixed(0)} ms of ${runs} loads `
                + `(${paints.map((p) => p.toFixed(0)).join(', ')}) (target 3000 ms)`);

    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qirprog-bench-'));
    fs.writeFileSync(path.join(work, 'big.qir'), bigSet());
    const page = await Page.open(folder);
    try {
        await page.load();
        await page.key('o', ['Control']);
        await page.chooseFile(path.join(work, 'big.qir'));
        await sleep(1500);
        const shot = path.join(work, 'big.png');
        await page.screenshot(shot);
        const cell = findPixels(decodePng(fs.readFileSync(shot)), ([r, g, b]) => r > 240 && g > 240 && b < 60);
        if (!cell)
            throw new Error('no current cell drawn');
        const [x, y] = [(cell.left + cell.right) >> 1, (cell.top + cell.bottom) >> 1];
        await page.mouse('mouseMoved', x, y, {button: 'none'});
        const clicks = 20;
        const events = await trace(page, async () => {
            for (let i = 0; i < clicks; ++i) {
                await page.mouse('mousePressed', x, y, {modifiers: 2});
                await page.mouse('mouseReleased', x, y, {modifiers: 2});
                await sleep(150);
            }
        });
        const {tasks, named} = mainThreadTasks(events);
        const presses = named('EventDispatch', (e) => e.args.data && e.args.data.type === 'pointerdown');
        const frames = named('FireAnimationFrame');
        if (presses.length !== clicks)
            throw new Error(`${presses.length} presses traced of ${clicks}`);
        const busy = [], latency = [];
        for (const press of presses) {
            const frame = frames.find((f) => f.ts > press.ts);
            if (!frame)
                throw new Error('no frame after a press');
            const end = frame.ts + frame.dur;
            const task = tasks.filter((t) => t.ts + t.dur > press.ts && t.ts < end);
            busy.push(task.reduce((sum, t) => sum + Math.min(end, t.ts + t.dur) - Math.max(press.ts, t.ts), 0) / 1000);
            latency.push((end - press.ts) / 1000);
        }
        console.log(`Ctrl+click on a 99 x 99 set: main-thread work median ${median(busy).toFixed(1)} ms, worst `
                    + `${Math.max(...busy).toFixed(1)} ms; changed cell on screen after median `
                    + `${median(latency).toFixed(1)} ms, worst ${Math.max(...latency).toFixed(1)} ms (target 16 ms); `
                    + `each in order: ${latency.map((l) => l.toFixed(1)).join(', ')}`);
    } finally {
        await page.close();
        fs.rmSync(work, {recursive: true, force: true});
    }
})().catch((e) => {
    console.error(e);
    process.exit(1);
});
