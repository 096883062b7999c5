// SPDX-License-Identifier: GPL-2.0-or-later
// Reads the pixels of a PNG as Chromium's screenshots write them (8 bits per
// channel, RGB or RGBA, not interlaced): enough to find what the page drew.
'use strict';
const zlib = require('zlib');

function decodePng(buffer) {
    if (buffer.readUInt32BE(0) !== 0x89504e47)
        throw new Error('not a PNG');
    let pos = 8, width = 0, height = 0, channels = 0;
    const data = [];
    while (pos < buffer.length) {
        const length = buffer.readUInt32BE(pos);
        const type = buffer.toString('latin1', pos + 4, pos + 8);
        const chunk = buffer.subarray(pos + 8, pos + 8 + length);
        if (type === 'IHDR') {
            width = chunk.readUInt32BE(0);
            height = chunk.readUInt32BE(4);
            const [depth, colour, , , interlace] = chunk.subarray(8, 13);
            channels = {2: 3, 6: 4}[colour];
            if (depth !== 8 || !channels || interlace)
                throw new Error(`PNG of depth ${depth}, colour type ${colour}, interlace ${interlace}`);
        } else if (type === 'IDAT') {
            data.push(chunk);
        }
        pos += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(width * height * 4);
    let previous = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? line[i - channels] : 0;
            const b = previous[i];
            const c = i >= channels ? previous[i - channels] : 0;
            let add = 0;
            if (filter === 1) {
                add = a;
            } else if (filter === 2) {
                add = b;
            } else if (filter === 3) {
                add = (a + b) >> 1;
            } else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            line[i] = (line[i] + add) & 0xff;
        }
        for (let x = 0; x < width; ++x) {
            line.copy(pixels, (y * width + x) * 4, x * channels, x * channels + 3);
            pixels[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
        }
        previous = line;
    }
    return {width, height, pixel: (x, y) => [...pixels.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)]};
}

// The bounding box of the pixels for which Test([r, g, b]) holds; null when none.
function findPixels(image, test) {
    let box = null;
    for (let y = 0; y < image.height; ++y) {
        for (let x = 0; x < image.width; ++x) {
            if (!test(image.pixel(x, y)))
                continue;
            box = box ? {left: Math.min(box.left, x), top: Math.min(box.top, y), right: Math.max(box.right, x),
                         bottom: Math.max(box.bottom, y)}
                      : {left: x, top: y, right: x, bottom: y};
        }
    }
    return box;
}

module.exports = {decodePng, findPixels};
