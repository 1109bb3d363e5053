#!/usr/bin/env python3
"""Writes the installation data beside the program: the medium mode file,
the answer-state file and answer keys of the problem page, the exponent
button pictures and the pointing-hand pointer.  Run from the repository
root; the files land in content/.  Data files are code page 932, CR LF."""
import glob
import os
import struct
import sys

from keyforms import AnswerKeyError, field_keys, read_source, text_of

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def write_lines(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))


def answer_keys():
    """The answer-state file and the key files of the problem page, from the
    answers listed in answer_keys.txt and the forms a student rightly writes."""
    source = read_source(os.path.join(os.path.dirname(os.path.abspath(__file__)), "answer_keys.txt"))
    if sorted(source) != list(range(1, 9)):
        raise AnswerKeyError(f"answer_keys.txt must list fields 1 to 8, it lists {sorted(source)}")
    keys = {field: field_keys(field, answers) for field, answers in source.items()}
    data = os.path.join(ROOT, "CDROM", "data")
    for old in glob.glob(os.path.join(data, "DA242_5_*.dat")):
        os.remove(old)
    states = []
    for field in range(1, 9):
        alternatives = keys[field]
        states.append(f'"",0,0,0,{len(alternatives)},False,False,False')
        for k, key in enumerate(alternatives, start=1):
            suffix = f"_{k}" if len(alternatives) != 1 else ""
            lines = [f"{ch},{kind},{'True' if exp else 'False'}" for ch, kind, exp in key]
            write_lines(os.path.join(data, f"DA242_5_{field}{suffix}.dat"), lines)
        print(f"field {field}: " + "; ".join(text_of(key) for key in alternatives))
    write_lines(os.path.join(data, "DK242_5.dat"), states)
    # Every field is marked by mathematics: equal to its first key and
    # written in that key's form (a key's listed forms are right as well).
    write_lines(os.path.join(data, "DR242_5.dat"), ["form"] * 8)


def bmp(path, width, height, pixel):
    """24-bit bitmap; pixel(x, y) -> (r, g, b), y from the top."""
    row = (width * 3 + 3) & ~3
    body = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        body += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + body)


def exponent_pictures():
    """A base box and a small raised box; the raised box is lit in the
    exponent position.  Each also at twice the size (name@2x), the same
    picture for screens of double density."""
    w, h = 40, 20

    def picture(lit):
        def pixel(x, y):
            grey = (192, 192, 192)
            in_base = 6 <= x <= 21 and 6 <= y <= 18
            base_edge = in_base and (x in (6, 21) or y in (6, 18))
            in_exp = 24 <= x <= 33 and 1 <= y <= 9
            exp_edge = in_exp and (x in (24, 33) or y in (1, 9))
            if base_edge or exp_edge:
                return (0, 0, 0)
            if in_exp:
                return (255, 64, 64) if lit else (255, 255, 255)
            if in_base:
                return (255, 255, 255) if lit else (255, 255, 128)
            return grey
        return pixel

    def doubled(pixel):
        return lambda x, y: pixel(x // 2, y // 2)

    for name, lit in (("sisuu", False), ("sisuu2", True)):
        bmp(os.path.join(ROOT, name + ".bmp"), w, h, picture(lit))
        bmp(os.path.join(ROOT, name + "@2x.bmp"), 2 * w, 2 * h, doubled(picture(lit)))


HAND = [
    "......XX........................",
    ".....X..X.......................",
    ".....X..X.......................",
    ".....X..X.......................",
    ".....X..X.......................",
    ".....X..XXX.....................",
    ".....X..X..XXX..................",
    ".....X..X..X..XX................",
    ".XX..X..X..X..X.X...............",
    ".X.X.X........X..X..............",
    ".X..XX...........X..............",
    "..X..X...........X..............",
    "...X.............X..............",
    "...X.............X..............",
    "....X...........X...............",
    "....X...........X...............",
    ".....X.........X................",
    ".....X.........X................",
    ".....XXXXXXXXXXX................",
]


def pointer(scale=1, name="H_point.cur"):
    """A 32 x 32 two-colour pointing hand, hot spot at the finger tip; at
    scale 2 the same hand 64 x 64 for screens of double density."""
    size = 32 * scale
    hand = [("".join(c * scale for c in row) + "\n") * scale for row in HAND]
    hand = "".join(hand).splitlines()
    rows = hand + ["." * size] * (size - len(hand))
    # Inside of the outline is white: fill between the outline on each row.
    xor_rows, and_rows = [], []
    for y in range(size):
        line = rows[y]
        xs = [x for x, c in enumerate(line) if c == "X"]
        lo, hi = (min(xs), max(xs)) if xs else (1, 0)
        xor_bits, and_bits = [], []
        for x in range(size):
            inside = lo <= x <= hi
            if line[x] == "X":
                xor_bits.append(0)  # black
                and_bits.append(0)
            elif inside:
                xor_bits.append(1)  # white
                and_bits.append(0)
            else:
                xor_bits.append(0)
                and_bits.append(1)  # transparent
        xor_rows.append(xor_bits)
        and_rows.append(and_bits)

    def pack(rows_):
        out = bytearray()
        for y in range(size - 1, -1, -1):
            bits = rows_[y]
            for i in range(0, size, 8):
                byte = 0
                for b in bits[i:i + 8]:
                    byte = (byte << 1) | b
                out.append(byte)
        return bytes(out)

    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + pack(xor_rows) + pack(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, 7 * scale, 0, len(image), 6 + 16)
    with open(os.path.join(ROOT, name), "wb") as f:
        f.write(directory + entry + image)


def main():
    write_lines(os.path.join(ROOT, "data", "CDFD.dat"), ['"No","No"'])
    try:
        answer_keys()  # every field's keys are made before any key file is touched
    except AnswerKeyError as e:
        sys.exit(f"make_content.py: {e}")
    exponent_pictures()
    pointer()
    pointer(2, "H_point@2x.cur")


if __name__ == "__main__":
    main()
