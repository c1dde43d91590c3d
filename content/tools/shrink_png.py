#!/usr/bin/env python3
"""Re-encodes PNG files in place with the strongest zlib setting and a
per-row filter choice, usually a good deal smaller than a quick writer's.

    python3 content/tools/shrink_png.py docs/pictures/*.png

Standard library only; 8-bit RGB and RGBA without interlacing.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    i, idat, header = 8, b"", None
    while i < len(data):
        n = struct.unpack(">I", data[i:i + 4])[0]
        tag, body = data[i + 4:i + 8], data[i + 8:i + 8 + n]
        if tag == b"IHDR":
            header = body
        elif tag == b"IDAT":
            idat += body
        i += 12 + n
    w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    assert depth == 8 and colour in (2, 6) and interlace == 0, f"{path}: unsupported PNG layout"
    bpp = 4 if colour == 6 else 3
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for r in range(h):
        kind = raw[r * (stride + 1)]
        line = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for k in range(stride):
            a = line[k - bpp] if k >= bpp else 0
            b = prev[k]
            c = prev[k - bpp] if k >= bpp else 0
            if kind == 1:
                line[k] = (line[k] + a) & 255
            elif kind == 2:
                line[k] = (line[k] + b) & 255
            elif kind == 3:
                line[k] = (line[k] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[k] = (line[k] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, colour, bpp, rows


def write_png(path, w, h, colour, bpp, rows):
    out, prev = bytearray(), bytes(w * bpp)
    for line in rows:
        # Filter each row with Paeth or Up, whichever leaves smaller residuals.
        up = bytes((line[k] - prev[k]) & 255 for k in range(len(line)))
        paeth = bytearray(len(line))
        for k in range(len(line)):
            a = line[k - bpp] if k >= bpp else 0
            b = prev[k]
            c = prev[k - bpp] if k >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            paeth[k] = (line[k] - (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255

        def cost(buf):
            return sum(v if v < 128 else 256 - v for v in buf)

        kind, body = (2, up) if cost(up) <= cost(paeth) else (4, bytes(paeth))
        out += bytes([kind]) + body
        prev = line

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(out), 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def drop_alpha(w, h, colour, bpp, rows):
    if colour != 6 or any(row[k] != 255 for row in rows for k in range(3, len(row), 4)):
        return w, h, colour, bpp, rows
    return w, h, 2, 3, [bytes(b for k, b in enumerate(row) if k % 4 != 3) for row in rows]


if __name__ == "__main__":
    for path in sys.argv[1:]:
        before = len(open(path, "rb").read())
        write_png(path, *drop_alpha(*read_png(path)))
        print(f"{path}: {before} -> {len(open(path, 'rb').read())} bytes")
