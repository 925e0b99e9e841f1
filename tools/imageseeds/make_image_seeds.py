#!/usr/bin/env python3
"""Writes the seed files of the image_decode fuzz target: small PNG, JPEG, BMP, TGA and GIF files
encoded here from pictures drawn here, plus damaged copies that the decoder must refuse.
Usage: make_image_seeds.py OUTPUT_DIR"""
import math
import os
import struct
import sys
import zlib


def picture(w, h):
    """RGBA rows, top row first: a gradient with a disc, and one opaque black pixel (the colour key)."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            inside = (x - w / 2) ** 2 + (y - h / 2) ** 2 < (min(w, h) / 3) ** 2
            r, g, b = (255 * x // max(w - 1, 1), 255 * y // max(h - 1, 1), 200 if inside else 40)
            a = 128 if (x + y) % 5 == 0 else 255
            if x == 0 and y == 0:
                r, g, b, a = 0, 0, 0, 255
            row.append((r, g, b, a))
        rows.append(row)
    return rows


def png(w, h):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in picture(w, h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def png_header_only(w, h):
    body = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + body + struct.pack(">I", zlib.crc32(b"IHDR" + body)) +
            struct.pack(">I", 0) + b"IEND" + struct.pack(">I", zlib.crc32(b"IEND")))


def zigzag():
    order = []
    for s in range(15):
        cells = [(r, s - r) for r in range(max(0, s - 7), min(s, 7) + 1)]
        order += reversed(cells) if s % 2 == 0 else cells
    return order


def jpeg(w, h):
    """Baseline greyscale JPEG with Huffman tables made for the symbols it uses."""
    q = 8
    grey = [[(p[0] * 3 + p[1] * 6 + p[2]) // 10 for p in row] for row in picture(w, h)]
    order = zigzag()
    blocks = []
    for by in range(0, h, 8):
        for bx in range(0, w, 8):
            coefficients = []
            for (u, v) in order:  # u the row frequency, v the column frequency
                total = 0.0
                for y in range(8):
                    for x in range(8):
                        f = grey[min(by + y, h - 1)][min(bx + x, w - 1)] - 128
                        total += f * math.cos((2 * y + 1) * u * math.pi / 16) * math.cos((2 * x + 1) * v * math.pi / 16)
                cu = 1 / math.sqrt(2) if u == 0 else 1
                cv = 1 / math.sqrt(2) if v == 0 else 1
                coefficients.append(int(round(total * cu * cv / 4 / q)))
            blocks.append(coefficients)

    def category(value):
        return 0 if value == 0 else abs(value).bit_length()

    def value_bits(value, size):
        return value if value >= 0 else value + (1 << size) - 1

    # Symbols per block: (table, symbol, extra bits, extra size).
    stream, previous = [], 0
    for c in blocks:
        diff = c[0] - previous
        previous = c[0]
        size = category(diff)
        stream.append(("dc", size, value_bits(diff, size), size))
        run = 0
        last = max([k for k in range(1, 64) if c[k] != 0], default=0)
        for k in range(1, last + 1):
            if c[k] == 0:
                run += 1
                continue
            while run > 15:
                stream.append(("ac", 0xF0, 0, 0))
                run -= 16
            size = category(c[k])
            stream.append(("ac", (run << 4) | size, value_bits(c[k], size), size))
            run = 0
        if last < 63:
            stream.append(("ac", 0x00, 0, 0))

    tables = {}
    for kind in ("dc", "ac"):
        symbols = sorted({s for (t, s, _, _) in stream if t == kind})
        length = 1
        while len(symbols) + 1 > (1 << length):  # no code of all ones
            length += 1
        tables[kind] = (length, {s: i for i, s in enumerate(symbols)}, symbols)

    bits = []
    for (kind, symbol, extra, size) in stream:
        length, codes, _ = tables[kind]
        code = codes[symbol]
        bits += [(code >> (length - 1 - i)) & 1 for i in range(length)]
        bits += [(extra >> (size - 1 - i)) & 1 for i in range(size)]
    bits += [1] * (-len(bits) % 8)
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = int("".join(map(str, bits[i:i + 8])), 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)

    def segment(marker, body):
        return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body

    def dht(table_class, kind):
        length, _, symbols = tables[kind]
        counts = [0] * 16
        counts[length - 1] = len(symbols)
        return segment(0xC4, bytes([table_class << 4]) + bytes(counts) + bytes(symbols))

    return (b"\xFF\xD8" + segment(0xDB, bytes([0]) + bytes([q] * 64)) +
            segment(0xC0, struct.pack(">BHHB", 8, h, w, 1) + bytes([1, 0x11, 0])) +
            dht(0, "dc") + dht(1, "ac") + segment(0xDA, bytes([1, 1, 0x00, 0, 63, 0])) + bytes(data) + b"\xFF\xD9")


def bmp(w, h, bits=24, top_down=False, os2=False):
    rows = picture(w, h)
    if not top_down:
        rows = rows[::-1]
    palette = b""
    if bits == 8:
        colours = sorted({p[:3] for row in rows for p in row})
        palette = b"".join(bytes([b, g, r, 0]) for (r, g, b) in colours)
    pixels = bytearray()
    for row in rows:
        line = bytearray()
        for (r, g, b, a) in row:
            if bits == 8:
                line.append(sorted({p[:3] for rr in rows for p in rr}).index((r, g, b)))
            elif bits == 24:
                line += bytes([b, g, r])
            else:
                line += bytes([b, g, r, a])
        line += b"\0" * (-len(line) % 4)
        pixels += line
    if os2:
        info = struct.pack("<IHHHH", 12, w, h, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, w, -h if top_down else h, 1, bits, 0, len(pixels), 2835, 2835,
                           len(palette) // 4, 0)
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + bytes(pixels)


def tga(w, h, top_down=False, right_to_left=False, runs=False, depth=32):
    rows = picture(w, h)
    if not top_down:
        rows = rows[::-1]
    if right_to_left:
        rows = [row[::-1] for row in rows]
    pixels = [bytes([b, g, r, a]) if depth == 32 else bytes([b, g, r]) for row in rows for (r, g, b, a) in row]
    body = bytearray()
    i = 0
    while i < len(pixels):
        if not runs:
            body += pixels[i]
            i += 1
            continue
        run = 1
        while i + run < len(pixels) and pixels[i + run] == pixels[i] and run < 128:
            run += 1
        if run > 1:
            body += bytes([0x80 | (run - 1)]) + pixels[i]
            i += run
        else:
            literal = 1
            while i + literal < len(pixels) and literal < 128 and (i + literal + 1 >= len(pixels) or pixels[i + literal] != pixels[i + literal + 1]):
                literal += 1
            body += bytes([literal - 1]) + b"".join(pixels[i:i + literal])
            i += literal
    descriptor = (8 if depth == 32 else 0) | (0x20 if top_down else 0) | (0x10 if right_to_left else 0)
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10 if runs else 2, 0, 0, 0, 0, 0, w, h, depth, descriptor)
    return header + bytes(body)


def gif(w, h):
    """GIF87a with a four-colour table; every code is three bits, a clear code before every pair."""
    colours = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)]
    indices = [(x + y) % 4 for y in range(h) for x in range(w)]
    codes = []
    for i in range(0, len(indices), 2):
        codes += [4] + indices[i:i + 2]
    codes.append(5)
    value, count, data = 0, 0, bytearray()
    for code in codes:
        value |= code << count
        count += 3
        while count >= 8:
            data.append(value & 0xFF)
            value >>= 8
            count -= 8
    if count:
        data.append(value)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + bytes(data[i:i + 255]) for i in range(0, len(data), 255))
    return (b"GIF87a" + struct.pack("<HHBBB", w, h, 0x80 | 0x10 | 0x01, 0, 0) + bytes(c for rgb in colours for c in rgb) +
            b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0) + bytes([2]) + blocks + b"\x00\x3B")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    full_bmp = bmp(9, 5)
    rle = tga(8, 4, top_down=True, right_to_left=True, runs=True)
    int_min = bytearray(bmp(1, 1))
    int_min[22:26] = struct.pack("<I", 0x80000000)
    small_png = png(6, 4)
    idat_at = small_png.index(b"IDAT") - 4
    huge_idat = small_png[:idat_at] + struct.pack(">I", 0x3FFFFFFF) + small_png[idat_at + 4:]
    small_jpeg = jpeg(16, 16)
    dht_at = small_jpeg.index(b"\xFF\xC4")
    # 16 counts of 20 codes each: 320 codes in one table.
    big_table = b"\xFF\xC4" + struct.pack(">H", 2 + 17 + 320) + b"\x00" + bytes([20] * 16) + bytes(320)
    # Its AC table left out: the scan names a table never defined.
    ac_at = small_jpeg.index(b"\xFF\xC4", dht_at + 2)
    ac_length = struct.unpack(">H", small_jpeg[ac_at + 2:ac_at + 4])[0]
    no_ac_table = small_jpeg[:ac_at] + small_jpeg[ac_at + 2 + ac_length:]
    seeds = {
        "rgba.png": png(6, 4),
        "grey.jpg": jpeg(16, 16),
        "bottom_up_24.bmp": full_bmp,
        "top_down_32.bmp": bmp(3, 2, bits=32, top_down=True),
        "palette_8.bmp": bmp(4, 3, bits=8),
        "os2_header.bmp": bmp(2, 2, os2=True),
        "bottom_left.tga": tga(3, 2),
        "top_right_runs.tga": rle,
        "bottom_right_24.tga": tga(4, 3, right_to_left=True, depth=24),
        "four_colours.gif": gif(4, 4),
        "height_int_min.bmp": bytes(int_min),
        "truncated.bmp": full_bmp[:40],
        "runs_end_early.tga": rle[:-3],
        "claims_16000_square.png": png_header_only(16000, 16000),
        "idat_claims_a_gigabyte.png": huge_idat,
        "scan_without_its_table.jpg": no_ac_table,
        "huffman_table_of_320_codes.jpg": b"\xFF" + small_jpeg[:dht_at] + big_table + small_jpeg[dht_at:],
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


main()
