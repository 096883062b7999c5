#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Draws the editor's 16x16 toolbar and speed-button pictures.

Each picture is a 16x16 character map; every character names a palette
colour ('.' is transparent). Shared parts (page, floppy) are drawn once and
stamped onto the pictures that use them. Writes RGBA PNGs with the standard
library only, into src/app/icons/.

    python3 scripts/make_icons.py
"""
import os
import struct
import zlib

PALETTE = {
    '.': (0, 0, 0, 0),
    'k': (32, 32, 40, 255),      # outline
    'w': (255, 255, 255, 255),   # paper
    'g': (200, 204, 212, 255),   # light grey
    'G': (120, 124, 132, 255),   # mid grey
    'y': (252, 220, 80, 255),    # yellow
    'Y': (212, 160, 32, 255),    # dark yellow
    'e': (64, 184, 64, 255),     # green
    'E': (24, 112, 24, 255),     # dark green
    'b': (56, 112, 216, 255),    # blue
    'B': (24, 56, 136, 255),     # dark blue
    'c': (168, 208, 248, 255),   # light blue
    'r': (232, 40, 32, 255),     # red
    'R': (144, 16, 16, 255),     # dark red
    'n': (176, 104, 48, 255),    # brown
    'N': (112, 60, 24, 255),     # dark brown
}

EMPTY = ['.' * 16] * 16


def stamp(base, sprite, x=0, y=0):
    """Draws sprite over base at (x, y); transparent pixels leave base alone."""
    rows = [list(r) for r in base]
    for dy, line in enumerate(sprite):
        for dx, ch in enumerate(line):
            if ch != '.' and 0 <= y + dy < 16 and 0 <= x + dx < 16:
                rows[y + dy][x + dx] = ch
    return [''.join(r) for r in rows]


def flip_v(pic):
    return list(reversed(pic))


def flip_h(pic):
    return [r[::-1] for r in pic]


# A sheet of paper with a folded corner.
PAGE = [
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwwwwwwwkgk...",
    "..kwwwwwwwkggk..",
    "..kwwwwwwwkkkkk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kkkkkkkkkkkkk.",
]

# A big lower-case "h" for the code-header pictures.
LETTER_H = [
    "kk...",
    "kk...",
    "kk...",
    "kkkk.",
    "kk.kk",
    "kk.kk",
    "kk.kk",
    "kk.kk",
]

FLOPPY = [
    "kkkkkkkkkkkkkk",
    "kbbkggggkGkbbk",
    "kbbkggggkGkbbk",
    "kbbkggggkGkbbk",
    "kbbkkkkkkkkbbk",
    "kbbbbbbbbbbbbk",
    "kbkkkkkkkkkkbk",
    "kbkwwwwwwwwkbk",
    "kbkwGGGGGGwkbk",
    "kbkwwwwwwwwkbk",
    "kbkwGGGGGGwkbk",
    "kbkwwwwwwwwkbk",
    "kkkkkkkkkkkkkk",
]

SMALL_FLOPPY = [
    "kkkkkkk.",
    "kbkgGkbk",
    "kbkgGkbk",
    "kbbkkbbk",
    "kbbbbbbk",
    "kbkkkkbk",
    "kbkwwkbk",
    "kkkkkkkk",
]

# The same sheet, two rows shorter, for pictures that need room above it.
SHORT_PAGE = PAGE[:5] + PAGE[7:]

ICONS = {}

ICONS['tb_new'] = PAGE

FOLDER_BACK = [
    ".kkkk...........",
    "kyyyyk..........",
    "kyyyyykkkkkkk...",
    "kyYYYYYYYYYYYk..",
    "kyYYYYYYYYYYYk..",
]

FOLDER_FRONT = [
    "kyYkkkkkkkkkkkkk",
    "kyYkyyyyyyyyyyyk",
    "kyYkyyyyyyyyyyk.",
    "kykyyyyyyyyyyyk.",
    "kykyyyyyyyyyyk..",
    "kkyyyyyyyyyyyk..",
    "kkkkkkkkkkkkkk..",
]

# Bent arrow rising out of the folder and turning right.
OPEN_ARROW = [
    ".....k...",
    ".....kk..",
    "kkkkkeek.",
    "keeeeeeek",
    "keEEEEEEk",
    "keEkkEEk.",
    "keEk.kk..",
    "keEk.k...",
    "keEk.....",
    "keEk.....",
]

ICONS['tb_open'] = stamp(stamp(stamp(EMPTY, FOLDER_BACK, 0, 4), OPEN_ARROW, 5, 0),
                         FOLDER_FRONT, 0, 9)

ICONS['tb_save'] = stamp(EMPTY, FLOPPY, 1, 1)

# Floppy behind a small rename box: title bar, text and the text cursor.
ICONS['tb_saveas'] = stamp(stamp(EMPTY, FLOPPY[:11] + FLOPPY[-1:], 0, 0), [
    "kkkkkkkkkk",
    "kBBBBBBBBk",
    "kwwwwkkkwk",
    "kwwwwwkwwk",
    "kGGGGwkwwk",
    "kwwwwwkwwk",
    "kwwwwkkkwk",
    "kkkkkkkkkk",
], 6, 8)

ICONS['tb_options'] = stamp(stamp(stamp(EMPTY, SHORT_PAGE, 0, 2), [
    "bb.kkkkk",
    "........",
    "bb.kkkk.",
    "........",
    "bb.kkkkk",
], 5, 8), [
    ".kkk.",
    "kGgGk",
    "kgkgk",
    "kgkgk",
    "kgkgk",
    "kGGGk",
    ".kkk.",
], 5, 0)

SPARKLE = [
    "...y...",
    "...y...",
    "..yYy..",
    "yyYwYyy",
    "..yYy..",
    "...y...",
    "...y...",
]

ICONS['tb_generate'] = stamp(stamp(PAGE, LETTER_H, 5, 6), SPARKLE, 9, 0)

ICONS['tb_saveheader'] = stamp(stamp(stamp(EMPTY, PAGE, -1, 0), LETTER_H, 3, 2),
                               SMALL_FLOPPY, 8, 8)

ICONS['tb_about'] = stamp([
    "..kkkkkkkkkkkk..",
    ".kyyyyyyyyyyyyk.",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    ".kyyyyyyyyyyyyk.",
    "..kkkyyykkkkkk..",
    "....kyyk........",
    "...kyyk.........",
    "..kkk...........",
    "................",
], [
    ".kkkk.",
    "kk..kk",
    "....kk",
    "...kk.",
    "..kk..",
    "..kk..",
    "......",
    "..kk..",
], 5, 2)

ICONS['tb_exit'] = [
    "..kkkkkkkkk.....",
    "..kGGGGGGGk.....",
    "..kGnnnnnkk.....",
    "..kGnNNNnkk.....",
    "..kGnNNNnkk..k..",
    "..kGnNNNnkk..kk.",
    "..kGnNNNnkkkkkek",
    "..kGnnnykeeeeeek",
    "..kGnnnykEEEEEek",
    "..kGnNNNnkkkkkek",
    "..kGnNNNnkk..kk.",
    "..kGnNNNnkk..k..",
    "..kGnNNNnkk.....",
    "..kGnnnnnkk.....",
    "..kGGGGGGGk.....",
    ".kkkkkkkkkkk....",
]

ICONS['tb_preview'] = stamp(stamp(PAGE, [
    "kkkkkkkk",
    "........",
    "kkkkk...",
    "........",
    "kkkkkk..",
], 4, 2), [
    "..kkkk....",
    ".kwwcck...",
    "kwccccck..",
    "kcccccck..",
    "kcccccck..",
    "kcccccck..",
    ".kcccckkk.",
    "..kkkkkkkk",
    "......kkkk",
    ".......kk.",
], 6, 6)

# A chip with its legs, the set rising out of it: reading a board.
CHIP = [
    ".k.k.k.k.k.k.",
    "kkkkkkkkkkkkk",
    "kGGGGGGGGGGGk",
    "kGkGGGGGGGGGk",
    "kGGGGGGGGGGGk",
    "kGGGGGGGGGGGk",
    "kkkkkkkkkkkkk",
    ".k.k.k.k.k.k.",
]

ARROW_UP = [
    "....k....",
    "...kek...",
    "..keeek..",
    ".keeeeek.",
    "keeeeEEek",
    "kkkeeEkkk",
    "..keeEk..",
    "..keeEk..",
    "..keeEk..",
]

ICONS['tb_readboard'] = stamp(stamp(EMPTY, CHIP, 1, 8), ARROW_UP, 3, 0)

# A column of three small squares, shared by the insert and delete buttons.
COLUMN = [
    "kkkk",
    "kcck",
    "kcck",
    "kkkk",
    "kcck",
    "kcck",
    "kkkk",
    "kcck",
    "kcck",
    "kkkk",
]

ARROW_RIGHT = [
    ".....k...",
    ".....kk..",
    "kkkkkbbk.",
    "kbbbbbbbk",
    "kBBBBBBBk",
    "kkkkkBBk.",
    ".....kk..",
    ".....k...",
]

ICONS['sb_insert'] = stamp(stamp(stamp(EMPTY, COLUMN, 12, 3), ARROW_RIGHT, 2, 4), [
    ".kkk.",
    "kkrkk",
    "krrrk",
    "kkrkk",
    ".kkk.",
], 0, 0)

ICONS['sb_delete'] = stamp(stamp(stamp(EMPTY, COLUMN, 0, 3), flip_h(ARROW_RIGHT), 5, 4), [
    "kkkkk",
    "krrrk",
    "kkkkk",
], 11, 0)

ICONS['sb_up'] = [
    "................",
    ".......kk.......",
    "......krrk......",
    ".....krrrrk.....",
    "....krrrrrrk....",
    "...krrrrrrrrk...",
    "..kkkkrrrrkkkk..",
    ".....krrrrk.....",
    ".....krrrrk.....",
    ".....krrrrk.....",
    ".....krrrrk.....",
    ".....krrrrk.....",
    ".....kRRRRk.....",
    ".....kkkkkk.....",
    "................",
    "................",
]

ICONS['sb_down'] = flip_v(ICONS['sb_up'])


def png(pic):
    assert len(pic) == 16 and all(len(r) == 16 for r in pic), pic
    raw = b''.join(b'\0' + b''.join(bytes(PALETTE[c]) for c in row) for row in pic)

    def chunk(tag, data):
        return (struct.pack('>I', len(data)) + tag + data
                + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff))

    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', 16, 16, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9))
            + chunk(b'IEND', b''))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'app', 'icons')
    os.makedirs(out, exist_ok=True)
    for name, pic in ICONS.items():
        with open(os.path.join(out, name + '.png'), 'wb') as f:
            f.write(png(pic))


if __name__ == '__main__':
    main()
