"""Figures of the explanation documents (tools/make_explanations.py): every
line and point lands exactly where its coordinates say in the metafile, and
the bundled documents match their source."""
import os
import re
import struct
import sys
import unittest
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
import make_explanations as mk  # noqa: E402


def records(rtf):
    """The records (function, parameters) of the first metafile in RTF."""
    data = bytes.fromhex(re.search(r"\\pichgoal\d+ ([0-9a-f]+)\}", rtf).group(1))
    out, pos = [], 18
    while pos < len(data):
        words, function = struct.unpack_from("<IH", data, pos)
        params = [struct.unpack_from("<h", data, pos + 6 + 2 * i)[0] for i in range(words - 3)]
        out.append((function, params))
        pos += 2 * words
    return out


def strokes(rtf):
    """Every MOVETO-LINETO pair drawn after the grid and axes, as (x1, y1, x2, y2)."""
    recs = records(rtf)
    pairs = [(a[1], b[1]) for a, b in zip(recs, recs[1:]) if a[0] == 0x0214 and b[0] == 0x0213]
    return [(m[1], m[0], l[1], l[0]) for m, l in pairs]


class Figures(unittest.TestCase):
    def to_units(self, frame, x, y):
        xmin, ymax = Fraction(frame[0]), Fraction(frame[3])
        return ((x - xmin + mk.MARGIN) * mk.UNIT, (ymax + mk.MARGIN - y) * mk.UNIT)

    def test_lines_and_segments_lie_on_their_coordinates(self):
        frame = ("-1", "5", "-1", "8")
        cases = [
            ("@line 2 3 0 7 red", lambda x: -2 * x + 7, None),     # falling: clipped by the top and bottom
            ("@line 2 3 0 1 blue", lambda x: x + 1, None),         # rising: clipped by the left and right
            ("@line 3/2 5/2 0 5 red", lambda x: Fraction(-5, 3) * x + 5, None),
            ("@segment 0 3 2 0 red", lambda x: Fraction(-3, 2) * x + 3, ((0, 3), (2, 0))),
        ]
        for drawn, f, ends in cases:
            with self.subTest(drawn):
                rtf = mk.figure(["@figure " + " ".join(frame), drawn])
                x1, y1, x2, y2 = strokes(rtf)[-1]
                for ux, uy in ((x1, y1), (x2, y2)):
                    x = Fraction(ux) / mk.UNIT + Fraction(frame[0]) - mk.MARGIN
                    y = Fraction(frame[3]) + mk.MARGIN - Fraction(uy) / mk.UNIT
                    self.assertLessEqual(abs(f(x) - y) * mk.UNIT, 2, (drawn, x, y))  # within rounding
                    self.assertTrue(-1 <= x <= 5 and -1 <= y <= 8)
                if ends:
                    self.assertEqual({(x1, y1), (x2, y2)},
                                     {tuple(round(v) for v in self.to_units(frame, *e)) for e in ends})
                else:  # a whole line reaches the frame at both ends
                    self.assertGreater(abs(x2 - x1) + abs(y2 - y1), 4 * mk.UNIT)

    def test_point_is_centred_on_its_coordinates(self):
        rtf = mk.figure(["@figure -1 4 -1 6", "@point 3/2 5/2 black W P"])
        bottom, right, top, left = next(p for f, p in records(rtf) if f == 0x0418)
        self.assertEqual(((left + right) / 2, (top + bottom) / 2), self.to_units(("-1", "4", "-1", "6"), 1.5, 2.5))

    def test_bundled_documents_match_the_source(self):
        with open(os.path.join(HERE, "..", "tools", "explanations", "source.txt"), encoding="utf-8") as f:
            docs = mk.parse(f.read())
        for d in docs:
            if not d["key"].startswith("F242"):
                continue
            with open(os.path.join(HERE, "..", "content", "Kwofile", d["file"]), "rb") as f:
                self.assertEqual(f.read(), mk.document(d["title"], d["paras"]), d["file"])


if __name__ == "__main__":
    unittest.main()
