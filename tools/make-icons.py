#!/usr/bin/env python3
"""Draws the patch editor's 20 x 20 icons and the layers rows' 16 x 16 toggle icons
into src/icons (standard library only).

Tool and start-corner icons come in pairs: unpressed (light glyph on slate) and
pressed (white glyph on orange). Run from the repository root; it overwrites the
files it makes and nothing else.
"""
import os
import struct
import zlib

SIZE = 20
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'icons')

SLATE = (60, 70, 80, 255)
ORANGE = (245, 130, 32, 255)
LIGHT = (215, 220, 225, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
BLUE = (70, 160, 230, 255)
GREEN = (90, 200, 120, 255)
RED = (230, 80, 70, 255)


class Icon:
    def __init__(self, ground=CLEAR, size=SIZE):
        self.size = size
        self.px = [[ground for _ in range(size)] for _ in range(size)]

    def dot(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=True):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if fill or x in (x0, x1) or y in (y0, y1):
                    self.dot(x, y, c)

    def line(self, x0, y0, x1, y1, c, w=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            for ox in range(w):
                for oy in range(w):
                    self.dot(x0 + ox, y0 + oy, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def circle(self, cx, cy, r, c, fill=False):
        for y in range(self.size):
            for x in range(self.size):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if (fill and d <= r + 0.3) or (not fill and abs(d - r) < 0.6):
                    self.dot(x, y, c)

    def save(self, name):
        raw = b''.join(b'\x00' + b''.join(struct.pack('4B', *p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

        png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.size, self.size, 8, 6, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
        with open(os.path.join(OUT, name), 'wb') as f:
            f.write(png)


def toggle(draw, unpressed_name, pressed_name):
    for name, ground, ink in ((unpressed_name, SLATE, LIGHT), (pressed_name, ORANGE, WHITE)):
        icon = Icon(ground)
        draw(icon, ink)
        icon.save(name)


# ---- drawing tools ----
def single_pixel(i, c):
    i.rect(7, 7, 12, 12, c)


def line_tool(i, c):
    for k in range(4):
        i.rect(3 + 4 * k, 14 - 3 * k, 4 + 4 * k, 15 - 3 * k, c)
    i.line(4, 14, 16, 5, c)


def rect_tool(i, c):
    for y in range(3):
        for x in range(3):
            i.rect(4 + 5 * x, 4 + 5 * y, 5 + 5 * x, 5 + 5 * y, c)
    i.rect(2, 2, 17, 17, c, fill=False)


def cursor_tool(i, c):
    for y in range(3, 16):
        for x in range(5, 5 + (y - 3) * 2 // 3 + 1):
            i.dot(x, y, c)
    i.line(9, 13, 12, 17, c, 2)


def hand_tool(i, c):
    for x in (5, 8, 11, 14):
        i.rect(x, 4 if x in (8, 11) else 6, x + 1, 11, c)
    i.rect(5, 10, 15, 15, c)
    i.rect(3, 9, 4, 11, c)


# ---- start corners: a 4 x 4 grid of LEDs wired as a snake from the start ----
def corner(start, first):
    """start: 'bl', 'tl', 'tr' or 'br'; first: the direction of the first run."""
    def draw(i, c):
        pos = [3 + 4 * k + (k > 1) for k in range(4)]
        xs = pos if start in ('bl', 'tl') else pos[::-1]
        ys = pos if start in ('tl', 'tr') else pos[::-1]
        path = []
        if first in ('up', 'down'):
            for n, x in enumerate(xs):
                col = ys if n % 2 == 0 else ys[::-1]
                path += [(x, y) for y in col]
        else:
            for n, y in enumerate(ys):
                row = xs if n % 2 == 0 else xs[::-1]
                path += [(x, y) for x in row]
        for a, b in zip(path, path[1:]):
            i.line(a[0], a[1], b[0], b[1], c)
        for x, y in path[1:]:
            i.rect(x, y, x + 1, y + 1, BLUE)
        sx, sy = path[0]
        i.rect(sx - 1, sy - 1, sx + 2, sy + 2, GREEN)
    return draw


# ---- layers rows: 20 x 20 buttons whose icons are drawn at the style's 16 x 16 ----
# Each picture shows the item's current state; the button's tooltip names the action.
ROW = 16


def eye(i, c):
    for x in range(1, 15):
        t = (x - 7.5) / 6.5
        h = round(5.4 * (1 - t * t))
        i.dot(x, 8 - h, c)
        i.dot(x, 7 + h, c)
    i.circle(7.5, 7.5, 2.5, c, fill=True)


def padlock(i, c, shackle_x):
    i.rect(2, 7, 11, 14, c)
    i.rect(6, 9, 7, 12, SLATE)
    i.rect(shackle_x, 1, shackle_x + 7, 2, c)
    i.rect(shackle_x, 1, shackle_x + 1, 6, c)
    i.rect(shackle_x + 6, 1, shackle_x + 7, 6 if shackle_x == 3 else 4, c)


def layer_row_icons():
    i = Icon(SLATE, ROW)
    eye(i, LIGHT)
    i.save('showLayerItem.png')       # shown
    i = Icon(SLATE, ROW)
    eye(i, LIGHT)
    i.line(1, 13, 13, 1, SLATE, 2)
    i.line(2, 14, 14, 2, LIGHT)
    i.save('hideLayerItem.png')       # hidden
    i = Icon(SLATE, ROW)
    padlock(i, LIGHT, 3)
    i.save('unlockLayerItem.png')     # locked: closed padlock
    i = Icon(SLATE, ROW)
    padlock(i, LIGHT, 8)
    i.save('lockLayerItem.png')       # unlocked: open padlock
    i = Icon(SLATE, ROW)
    i.rect(2, 3, 13, 12, WHITE, fill=False)
    i.save('indicator_open.png')      # plain white frame
    i = Icon(SLATE, ROW)
    i.rect(1, 2, 14, 13, RED, fill=False)
    i.rect(2, 3, 13, 12, RED, fill=False)
    i.save('indicator_close.png')     # framed in red


def main():
    os.makedirs(OUT, exist_ok=True)
    toggle(single_pixel, 'singlePixelPatch_Unpressed.png', 'singlePixelPatch_Pressed.png')
    toggle(line_tool, 'linePatch_UnPressed.png', 'linePatch_Pressed.png')
    toggle(rect_tool, 'rectPatch_Unpressed.png', 'rectPatch_Pressed.png')
    toggle(cursor_tool, 'cursorPatch_Unpress.png', 'cursorPatch_Pressed.png')
    toggle(hand_tool, 'handCursorPatch_UnPressed.png', 'handCursorPatch_Pressed.png')
    corners = [('bl', 'up', 'begin_bl_to_up'), ('bl', 'right', 'begin_bl_to_right'),
               ('tl', 'down', 'begin_tl_to_bottom'), ('tl', 'right', 'begin_tl_to_right'),
               ('tr', 'down', 'begin_tr_to_down'), ('tr', 'left', 'begin_tr_to_left'),
               ('br', 'up', 'begin_br_to_up'), ('br', 'left', 'begin_br_to_left')]
    for start, first, base in corners:
        toggle(corner(start, first), base + '_Unpressed.png', base + '_Pressed.png')

    # ---- tool-bar buttons ----
    i = Icon()
    i.rect(2, 6, 17, 16, BLUE)
    i.rect(2, 4, 8, 6, BLUE)
    i.rect(4, 9, 19, 16, LIGHT)
    i.save('openFile.png')

    def floppy(i):
        i.rect(2, 2, 17, 17, BLUE)
        i.rect(5, 2, 14, 7, LIGHT)
        i.rect(11, 3, 12, 6, BLUE)
        i.rect(5, 11, 14, 17, WHITE)
    i = Icon()
    floppy(i)
    i.save('save.png')
    i = Icon()
    floppy(i)
    i.line(10, 17, 18, 9, ORANGE, 2)
    i.save('saveAs.png')

    def lens(i):
        i.circle(8, 8, 5.5, LIGHT)
        i.circle(8, 8, 6.0, LIGHT)
        i.line(12, 12, 17, 17, LIGHT, 2)
    i = Icon()
    lens(i)
    i.line(5, 8, 11, 8, WHITE)
    i.line(8, 5, 8, 11, WHITE)
    i.save('zoom-in.png')
    i = Icon()
    lens(i)
    i.line(5, 8, 11, 8, WHITE)
    i.save('zoom-out.png')
    i = Icon()
    lens(i)
    i.rect(5, 5, 11, 11, RED, fill=False)
    i.save('icon.png')
    i = Icon()
    for (x0, y0, dx, dy) in ((2, 2, 1, 1), (17, 2, -1, 1), (2, 17, 1, -1), (17, 17, -1, -1)):
        i.line(x0, y0, x0 + 4 * dx, y0, LIGHT, 1)
        i.line(x0, y0, x0, y0 + 4 * dy, LIGHT, 1)
        i.line(x0, y0, x0 + 3 * dx, y0 + 3 * dy, LIGHT, 1)
    i.rect(7, 7, 12, 12, LIGHT, fill=False)
    i.save('fit.png')
    i = Icon()
    i.rect(1, 3, 18, 16, LIGHT, fill=False)
    i.rect(3, 5, 9, 14, BLUE)
    i.rect(11, 5, 16, 9, GREEN)
    i.rect(11, 11, 16, 14, ORANGE)
    i.save('workspace.png')
    i = Icon()
    for k, c in enumerate((RED, GREEN, BLUE)):
        y = 4 + 6 * k
        i.line(2, y, 17, y, LIGHT)
        i.rect(4 + 5 * k, y - 2, 6 + 5 * k, y + 2, c)
    i.save('colorSettings.png')
    i = Icon()
    i.circle(9.5, 9.5, 8.5, ORANGE, fill=True)
    for k, c in enumerate((RED, GREEN, BLUE)):
        i.rect(5 + 4 * k, 7, 7 + 4 * k, 12, c)
    i.save('logo.png')

    layer_row_icons()


if __name__ == '__main__':
    main()
