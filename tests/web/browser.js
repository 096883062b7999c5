// SPDX-License-Identifier: GPL-2.0-or-later
// Debian's Chromium, headless, with the page's folder served on this
// machine, driven through the DevTools protocol: the tests' and the
// benchmark's one way to use the page as a user does (keys, clicks, the
// file chooser, downloads) and to read what it shows.
'use strict';
const CDP = require('chrome-remote-interface');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawn} = require('child_process');

const chromiumFlags = ['--headless=new', '--no-sandbox', '--disable-gpu', '--use-gl=swiftshader',
                       '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
                       '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// Resolves with the first line a child prints that matches Pattern.
function lineOf(child, stream, pattern, what) {
    return new Promise((resolve, reject) => {
        let text = '';
        const onData = (data) => {
            text += data;
            const match = text.match(pattern);
            if (match) {
                child[stream].off('data', onData);
                resolve(match);
            }
        };
        child[stream].on('data', onData);
        child.on('exit', (code) => reject(new Error(`${what} ended (${code}) before it was ready:\n${text}`)));
    });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until Test() holds, asking every 50 ms, for at most Ms.
async function until(test, ms, what) {
    const end = Date.now() + ms;
    for (;;) {
        const value = await test();
        if (value)
            return value;
        if (Date.now() > end)
            throw new Error(`timed out after ${ms} ms waiting for ${what}`);
        await sleep(50);
    }
}

// Key names as the protocol takes them: the key, its code and the
// Windows key code that Chromium fills keyCode with.
const keys = {
    Enter: ['Enter', 'Enter', 13], Escape: ['Escape', 'Escape', 27], Tab: ['Tab', 'Tab', 9],
    Space: [' ', 'Space', 32], Backspace: ['Backspace', 'Backspace', 8], Delete: ['Delete', 'Delete', 46],
    Home: ['Home', 'Home', 36], End: ['End', 'End', 35], Down: ['ArrowDown', 'ArrowDown', 40],
    Up: ['ArrowUp', 'ArrowUp', 38],
};
const modifierBits = {Alt: 1, Control: 2, Meta: 4, Shift: 8};

class Page {
    // Starts a server for Folder and a browser, and opens the page.
    static async open(folder, {width = 1000, height = 650} = {}) {
        const page = new Page();
        page.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qirprog-chromium-'));
        page.downloads = path.join(page.profile, 'downloads');
        fs.mkdirSync(page.downloads);
        page.server = spawn(process.execPath, [path.join(__dirname, '../../scripts/web/serve.js'), folder, '0'],
                            {stdio: ['ignore', 'pipe', 'inherit']});
        const [url] = await lineOf(page.server, 'stdout', /http:\S+/, 'the server');
        page.url = url;
        page.browser = spawn('chromium', [...chromiumFlags, `--user-data-dir=${page.profile}`,
                                          '--remote-debugging-port=0', `--window-size=${width},${height}`,
                                          'about:blank'], {stdio: ['ignore', 'ignore', 'pipe']});
        const [, port] = await lineOf(page.browser, 'stderr', /DevTools listening on ws:\/\/[^:]+:(\d+)\//,
                                      'Chromium');
        const target = (await CDP.List({port})).find((t) => t.type === 'page');
        page.cdp = await CDP({port, target});
        await page.watch(width, height);
        return page;
    }

    async watch(width, height) {
        const c = this.cdp;
        this.console = [];
        this.errors = [];
        this.downloadsDone = new Map(); // guid -> suggested name, once complete
        this.downloadNames = new Map();
        this.chooser = null;
        this.navigations = 0;
        c.Page.frameNavigated((e) => { if (!e.frame.parentId) ++this.navigations; });
        c.Runtime.consoleAPICalled((e) => this.console.push(e.args.map((a) => a.value ?? a.description).join(' ')));
        c.Runtime.exceptionThrown((e) => this.errors.push(JSON.stringify(e.exceptionDetails)));
        c.Page.fileChooserOpened((e) => { this.chooser = e; });
        c.Browser.downloadWillBegin((e) => this.downloadNames.set(e.guid, e.suggestedFilename));
        c.Browser.downloadProgress((e) => {
            if (e.state === 'completed')
                this.downloadsDone.set(e.guid, this.downloadNames.get(e.guid));
        });
        await c.Runtime.enable();
        await c.Page.enable();
        await c.DOM.enable();
        await c.Emulation.setDeviceMetricsOverride({width, height, deviceScaleFactor: 1, mobile: false});
        await c.Page.setInterceptFileChooserDialog({enabled: true});
        await c.Browser.setDownloadBehavior({behavior: 'allowAndName', downloadPath: this.downloads,
                                             eventsEnabled: true});
    }

    // Loads the page and waits for the editor's first paint; the time from
    // the start of the navigation to it, in milliseconds.
    async load(timeoutMs = 60000) {
        await this.cdp.Page.navigate({url: this.url});
        return this.firstPaint(timeoutMs);
    }

    async firstPaint(timeoutMs = 60000) {
        return until(() => this.evaluate(`(() => {
                const m = performance.getEntriesByName('qirprog-first-paint')[0];
                return m ? m.startTime : 0; })()`), timeoutMs, 'the editor\'s first paint');
    }

    async evaluate(expression) {
        const {result, exceptionDetails} = await this.cdp.Runtime.evaluate({expression, awaitPromise: true,
                                                                             returnByValue: true});
        if (exceptionDetails)
            throw new Error(`${expression}: ${JSON.stringify(exceptionDetails)}`);
        return result.value;
    }

    async mouse(type, x, y, {button = 'left', modifiers = 0, clickCount = 1} = {}) {
        await this.cdp.Input.dispatchMouseEvent({type, x, y, button, modifiers, clickCount});
    }

    // A click as a user makes it: the pointer moves there first.
    async click(x, y, {button = 'left', modifiers = [], clickCount = 1} = {}) {
        const bits = modifiers.reduce((sum, m) => sum | modifierBits[m], 0);
        await this.mouse('mouseMoved', x, y, {button: 'none', modifiers: bits});
        await sleep(30);
        await this.mouse('mousePressed', x, y, {button, modifiers: bits, clickCount});
        await this.mouse('mouseReleased', x, y, {button, modifiers: bits, clickCount});
        await sleep(50);
    }

    // A key with modifiers held: key('s', ['Control']), key('Enter').
    async key(name, modifiers = []) {
        const bits = modifiers.reduce((sum, m) => sum | modifierBits[m], 0);
        const [key, code, vk] = keys[name] || [name, `Key${name.toUpperCase()}`, name.toUpperCase().charCodeAt(0)];
        const shown = bits & (modifierBits.Control | modifierBits.Alt | modifierBits.Meta) ? undefined
                      : key.length === 1 ? key : name === 'Enter' ? '\r' : undefined;
        for (const m of modifiers)
            await this.cdp.Input.dispatchKeyEvent({type: 'rawKeyDown', key: m, code: `${m}Left`, modifiers: bits,
                                                   windowsVirtualKeyCode: {Control: 17, Shift: 16, Alt: 18}[m]});
        await this.cdp.Input.dispatchKeyEvent({type: shown ? 'keyDown' : 'rawKeyDown', key, code, text: shown,
                                               unmodifiedText: shown, windowsVirtualKeyCode: vk, modifiers: bits});
        await this.cdp.Input.dispatchKeyEvent({type: 'keyUp', key, code, windowsVirtualKeyCode: vk, modifiers: bits});
        for (const m of modifiers.slice().reverse())
            await this.cdp.Input.dispatchKeyEvent({type: 'keyUp', key: m, code: `${m}Left`,
                                                   windowsVirtualKeyCode: {Control: 17, Shift: 16, Alt: 18}[m]});
        await sleep(50);
    }

    // Types text into whatever has the focus.
    async type(text) {
        await this.cdp.Input.insertText({text});
        await sleep(50);
    }

    // Gives File to the page's file chooser once the page opens one;
    // nothing (an empty list) closes it without a file.
    async chooseFile(file, timeoutMs = 10000) {
        const chooser = await until(() => this.chooser, timeoutMs, 'the file chooser');
        this.chooser = null;
        await this.cdp.DOM.setFileInputFiles({files: file ? [file] : [], backendNodeId: chooser.backendNodeId});
    }

    // The next download's name and bytes, once the browser has it all.
    async download(timeoutMs = 15000) {
        const [guid, name] = await until(() => this.downloadsDone.entries().next().value, timeoutMs, 'a download');
        this.downloadsDone.delete(guid);
        return {name, bytes: fs.readFileSync(path.join(this.downloads, guid))};
    }

    // The messages the page logged since Mark (console.length at that time).
    messagesSince(mark) { return this.console.slice(mark); }

    async screenshot(file) {
        const {data} = await this.cdp.Page.captureScreenshot({format: 'png'});
        fs.writeFileSync(file, Buffer.from(data, 'base64'));
    }

    async close() {
        try {
            await this.cdp.close();
        } catch (e) {
            // The browser may be gone already.
        }
        this.browser.kill();
        this.server.kill();
        await sleep(300);
        try {
            fs.rmSync(this.profile, {recursive: true, force: true});
        } catch (e) {
            // Chromium's last writes may still come in; the folder is temporary.
        }
    }
}

module.exports = {Page, sleep, until};
