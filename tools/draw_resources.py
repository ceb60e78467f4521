#!/usr/bin/env python3
"""Draws the program icon and the two icon-strip bitmaps of resources/.

    tools/draw_resources.py [resource folder]

Deterministic: the same script always writes the same bytes, so the files in resources/ can be
checked against it. Only the standard library is used.

- 20001.ico: the program icon, 16, 32 and 48 pixels, 32-bit with alpha: rows of round beads in
  four colours on a light grid.
- idb_bitmap1.bmp (48 x 648) and idb_bitmap2.bmp (48 x 408), 24-bit: one column pair of
  24 x 24 cells per row, the 22 x 22 image at (1, 1) of the first cell (white outside its shape)
  and its mask at the same place of the second cell (black where the image is, white elsewhere).
  Every shape has a black outline, which is what the disabled look of a button keeps.
"""

import math
import os
import struct
import sys

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT_GREY = (200, 200, 200)
DARK_GREY = (72, 72, 72)
YELLOW = (250, 210, 70)
DARK_YELLOW = (200, 150, 30)
BLUE = (60, 100, 200)
LIGHT_BLUE = (150, 190, 240)
RED = (210, 50, 50)
PINK = (240, 150, 160)
GREEN = (60, 160, 80)
LIGHT_GREEN = (150, 220, 150)
BROWN = (150, 95, 50)
TAN = (230, 190, 140)
ORANGE = (240, 140, 40)
PAPER = (255, 255, 240)

CELL = 24
IMAGE = 22


class Icon:
    """A 22 x 22 picture: None is outside the shape."""

    def __init__(self, size=IMAGE):
        self.size = size
        self.px = [[None] * size for _ in range(size)]

    def set(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def thick_line(self, x0, y0, x1, y1, c, width=2):
        for ox in range(width):
            for oy in range(width):
                self.line(x0 + ox, y0 + oy, x1 + ox, y1 + oy, c)

    def fill_rect(self, l, t, r, b, c):
        for y in range(t, b + 1):
            for x in range(l, r + 1):
                self.set(x, y, c)

    def rect(self, l, t, r, b, c):
        for x in range(l, r + 1):
            self.set(x, t, c)
            self.set(x, b, c)
        for y in range(t, b + 1):
            self.set(l, y, c)
            self.set(r, y, c)

    def dashed_rect(self, l, t, r, b, c, on=2, off=2):
        points = [(x, t) for x in range(l, r)] + [(r, y) for y in range(t, b)]
        points += [(x, b) for x in range(r, l, -1)] + [(l, y) for y in range(b, t, -1)]
        for i, (x, y) in enumerate(points):
            if i % (on + off) < on:
                self.set(x, y, c)

    def ellipse(self, l, t, r, b, fill, outline):
        """Pixels whose centre lies inside the ellipse; the outline is the inside pixels with a
        4-neighbour outside."""
        cx, cy = (l + r) / 2.0, (t + b) / 2.0
        rx, ry = (r - l + 1) / 2.0, (b - t + 1) / 2.0

        def inside(x, y):
            return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0

        for y in range(t, b + 1):
            for x in range(l, r + 1):
                if not inside(x, y):
                    continue
                edge = not all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                if edge and outline is not None:
                    self.set(x, y, outline)
                elif not edge and fill is not None:
                    self.set(x, y, fill)

    def polygon(self, points, fill, outline=BLACK):
        """Pixels whose centre is inside (even-odd), then the edges."""
        if fill is not None:
            for y in range(self.size):
                for x in range(self.size):
                    px, py = x + 0.5, y + 0.5
                    inside = False
                    for i in range(len(points)):
                        (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
                        x0, y0, x1, y1 = x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5
                        if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
                            inside = not inside
                    if inside:
                        self.set(x, y, fill)
        if outline is not None:
            for i in range(len(points)):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
                self.line(x0, y0, x1, y1, outline)

    def outline(self, c=BLACK):
        """Frames the shape: every outside pixel next to it (4-neighbours) gets the colour."""
        edge = [(x, y) for y in range(self.size) for x in range(self.size) if self.px[y][x] is None and any(
            0 <= x + dx < self.size and 0 <= y + dy < self.size and self.px[y + dy][x + dx] is not None
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
        for x, y in edge:
            self.px[y][x] = c

    def width_used(self):
        return max((x + 1 for row in self.px for x, c in enumerate(row) if c is not None), default=0)


# ---- Strip 1: files, selection and the drawing tools ----


def new_sheet():
    i = Icon()
    i.polygon([(4, 1), (13, 1), (17, 5), (17, 20), (4, 20)], PAPER)
    i.polygon([(13, 1), (13, 5), (17, 5)], WHITE)
    for y in (8, 11, 14, 17):
        i.line(7, y, 14, y, LIGHT_BLUE)
    return i


def open_folder():
    i = Icon()
    i.polygon([(1, 5), (7, 5), (9, 7), (17, 7), (17, 18), (1, 18)], DARK_YELLOW)
    i.polygon([(4, 10), (21, 10), (17, 18), (1, 18)], YELLOW)
    return i


def diskette():
    i = Icon()
    i.polygon([(2, 2), (18, 2), (20, 4), (20, 20), (2, 20)], BLUE)
    i.fill_rect(6, 3, 15, 8, LIGHT_GREY)
    i.rect(6, 2, 15, 8, BLACK)
    i.fill_rect(12, 4, 13, 7, DARK_GREY)
    i.fill_rect(5, 12, 17, 19, WHITE)
    i.rect(5, 12, 17, 20, BLACK)
    i.line(7, 15, 15, 15, GREY)
    i.line(7, 17, 15, 17, GREY)
    return i


def dashed_box():
    i = Icon()
    i.dashed_rect(2, 3, 19, 18, BLACK)
    return i


def pencil():
    i = Icon()
    i.polygon([(15, 2), (19, 6), (7, 18), (3, 14)], YELLOW)
    i.polygon([(3, 14), (7, 18), (1, 20)], TAN)
    i.set(1, 20, BLACK)
    i.set(2, 19, BLACK)
    i.line(15, 2, 19, 6, BLACK)
    i.polygon([(15, 2), (17, 0), (21, 4), (19, 6)], PINK)
    return i


def line_tool():
    i = Icon()
    i.thick_line(4, 17, 17, 4, BLACK, 2)
    i.fill_rect(2, 17, 5, 20, RED)
    i.rect(2, 17, 5, 20, BLACK)
    i.fill_rect(16, 1, 19, 4, RED)
    i.rect(16, 1, 19, 4, BLACK)
    return i


def filled_box():
    i = Icon()
    i.fill_rect(3, 4, 18, 17, BLUE)
    i.rect(3, 4, 18, 17, BLACK)
    return i


def stitch(i, x0, y0, x1, y1):
    i.thick_line(x0, y0, x1, y1, RED, 2)
    for (x, y) in ((x0, y0), (x1, y1)):
        i.ellipse(x - 1, y - 1, x + 2, y + 2, WHITE, BLACK)


def dashed_box_over_stitch():
    i = Icon()
    stitch(i, 6, 14, 14, 6)
    i.dashed_rect(1, 2, 20, 19, BLACK)
    return i


def diagonal_stitch():
    i = Icon()
    stitch(i, 3, 16, 16, 3)
    return i


def dropper():
    i = Icon()
    i.polygon([(14, 2), (19, 7), (16, 10), (11, 5)], DARK_GREY)
    i.polygon([(11, 6), (15, 10), (5, 20), (1, 20), (1, 16)], LIGHT_BLUE)
    i.fill_rect(2, 18, 3, 19, BLUE)
    return i


def brush():
    i = Icon()
    i.thick_line(19, 1, 10, 10, BROWN, 2)
    i.line(19, 1, 10, 10, BLACK)
    i.polygon([(8, 10), (11, 13), (6, 19), (1, 20), (2, 15)], BLUE)
    return i


def eraser():
    i = Icon()
    i.polygon([(12, 2), (20, 10), (12, 18), (4, 10)], PINK)
    i.polygon([(4, 10), (8, 14), (4, 18), (0, 14)], WHITE)
    i.line(4, 10, 12, 18, BLACK)
    i.line(3, 20, 20, 20, GREY)
    return i


def bucket():
    i = Icon()
    handle = [(9 + round(6 * math.cos(math.radians(k))), 7 - round(6 * math.sin(math.radians(k))))
              for k in range(0, 181, 15)]
    for (x0, y0), (x1, y1) in zip(handle, handle[1:]):
        i.line(x0, y0, x1, y1, BLACK)
    i.polygon([(2, 7), (16, 7), (14, 19), (4, 19)], LIGHT_GREY)
    i.ellipse(2, 5, 16, 9, BLUE, BLACK)
    i.polygon([(15, 7), (19, 9), (19, 15), (17, 15), (17, 10)], BLUE)
    i.ellipse(16, 16, 19, 19, BLUE, BLACK)
    return i


def box_outline():
    i = Icon()
    i.rect(3, 4, 18, 17, BLACK)
    i.rect(4, 5, 17, 16, BLACK)
    return i


def ellipse_outline():
    i = Icon()
    i.ellipse(1, 4, 20, 17, None, BLACK)
    i.ellipse(2, 5, 19, 16, None, BLACK)
    return i


def filled_ellipse():
    i = Icon()
    i.ellipse(1, 4, 20, 17, GREEN, BLACK)
    return i


def hand():
    i = Icon()
    outline = [(5, 12), (5, 5), (7, 4), (8, 5), (8, 10), (8, 3), (10, 2), (11, 3), (11, 10), (11, 2),
               (13, 1), (14, 2), (14, 10), (14, 4), (16, 3), (17, 4), (17, 14), (15, 19), (8, 20),
               (4, 16), (2, 12), (2, 10), (3, 9)]
    i.polygon(outline, TAN)
    return i


def stamp():
    i = Icon()
    i.fill_rect(8, 1, 13, 8, BROWN)
    i.rect(8, 1, 13, 8, BLACK)
    i.polygon([(3, 9), (18, 9), (18, 14), (3, 14)], DARK_GREY)
    i.fill_rect(3, 15, 18, 16, RED)
    i.rect(3, 15, 18, 16, BLACK)
    i.line(2, 19, 19, 19, RED)
    i.line(2, 20, 19, 20, RED)
    return i


def printer():
    i = Icon()
    i.fill_rect(5, 1, 16, 7, PAPER)
    i.rect(5, 1, 16, 7, BLACK)
    i.polygon([(1, 7), (20, 7), (20, 15), (1, 15)], LIGHT_GREY)
    i.fill_rect(16, 9, 18, 10, GREEN)
    i.fill_rect(5, 13, 16, 20, PAPER)
    i.rect(5, 13, 16, 20, BLACK)
    i.line(7, 16, 14, 16, GREY)
    i.line(7, 18, 14, 18, GREY)
    return i


STRIP1 = {1: new_sheet, 4: open_folder, 7: diskette, 8: dashed_box, 9: pencil, 10: line_tool,
          11: filled_box, 14: dashed_box_over_stitch, 15: diagonal_stitch, 18: dropper, 19: brush,
          20: eraser, 21: bucket, 22: box_outline, 23: ellipse_outline, 24: filled_ellipse,
          25: hand, 26: stamp, 27: printer}

# ---- Strip 2: the chart view, magnification and editing ----


def mark_in_cell():
    i = Icon()
    i.fill_rect(2, 2, 19, 19, WHITE)
    i.rect(2, 2, 19, 19, BLACK)
    i.polygon([(10, 5), (16, 16), (5, 16)], None, BLACK)
    i.polygon([(10, 7), (14, 15), (6, 15)], None, BLACK)
    return i


def grid():
    i = Icon()
    i.fill_rect(2, 2, 19, 19, WHITE)
    for v in (2, 8, 14, 19):
        i.line(v, 2, v, 19, BLACK)
        i.line(2, v, 19, v, BLACK)
    return i


def shaded_bead():
    i = Icon()
    i.ellipse(2, 2, 19, 19, BLUE, BLACK)
    i.ellipse(5, 5, 11, 11, LIGHT_BLUE, None)
    i.ellipse(6, 6, 8, 8, WHITE, None)
    i.ellipse(9, 9, 12, 12, WHITE, BLACK)
    return i


def magnifier(width, plus):
    """A glass and its handle within the left `width` pixels."""
    i = Icon()
    glass = width * 3 // 4
    i.ellipse(0, 3, glass - 1, 3 + glass - 1, LIGHT_BLUE, BLACK)
    if plus and glass >= 7:
        mid = (glass - 1) // 2
        i.line(mid - 1, 3 + mid, mid + 1, 3 + mid, BLACK)
        i.line(mid, 2 + mid, mid, 4 + mid, BLACK)
    start = glass - 2
    end = width - 2
    i.thick_line(start, 3 + start, end, 3 + end, BLACK, 2)
    return i


def arrow(back):
    """A curved arrow: to the left for undo, to the right for redo."""
    i = Icon()
    arc = [(12 + 7 * math.cos(math.radians(k)), 13 - 7 * math.sin(math.radians(k))) for k in range(10, 181, 5)]
    for y in range(IMAGE):
        for x in range(IMAGE):
            if min(math.hypot(x - ax, y - ay) for ax, ay in arc) <= 1.3:
                i.set(x, y, BLUE)
    # The head at the left end of the arc, pointing down.
    i.polygon([(1, 12), (9, 12), (5, 17)], BLUE, None)
    i.outline()
    if back:
        return i
    mirrored = Icon()
    for y in range(IMAGE):
        for x in range(IMAGE):
            mirrored.px[y][IMAGE - 1 - x] = i.px[y][x]
    return mirrored


def scissors():
    i = Icon()
    i.thick_line(6, 1, 13, 12, LIGHT_GREY, 2)
    i.thick_line(14, 1, 7, 12, LIGHT_GREY, 2)
    i.ellipse(2, 12, 9, 19, RED, None)
    i.ellipse(12, 12, 19, 19, RED, None)
    i.outline()
    i.ellipse(5, 15, 6, 16, None, WHITE)
    i.fill_rect(5, 15, 6, 16, WHITE)
    i.fill_rect(15, 15, 16, 16, WHITE)
    i.set(10, 7, BLACK)
    return i


def two_sheets():
    i = Icon()
    i.fill_rect(2, 1, 12, 14, PAPER)
    i.rect(2, 1, 12, 14, BLACK)
    i.fill_rect(8, 7, 19, 20, PAPER)
    i.rect(8, 7, 19, 20, BLACK)
    for y in (10, 13, 16):
        i.line(10, y, 17, y, LIGHT_BLUE)
    return i


def clipboard():
    i = Icon()
    i.fill_rect(2, 3, 17, 20, BROWN)
    i.rect(2, 3, 17, 20, BLACK)
    i.fill_rect(6, 1, 13, 5, LIGHT_GREY)
    i.rect(6, 1, 13, 5, BLACK)
    i.fill_rect(9, 8, 20, 21, PAPER)
    i.rect(9, 8, 20, 21, BLACK)
    for y in (11, 14, 17):
        i.line(11, y, 18, y, LIGHT_BLUE)
    return i


STRIP2 = {1: mark_in_cell, 2: grid, 3: shaded_bead, 8: lambda: magnifier(10, False),
          9: lambda: magnifier(10, True), 10: lambda: magnifier(12, True),
          11: lambda: magnifier(14, True), 13: lambda: arrow(True), 14: lambda: arrow(False),
          15: scissors, 16: two_sheets, 17: clipboard}

MAGNIFIER_WIDTHS = {8: 10, 9: 10, 10: 12, 11: 14}


# ---- Files ----


def bmp_24(width, height, pixel):
    """A bottom-up 24-bit BMP file; pixel(x, y) gives (r, g, b)."""
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return header + info + data


def strip_file(rows, row_count, widths=None):
    images = {}
    for row, draw in rows.items():
        icon = draw()
        if widths and row in widths:
            assert icon.width_used() <= widths[row], (row, icon.width_used())
        images[row] = icon

    def pixel(x, y):
        row = y // CELL + 1
        column = x // CELL
        ix, iy = x % CELL - 1, y % CELL - 1
        icon = images.get(row)
        if icon is None or not (0 <= ix < IMAGE and 0 <= iy < IMAGE):
            return WHITE
        c = icon.px[iy][ix]
        if column == 0:
            return WHITE if c is None else c
        return WHITE if c is None else BLACK

    return bmp_24(2 * CELL, row_count * CELL, pixel)


BEADS = [(220, 60, 70), (60, 120, 210), (250, 200, 60), (70, 170, 100)]


def program_icon_pixels(size):
    """RGBA rows (top first) of the program icon at one size, drawn 4 x 4 supersampled."""
    sub = 4
    n = 3 if size < 32 else 4
    cell = size / n
    radius = cell * 0.46
    grid_colour = (205, 215, 230)
    background = (248, 248, 252)
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0]
            for sy in range(sub):
                for sx in range(sub):
                    px = x + (sx + 0.5) / sub
                    py = y + (sy + 0.5) / sub
                    r, c = int(py // cell), int(px // cell)
                    cx, cy = (c + 0.5) * cell, (r + 0.5) * cell
                    d = math.hypot(px - cx, py - cy)
                    bead = BEADS[(r * 2 + c + r // 2) % len(BEADS)]
                    if d <= radius - max(1.0, size / 32):
                        # A light from the top left.
                        shade = 1.0 - 0.35 * ((px - cx + py - cy) / (2 * radius) + 0.5)
                        hl = math.hypot(px - (cx - radius * 0.35), py - (cy - radius * 0.35))
                        colour = [min(255, v * shade + 40) for v in bead]
                        if hl < radius * 0.28:
                            colour = [255, 255, 255]
                    elif d <= radius:
                        colour = [v * 0.45 for v in bead]
                    elif px % cell < 1.0 or py % cell < 1.0:
                        colour = grid_colour
                    else:
                        colour = background
                    for k in range(3):
                        acc[k] += colour[k]
            row.append(tuple(int(round(v / (sub * sub))) for v in acc) + (255,))
        out.append(row)
    # A one-pixel frame so the icon keeps an edge on light window-manager bars.
    for i in range(size):
        for (x, y) in ((i, 0), (i, size - 1), (0, i), (size - 1, i)):
            out[y][x] = (150, 160, 180, 255)
    return out


def ico_file(sizes):
    images = []
    for size in sizes:
        rows = program_icon_pixels(size)
        xor = bytearray()
        for row in reversed(rows):
            for r, g, b, a in row:
                xor += bytes((b, g, r, a))
        mask_stride = ((size + 31) // 32) * 4
        and_mask = b"\0" * (mask_stride * size)
        info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
        images.append(info + bytes(xor) + and_mask)
    header = struct.pack("<HHH", 0, 1, len(sizes))
    offset = len(header) + 16 * len(sizes)
    entries = b""
    for size, image in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return header + entries + b"".join(images)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    files = {
        "20001.ico": ico_file([16, 32, 48]),
        "idb_bitmap1.bmp": strip_file(STRIP1, 27),
        "idb_bitmap2.bmp": strip_file(STRIP2, 17, MAGNIFIER_WIDTHS),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
