#!/usr/bin/env python3
"""Reads the program's PNG screenshots for the window smoke test.

  png_probe.py size FILE                    -> "W H"
  png_probe.py mean FILE X0 Y0 X1 Y1        -> "R G B", the box's mean colour
  png_probe.py diff A B X0 Y0 X1 Y1         -> mean absolute channel difference

Boxes are in pixels from the top-left corner, X1 and Y1 excluded. Only what
the program writes is read: 8-bit RGB or RGBA, not interlaced.
"""
import struct
import sys
import zlib


def read_png(path, last_row=None):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, [], 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"{path}: unsupported PNG layout")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows_wanted = height if last_row is None else min(height, last_row)
    rows, prev = [], bytearray(stride)
    for y in range(rows_wanted):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        c = channels
        if kind == 1:
            for i in range(c, stride):
                line[i] = (line[i] + line[i - c]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - c] if i >= c else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - c] if i >= c else 0
                b = prev[i]
                d = prev[i - c] if i >= c else 0
                p = a + b - d
                pa, pb, pd = abs(p - a), abs(p - b), abs(p - d)
                line[i] = (line[i] + (a if pa <= pb and pa <= pd else b if pb <= pd else d)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def box_pixels(image, x0, y0, x1, y1):
    width, height, channels, rows = image
    for y in range(max(0, y0), min(height, y1)):
        row = rows[y]
        for x in range(max(0, x0), min(width, x1)):
            yield row[x * channels:x * channels + 3]


def main(argv):
    if len(argv) == 3 and argv[1] == "size":
        w, h, _, _ = read_png(argv[2], last_row=0)
        print(w, h)
    elif len(argv) == 7 and argv[1] == "mean":
        box = [int(v) for v in argv[3:7]]
        sums, n = [0, 0, 0], 0
        for px in box_pixels(read_png(argv[2], last_row=box[3]), *box):
            for i in range(3):
                sums[i] += px[i]
            n += 1
        print(*(round(s / max(n, 1)) for s in sums))
    elif len(argv) == 8 and argv[1] == "diff":
        box = [int(v) for v in argv[4:8]]
        a = list(box_pixels(read_png(argv[2], last_row=box[3]), *box))
        b = list(box_pixels(read_png(argv[3], last_row=box[3]), *box))
        if len(a) != len(b) or not a:
            sys.exit("the boxes differ in size or are empty")
        total = sum(abs(p - q) for pa, pb in zip(a, b) for p, q in zip(pa, pb))
        print(round(total / (3 * len(a)), 2))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
