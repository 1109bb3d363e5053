#!/usr/bin/env python3
"""Writes the explanation documents and their index from
tools/explanations/source.txt: RTF in code page 932 with \\'hh escapes, the
way the Japanese word processors write it, link words in dark red
(128, 0, 0), fractions as EQ fields (\\f(numerator,denominator)) and
superscripts and subscripts as \\super and \\sub; and data/KwoData2.dat,
the index of document keys."""
import os
import re
import struct
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")
PLACES = {"program": ["Kwofile"], "cd": [os.path.join("CDROM", "KWOFILE")],
          "both": ["Kwofile", os.path.join("CDROM", "KWOFILE")]}


def rtf_text(text):
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ord(ch) < 0x80:
            out.append(ch)
        else:
            try:
                out.append("".join(f"\\'{b:02x}" for b in ch.encode("cp932")))
            except UnicodeEncodeError:
                out.append(f"\\u{ord(ch) if ord(ch) < 32768 else ord(ch) - 65536}?")
    return "".join(out)


SIMPLE = re.compile(r"^[-－]?([0-9０-９]+|[A-Za-zＡ-Ｚａ-ｚ])$")


def linear(part):
    """A fraction's part as it reads on one line: in parentheses unless it
    is one number or one letter."""
    return part if SIMPLE.match(part) else "(" + part + ")"


def fraction(numerator, denominator):
    """A stacked fraction as word processors write it: an EQ field, its
    result the fraction on one line for readers that cannot draw it."""
    for part in (numerator, denominator):
        if any(c in part for c in ",()\\"):
            raise SystemExit(f"a fraction's part may not hold , ( ) or \\: {part}")
    return (r"{\field{\*\fldinst {EQ \\f(" + rtf_text(numerator) + "," + rtf_text(denominator) + r")}}"
            r"{\fldrslt {" + rtf_text(linear(numerator) + "/" + linear(denominator)) + "}}}")


MARKUP = re.compile(r"(\[\[[^\]]+\]\]|\{[^{}|]*\|[^{}|]*\}|\^\{[^{}]*\}|_\{[^{}]*\})")


def paragraph(text):
    out = []
    for part in MARKUP.split(text):
        if part.startswith("[["):
            out.append(r"\cf2 " + rtf_text(part[2:-2]) + r"\cf1 ")
        elif part.startswith("{"):
            out.append(fraction(*part[1:-1].split("|")))
        elif part.startswith("^{"):
            out.append(r"{\super " + rtf_text(part[2:-1]) + "}")
        elif part.startswith("_{"):
            out.append(r"{\sub " + rtf_text(part[2:-1]) + "}")
        else:
            out.append(rtf_text(part))
    return "".join(out)


# ---- figures: drawn from exact coordinates as a Windows metafile ----

UNIT = 40          # metafile units per coordinate unit
UNIT_TWIPS = 454   # drawn size of one coordinate unit (8 mm)
MARGIN = Fraction(3, 5)  # coordinate units around the plotted range
COLOURS = {"black": (0, 0, 0), "red": (220, 0, 0), "blue": (0, 0, 230), "green": (0, 140, 0),
           "grey": (200, 200, 200)}


PLACES_OF_LABELS = ("NE", "SE", "NW", "SW", "E", "W")  # where a label stands from its point


def number(text):
    return Fraction(text)


class Metafile:
    """The records of a metafile; every pen, brush and font is made once, in
    order, so its object number is its place in the list."""

    def __init__(self, width, height):
        self.records = []
        self.objects = {}
        self.record(0x0103, [8])                  # SETMAPMODE anisotropic
        self.record(0x020B, [0, 0])               # SETWINDOWORG y, x
        self.record(0x020C, [height, width])      # SETWINDOWEXT y, x
        self.record(0x0102, [1])                  # SETBKMODE transparent

    def record(self, function, params):
        self.records.append((function, [p & 0xFFFF for p in params]))

    def select(self, key, function, params):
        if key not in self.objects:
            self.objects[key] = len(self.objects)
            self.record(function, params)
        self.record(0x012D, [self.objects[key]])  # SELECTOBJECT

    def pen(self, colour, width):
        r, g, b = COLOURS[colour]
        self.select(("pen", colour, width), 0x02FA, [0, width, 0, r | g << 8, b])

    def brush(self, colour):
        r, g, b = COLOURS[colour]
        self.select(("brush", colour), 0x02FC, [0, r | g << 8, b, 0])

    def font(self, height, italic=False):
        face = b"Times New Roman".ljust(32, b"\0")
        params = [-height, 0, 0, 0, 400, 1 if italic else 0, 0, 0, 0]
        params += [face[i] | face[i + 1] << 8 for i in range(0, 32, 2)]
        self.select(("font", height, italic), 0x02FB, params)

    def line(self, x1, y1, x2, y2):
        self.record(0x0214, [y1, x1])  # MOVETO y, x
        self.record(0x0213, [y2, x2])  # LINETO y, x

    def text(self, x, y, text, colour):
        r, g, b = COLOURS[colour]
        self.record(0x0209, [r | g << 8, b])  # SETTEXTCOLOR
        data = text.encode("ascii")
        padded = data + b"\0" * (len(data) % 2)
        self.record(0x0521, [len(data)] + [padded[i] | padded[i + 1] << 8 for i in range(0, len(padded), 2)]
                    + [y, x])

    def bytes(self):
        body = b""
        largest = 3
        for function, params in self.records + [(0, [])]:
            words = 3 + len(params)
            largest = max(largest, words)
            body += struct.pack("<IH", words, function) + b"".join(struct.pack("<H", p) for p in params)
        total = 9 + len(body) // 2
        header = struct.pack("<HHHIHIH", 1, 9, 0x0300, total, len(self.objects), largest, 0)
        return header + body


def clip(x1, y1, x2, y2, xmin, xmax, ymin, ymax):
    """The part inside the frame of the whole line through two points."""
    if x1 == x2:
        return (x1, ymin, x1, ymax)
    slope = (y2 - y1) / (x2 - x1)
    ends = []
    for x in (xmin, xmax):
        ends.append((x, y1 + slope * (x - x1)))
    if slope != 0:
        for y in (ymin, ymax):
            ends.append((x1 + (y - y1) / slope, y))
    inside = sorted({(x, y) for x, y in ends if xmin <= x <= xmax and ymin <= y <= ymax})
    (ax, ay), (bx, by) = inside[0], inside[-1]
    return (ax, ay, bx, by)


def figure(lines):
    """A figure from its "@" lines: @figure xmin xmax ymin ymax (axes and a
    unit grid), @line x1 y1 x2 y2 colour (the whole line through two
    points), @segment x1 y1 x2 y2 colour, @point x y colour label, @text x y
    colour label.  A label may begin with NE, SE, NW, SW, E or W, where it
    stands from its point (NE when not given).  Numbers may be fractions (3/2)."""
    head = lines[0].split()
    if head[0] != "@figure":
        raise SystemExit(f"a figure begins with @figure: {lines[0]}")
    xmin, xmax, ymin, ymax = (number(v) for v in head[1:5])
    left, top = xmin - MARGIN, ymax + MARGIN
    width = int((xmax - xmin + 2 * MARGIN) * UNIT)
    height = int((ymax - ymin + 2 * MARGIN) * UNIT)

    def at(x, y):
        return round((x - left) * UNIT), round((top - y) * UNIT)

    m = Metafile(width, height)
    m.pen("grey", 1)
    for x in range(int(xmin), int(xmax) + 1):
        m.line(*at(x, ymin), *at(x, ymax))
    for y in range(int(ymin), int(ymax) + 1):
        m.line(*at(xmin, y), *at(xmax, y))
    m.pen("black", 2)
    m.line(*at(xmin, 0), *at(xmax, 0))
    m.line(*at(0, ymin), *at(0, ymax))
    m.font(20)
    m.text(*at(xmax + Fraction(3, 20), Fraction(1, 4)), "x", "black")
    m.text(*at(Fraction(3, 20), ymax + Fraction(11, 20)), "y", "black")
    m.text(*at(Fraction(-2, 5), Fraction(-1, 10)), "O", "black")
    m.font(16)
    for x in range(int(xmin), int(xmax) + 1):
        if x != 0:
            m.text(*at(x - Fraction(1, 8), Fraction(-1, 10)), str(x), "black")
    for y in range(int(ymin), int(ymax) + 1):
        if y != 0:
            m.text(*at(Fraction(-9, 20), y + Fraction(1, 5)), str(y), "black")
    for raw in lines[1:]:
        kind, *args = raw.split()
        if kind in ("@line", "@segment"):
            x1, y1, x2, y2 = (number(v) for v in args[:4])
            if kind == "@line":
                x1, y1, x2, y2 = clip(x1, y1, x2, y2, xmin, xmax, ymin, ymax)
            m.pen(args[4], 3)
            m.line(*at(x1, y1), *at(x2, y2))
        elif kind in ("@point", "@text"):
            x, y = number(args[0]), number(args[1])
            if kind == "@point":
                m.pen(args[2], 1)
                m.brush(args[2])
                px, py = at(x, y)
                m.record(0x0418, [py + 4, px + 4, py - 4, px - 4])  # ELLIPSE bottom, right, top, left
            words = args[3:]
            place = words.pop(0) if words and words[0] in PLACES_OF_LABELS else "NE"
            label = " ".join(words)
            wide = Fraction(len(label) * 11, 40)  # the label's width at this size, about
            side = Fraction(3, 20) if len(place) == 2 else Fraction(3, 10)
            dx = side if place.endswith("E") else -side - wide
            dy = {"N": Fraction(11, 20), "S": Fraction(-1, 10)}.get(place[0], Fraction(1, 5))
            m.font(18)
            m.text(*at(x + dx, y + dy), label, args[2])
        else:
            raise SystemExit(f"unknown figure line: {raw}")
    data = m.bytes()
    units_w = float(xmax - xmin + 2 * MARGIN)
    units_h = float(ymax - ymin + 2 * MARGIN)
    return (r"\pard\sa120\qc{\pict\wmetafile8\picw%d\pich%d\picwgoal%d\pichgoal%d " % (
        round(units_w * UNIT_TWIPS * 2540 / 1440), round(units_h * UNIT_TWIPS * 2540 / 1440),
        round(units_w * UNIT_TWIPS), round(units_h * UNIT_TWIPS)) + data.hex() + "}\\par\r\n")


def document(title, paragraphs):
    head = (r"{\rtf1\ansi\ansicpg932\deff0\deflang1033\deflangfe1041"
            r"{\fonttbl{\f0\fnil\fcharset128 " + rtf_text("ＭＳ 明朝") + r";}"
            r"{\f1\fnil\fcharset128 " + rtf_text("ＭＳ ゴシック") + r";}}" "\r\n"
            r"{\colortbl ;\red0\green0\blue0;\red128\green0\blue0;\red0\green0\blue255;}" "\r\n"
            r"{\*\generator make_explanations;}\viewkind4\uc1" "\r\n")
    body = [r"\pard\sa120\qc\f1\fs32\b\cf3 " + rtf_text(title) + r"\b0\par" "\r\n"]
    for p in paragraphs:
        if p[0].startswith("@"):
            body.append(figure(p))
            continue
        lines = [paragraph(line) for line in p]
        body.append(r"\pard\sa120\ql\f0\fs24\cf1 " + r"\line ".join(lines) + r"\par" "\r\n")
    return (head + "".join(body) + "}\r\n").encode("ascii")


def parse(source):
    docs = []
    current = None
    for raw in source.splitlines():
        if raw.startswith("#"):
            continue
        if raw.startswith("==="):
            key, name, place = [s.strip() for s in raw[3:].split("|")]
            current = {"key": key, "file": name, "place": place, "title": None, "paras": [[]]}
            docs.append(current)
            continue
        if current is None:
            continue
        if current["title"] is None:
            if raw.strip():
                current["title"] = raw.strip()
            continue
        if raw.strip():
            current["paras"][-1].append(raw)
        elif current["paras"][-1]:
            current["paras"].append([])
    for d in docs:
        d["paras"] = [p for p in d["paras"] if p]
    return docs


def main():
    with open(os.path.join(HERE, "explanations", "source.txt"), encoding="utf-8") as f:
        docs = parse(f.read())
    index = []
    for d in docs:
        data = document(d["title"], d["paras"])
        for folder in PLACES[d["place"]]:
            target = os.path.join(CONTENT, folder)
            os.makedirs(target, exist_ok=True)
            with open(os.path.join(target, d["file"]), "wb") as out:
                out.write(data)
        index.append(f'"{d["key"]}","{d["file"]}"')
    with open(os.path.join(CONTENT, "data", "KwoData2.dat"), "wb") as out:
        out.write("".join(line + "\r\n" for line in index).encode("cp932"))


if __name__ == "__main__":
    main()
