// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's page in Debian's Chromium, used as a user uses it (keys,
// clicks, the file chooser) and checked by what it gives back: downloads
// compared byte for byte with what the Linux build writes, messages with
// the Linux build's words, pixels of its screenshots.
//   node page_tests.js WEB_FOLDER QIRTOOL SHOTS_FOLDER
// WEB_FOLDER holds the page (build/web); QIRTOOL is the Linux build's qirtool,
// which makes the sets and says what the desktop writes and says.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync, spawnSync} = require('child_process');
const {Page, sleep, until} = require('./browser');
const {decodePng, findPixels} = require('./png');

const [webFolder, qirtool, shots] = process.argv.slice(2);
const source = path.resolve(__dirname, '../..');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qirprog-web-'));
fs.mkdirSync(shots, {recursive: true});

// ---------------------------------------------------------------- what the Linux build writes and says

const file = (name) => path.join(work, name);
// A new document as the Linux build saves it: one program "Программа 1" of
// eight zero steps.
execFileSync(qirtool, ['new', file('set.qir')]);
const setBytes = fs.readFileSync(file('set.qir'));
// The step bytes of the first program follow the 256-byte header and its
// 32-byte record.
const FirstStep = 256 + 32;
assert.strictEqual(setBytes[FirstStep], 0);
const dump = (bytes) => {
    fs.writeFileSync(file('dumped.qir'), bytes);
    return execFileSync(qirtool, ['dump', file('dumped.qir')], {encoding: 'utf8'});
};
// The desktop's message for a file it refuses: qirtool's, which are the
// editor's words, with the file known by its name (the page has no folders).
const desktopMessage = (args, name) => {
    const run = spawnSync(qirtool, args, {encoding: 'utf8'});
    assert.notStrictEqual(run.status, 0);
    return run.stderr.trim().replace(/^qirtool: /, '').split(file(name)).join(name);
};
fs.copyFileSync(path.join(source, 'tests/fuzz/corpus/bad_end_mark.qir'), file('bad.qir'));
const badQirMessage = desktopMessage(['check', file('bad.qir')], 'bad.qir');
fs.writeFileSync(file('foreign.h'), '#pragma once\nint x;\n');
const foreignMessage = desktopMessage(['import', file('foreign.h'), '-o', file('foreign.qir')], 'foreign.h');

// ---------------------------------------------------------------- the page's places

// The toolbar's buttons on the page's fixed layout (the Exit button is not there).
const Toolbar = {Preview: [126, 15], Generate: [192, 15], SaveHeader: [218, 15], About: [252, 15], Exit: [286, 15]};
// The generation settings' OK button (Enter would go to its text fields).
const GenerateOk = [778, 427];
const isCurrentCell = ([r, g, b]) => r > 240 && g > 240 && b < 60; // the steps grid's yellow current cell
const isArrowRed = ([r, g, b]) => r > 180 && g < 90 && b < 90; // a forward channel's "=>"

async function shot(page, name) {
    const png = path.join(shots, `${name}.png`);
    await page.screenshot(png);
    return decodePng(fs.readFileSync(png));
}

// Waits for a dialog (or message) titled Title shown since the mark, then
// as long as a user takes to read it before pressing a key.
async function dialog(page, title, since) {
    const shown = await until(() => page.messagesSince(since).find((m) => m.startsWith(title)), 15000,
                              `the dialog "${title}"`);
    await sleep(300);
    return shown;
}

// Opens a file by Ctrl+O and the browser's file chooser (no file: the
// chooser closed), and waits until the editor holds the file or says why
// not: its title names the file, or a message shows.
async function openFile(page, name) {
    const mark = page.console.length;
    await page.key('o', ['Control']);
    await page.chooseFile(name && file(name));
    if (name)
        await until(() => page.messagesSince(mark).some((m) => m === `QIR!Prog - ${name}` || m.startsWith('QIR!Prog: ')),
                    15000, `the open of ${name}`);
    await sleep(300);
    return mark;
}

// Save As: the page's name dialog, its proposal taken with Enter.
async function saveAs(page) {
    const mark = page.console.length;
    await page.key('s', ['Control', 'Shift']);
    await dialog(page, 'Сохранить как', mark);
    await page.key('Enter');
    return page.download();
}

// ---------------------------------------------------------------- the tests

const tests = [];
const test = (name, body) => tests.push({name, body});

test('the page loads, draws the editor and is titled QIR!Prog', async (page) => {
    assert.strictEqual(await page.evaluate('document.title'), 'QIR!Prog');
    assert.ok(await page.evaluate(`[...document.querySelectorAll('link[rel=icon]')].some(
        (l) => l.href.endsWith('qirprog.svg'))`));
    const image = await shot(page, 'page');
    const cell = findPixels(image, isCurrentCell);
    assert.ok(cell && cell.right - cell.left > 20 && cell.bottom - cell.top > 10, 'the current cell is drawn');
    // The frame, the grids and their texts: more than a blank canvas.
    const colours = new Set();
    for (let y = 0; y < image.height; y += 7)
        for (let x = 0; x < image.width; x += 7)
            colours.add(image.pixel(x, y).join());
    assert.ok(colours.size > 20, `${colours.size} colours`);
});

test('Open reads a set from the file chooser; Save As downloads the bytes the Linux build saved', async (page) => {
    await openFile(page, 'set.qir');
    const saved = await saveAs(page);
    assert.strictEqual(saved.name, 'set.qir');
    assert.ok(saved.bytes.equals(setBytes), 'the same bytes');
});

test('a set opened by the keys is drawn at once, before any other input', async (page) => {
    // Its first step sends channel 1 forward: a red "=>" in the current cell.
    const forward = Buffer.from(setBytes);
    forward[FirstStep] = 0x80;
    fs.writeFileSync(file('forward.qir'), forward);
    await openFile(page, 'forward.qir');
    await sleep(1000);
    const image = await shot(page, 'opened');
    const cell = findPixels(image, isCurrentCell);
    assert.ok(cell, 'the current cell is drawn');
    let red = 0;
    for (let y = cell.top; y <= cell.bottom; ++y)
        for (let x = cell.left; x <= cell.right; ++x)
            red += isArrowRed(image.pixel(x, y)) ? 1 : 0;
    assert.ok(red > 5, `${red} red pixels in the current cell: the set is not drawn`);
});

test('a Ctrl+click changes a channel, Ctrl+Z undoes it; Save downloads each state', async (page) => {
    await openFile(page, 'set.qir');
    const cell = findPixels(await shot(page, 'before-click'), isCurrentCell);
    await page.click((cell.left + cell.right) >> 1, (cell.top + cell.bottom) >> 1, {modifiers: ['Control']});
    await page.key('s', ['Control']);
    const changed = await page.download();
    assert.strictEqual(changed.name, 'set.qir');
    const expected = Buffer.from(setBytes);
    expected[FirstStep] = 0x80;
    assert.ok(changed.bytes.equals(expected), 'one step byte changed');
    assert.match(dump(changed.bytes), /StepCount: 8\n {2}80 {2}=> == == ==\n/);
    await page.key('z', ['Control']);
    await page.key('s', ['Control']);
    assert.ok((await page.download()).bytes.equals(setBytes), 'undone');
});

test('"Сохранить код" downloads what qirtool gen writes', async (page) => {
    await openFile(page, 'set.qir');
    let mark = page.console.length;
    await page.click(...Toolbar.Generate);
    await dialog(page, 'Параметры генерации', mark);
    await page.click(...GenerateOk);
    mark = page.console.length;
    await page.click(...Toolbar.SaveHeader);
    await dialog(page, 'Сохранить как', mark);
    await page.key('Enter');
    const header = await page.download();
    assert.strictEqual(header.name, 'qir_prog.h');
    assert.ok(header.bytes.equals(execFileSync(qirtool, ['gen', file('set.qir')])), 'the same bytes');
});

test('the preview saves the picture qirtool draws and prints a PDF, from its own menu', async (page) => {
    await openFile(page, 'set.qir');
    let mark = page.console.length;
    await page.click(...Toolbar.Preview);
    await dialog(page, 'set.qir', mark);
    await sleep(500);
    const image = await shot(page, 'preview');
    // The picture: its label cell holds the program number on white.
    const frame = findPixels(image, ([r, g, b]) => r < 10 && g < 10 && b < 10);
    assert.ok(frame, 'the picture is drawn');
    // Its context menu, the first command ("Сохранить как..."): a dialog
    // that waits inside the waiting preview.
    await page.click(frame.left + 5, frame.top + 5, {button: 'right'});
    mark = page.console.length;
    await page.key('Down');
    await page.key('Enter');
    await dialog(page, 'Сохранить как', mark);
    await page.key('Enter');
    const picture = await page.download();
    assert.strictEqual(picture.name, 'set.emf');
    execFileSync(qirtool, ['draw', file('set.qir'), '-o', file('set.emf')]);
    if (!picture.bytes.equals(fs.readFileSync(file('set.emf')))) {
        fs.writeFileSync(path.join(shots, 'page.emf'), picture.bytes);
        fs.copyFileSync(file('set.emf'), path.join(shots, 'linux.emf'));
        assert.fail(`the EMF bytes differ from qirtool draw's (both kept in ${shots})`);
    }
    await page.key('p', ['Control']);
    const pdf = await page.download();
    assert.strictEqual(pdf.name, 'set.pdf');
    assert.strictEqual(pdf.bytes.subarray(0, 5).toString(), '%PDF-');
    await page.key('Escape');
});

test('a malformed set gets the desktop\'s message and a new document, as on the desktop', async (page) => {
    const mark = await openFile(page, 'bad.qir');
    const shown = await dialog(page, 'QIR!Prog: ', mark);
    assert.strictEqual(shown, `QIR!Prog: ${badQirMessage}`);
    await page.key('Enter');
    const now = await saveAs(page);
    assert.strictEqual(now.name, 'Без имени.qir');
});

test('a header that is not one of ours gets the desktop\'s message and changes nothing', async (page) => {
    await openFile(page, 'set.qir');
    const mark = await openFile(page, 'foreign.h');
    assert.strictEqual(await dialog(page, 'QIR!Prog: ', mark), `QIR!Prog: ${foreignMessage}`);
    await page.key('Enter');
    await page.key('s', ['Control']);
    const now = await page.download();
    assert.strictEqual(now.name, 'set.qir');
    assert.ok(now.bytes.equals(setBytes));
});

test('closing the file chooser without a file changes nothing', async (page) => {
    await openFile(page, 'set.qir');
    await openFile(page, null);
    await sleep(500);
    await page.key('s', ['Control']);
    const now = await page.download();
    assert.strictEqual(now.name, 'set.qir');
});

test('leaving the page asks first while there are unsaved changes, and only then', async (page) => {
    await openFile(page, 'set.qir');
    let asked = 0;
    page.cdp.Page.javascriptDialogOpening(async (e) => {
        if (e.type === 'beforeunload') {
            ++asked;
            await page.cdp.Page.handleJavaScriptDialog({accept: false});
        }
    });
    const cell = findPixels(await shot(page, 'unsaved'), isCurrentCell);
    await page.click((cell.left + cell.right) >> 1, (cell.top + cell.bottom) >> 1, {modifiers: ['Control']});
    await page.evaluate('location.reload(), true');
    await until(() => asked === 1, 10000, 'the leave question');
    // Still the same page, with the change.
    await page.key('s', ['Control']);
    assert.strictEqual((await page.download()).bytes[FirstStep], 0x80);
    // Saved: the page is left without a question.
    const navigations = page.navigations;
    await page.evaluate('location.reload(), true');
    await until(() => page.navigations > navigations, 20000, 'the reload');
    await page.firstPaint();
    assert.strictEqual(asked, 1);
});

test('the page stores nothing in the browser and offers no Exit', async (page) => {
    await openFile(page, 'set.qir');
    await saveAs(page);
    const stored = await page.evaluate(`(async () => ({
        local: localStorage.length, session: sessionStorage.length, cookies: document.cookie,
        databases: (await indexedDB.databases()).length }))()`);
    assert.deepStrictEqual(stored, {local: 0, session: 0, cookies: '', databases: 0});
    // Where a desktop has Exit, the toolbar ends; Ctrl+Q leaves the page as it is.
    const image = await shot(page, 'no-exit');
    const [x, y] = Toolbar.Exit;
    assert.ok(!findPixels({width: 24, height: 20, pixel: (dx, dy) => image.pixel(x - 12 + dx, y - 10 + dy)},
                          ([r, g, b]) => Math.max(r, g, b) - Math.min(r, g, b) > 60), 'no coloured icon there');
    await page.key('q', ['Control']);
    await page.key('s', ['Control']);
    assert.strictEqual((await page.download()).name, 'set.qir');
});

// ---------------------------------------------------------------- running them

(async () => {
    let passed = 0, failed = 0;
    // QIR_PAGE_TEST=TEXT runs only the tests whose names hold TEXT.
    const only = process.env.QIR_PAGE_TEST || '';
    for (const {name, body} of tests.filter((t) => t.name.includes(only))) {
        // Each test in a fresh page: what one leaves open cannot reach the next.
        const page = await Page.open(webFolder);
        try {
            await page.load();
            await body(page);
            if (page.errors.length)
                throw new Error(`the page threw: ${page.errors.join('\n')}`);
            console.log(`ok - ${name}`);
            ++passed;
        } catch (e) {
            console.log(`FAIL - ${name}\n${e.stack}\n  page said:\n    ${page.console.join('\n    ')}`);
            await page.screenshot(path.join(shots, `failed-${passed + failed}.png`)).catch(() => {});
            ++failed;
        } finally {
            await page.close();
        }
    }
    fs.rmSync(work, {recursive: true, force: true});
    console.log(`page: ${passed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
})();
