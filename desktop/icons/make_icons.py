#!/usr/bin/env python3
"""Draws the Korrin logo and writes every icon file the desktop program ships.

Run from anywhere; writes beside this script: 32x32.png, 128x128.png, 128x128@2x.png, icon.ico,
icon.icns, and default-icon.rgba (the 32 x 32 window icon as raw RGBA, 4,096 bytes).
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = (0x25, 0x63, 0xEB)  # the interface's primary gradient
BOTTOM = (0x60, 0xA5, 0xFA)


def coverage(size, fx, fy):
    """How much of the logo covers the point (fx, fy) in 0..1 units: colour and alpha."""
    # Rounded square.
    r = 0.22
    dx = max(abs(fx - 0.5) - (0.5 - r) + 0.0, 0.0)
    dy = max(abs(fy - 0.5) - (0.5 - r) + 0.0, 0.0)
    if math.hypot(dx, dy) > r or abs(fx - 0.5) > 0.5 or abs(fy - 0.5) > 0.5:
        return None
    t = (fx + fy) / 2
    colour = tuple(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM))
    # A white "K": one stem and two arms.
    def seg(px, py, ax, ay, bx, by):
        vx, vy = bx - ax, by - ay
        u = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - (ax + u * vx), py - (ay + u * vy))
    w = 0.075
    d = min(seg(fx, fy, 0.34, 0.24, 0.34, 0.76), seg(fx, fy, 0.36, 0.52, 0.68, 0.24),
            seg(fx, fy, 0.45, 0.45, 0.70, 0.76))
    if d < w:
        return (255, 255, 255)
    return colour


def render(size):
    """Returns size*size RGBA pixels, 4x4 supersampled."""
    out = bytearray()
    n = 4
    for y in range(size):
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = coverage(size, (x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                    if c is not None:
                        acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2]; acc[3] += 1
            if acc[3]:
                out += bytes([acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3],
                              round(255 * acc[3] / (n * n))])
            else:
                out += b"\0\0\0\0"
    return bytes(out)


def png(size, rgba):
    rows = b"".join(b"\0" + rgba[y * size * 4:(y + 1) * size * 4] for y in range(size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def ico(images):
    """images: list of (size, png bytes), in directory order."""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return head + entries + blobs


def icns(images):
    """images: list of (type code, png bytes)."""
    body = b"".join(code + struct.pack(">I", 8 + len(data)) + data for code, data in images)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def main():
    pngs = {s: png(s, render(s)) for s in (16, 24, 32, 48, 64, 128, 256)}
    def write(name, data):
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
    write("32x32.png", pngs[32])
    write("128x128.png", pngs[128])
    write("128x128@2x.png", pngs[256])
    write("icon.ico", ico([(s, pngs[s]) for s in (32, 16, 24, 48, 64, 256)]))
    write("icon.icns", icns([(b"icp5", pngs[32]), (b"ic07", pngs[128]), (b"ic08", pngs[256])]))
    write("default-icon.rgba", render(32))


if __name__ == "__main__":
    main()
