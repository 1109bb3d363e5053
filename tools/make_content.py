#!/usr/bin/env python3
"""Writes the installation data beside the program: the medium mode file,
the answer-state file and answer keys of the problem page, the exponent
button pictures and the pointing-hand pointer.  Run from the repository
root; the files land in content/.  Data files are code page 932, CR LF."""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def write_lines(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))


N, D, U = "futuu", "bunbo", "bunsi"  # normal, denominator, numerator


def cells(*entries):
    """('x', N), ('2', N, True) ... -> key lines."""
    out = []
    for s in entries:
        ch, kind = s[0], s[1]
        exp = len(s) > 2 and s[2]
        out.append(f"{ch},{kind},{'True' if exp else 'False'}")
    return out


def normal(text):
    return [(c, N) for c in text]


# The correct answers of the eight fields, each with the written forms a
# teacher accepts as the same answer.  A fraction is stored denominator first.
KEYS = {
    1: [normal("-") + [("2", D), ("3", U)] + normal("x+3"),   # y = -3/2 x + 3
        normal("-1.5x+3")],
    2: [normal("0")],                                          # m = 0
    3: [normal("1")],                                          # 1 <= b
    4: [normal("7")],                                          # b <= 7
    5: [normal("x+1")],                                        # (a) y = x + 1
    6: [normal("-") + [("3", D), ("5", U)] + normal("x+5")],  # (b) y = -5/3 x + 5
    7: [[("2", D), ("3", U)], normal("1.5")],                  # P x = 3/2
    8: [[("2", D), ("5", U)], normal("2.5")],                  # P y = 5/2
}


def answer_keys():
    data = os.path.join(ROOT, "CDROM", "data")
    states = []
    for field in range(1, 9):
        alternatives = KEYS[field]
        states.append(f'"",0,0,0,{len(alternatives)},False,False,False')
        for k, key in enumerate(alternatives, start=1):
            suffix = f"_{k}" if len(alternatives) != 1 else ""
            write_lines(os.path.join(data, f"DA242_5_{field}{suffix}.dat"), cells(*key))
    write_lines(os.path.join(data, "DK242_5.dat"), states)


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
    exponent position."""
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

    bmp(os.path.join(ROOT, "sisuu.bmp"), w, h, picture(False))
    bmp(os.path.join(ROOT, "sisuu2.bmp"), w, h, picture(True))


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


def pointer():
    """A 32 x 32 two-colour pointing hand, hot spot at the finger tip."""
    size = 32
    rows = HAND + ["." * 32] * (size - len(HAND))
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
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, 7, 0, len(image), 6 + 16)
    with open(os.path.join(ROOT, "H_point.cur"), "wb") as f:
        f.write(directory + entry + image)


def main():
    write_lines(os.path.join(ROOT, "data", "CDFD.dat"), ['"No","No"'])
    answer_keys()
    exponent_pictures()
    pointer()


if __name__ == "__main__":
    main()
