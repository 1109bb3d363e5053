"""Answer keys written from expressions (tools/keyforms.py): the forms made
for an answer, the refusal of a field with too many, and the bundled key
files matching their source list."""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
import keyforms  # noqa: E402


def texts(field_answers):
    return [keyforms.text_of(k) for k in keyforms.field_keys(1, field_answers)]


class KeyForms(unittest.TestCase):
    def test_forms(self):
        cases = [
            (["-3/2x+3"], ["-[3/2]x+3", "[-3/2]x+3", "-1.5x+3", "3-[3/2]x", "3-1.5x"]),
            (["-5/3x+5"], ["-[5/3]x+5", "[-5/3]x+5", "5-[5/3]x"]),   # 5/3 has no ending decimal
            (["x+1"], ["x+1", "1+x"]),
            (["3/2"], ["[3/2]", "1.5"]),
            (["3/8"], ["[3/8]", "0.375"]),
            (["x^2-1"], ["x^2-1", "-1+x^2"]),
            (["(3/2, 5/2)"], ["([3/2],[5/2])", "([3/2],2.5)", "(1.5,[5/2])", "(1.5,2.5)"]),
            (["1<=b<=7"], ["1≦b≦7"]),
            (["x+1", "1+x", "2x"], ["x+1", "1+x", "2x"]),               # repeats listed once
            (["(x+1)/2"], ["[x+1/2]"]),                                  # the stack replaces the group
        ]
        for answers, expected in cases:
            with self.subTest(answers=answers):
                self.assertEqual(texts(answers), expected)

    def test_cells(self):
        self.assertEqual(keyforms.field_keys(1, ["-3/2x"])[1],
                         [("2", "bunbo", False), ("-", "bunsi", False), ("3", "bunsi", False),
                          ("x", "futuu", False)])
        self.assertEqual(keyforms.field_keys(1, ["x^2, 1"])[0],
                         [("x", "futuu", False), ("2", "futuu", True), ("|", "futuu", False),
                          ("1", "futuu", False)])

    def test_refusals(self):
        with self.assertRaisesRegex(keyforms.AnswerKeyError, r"field 1: 28 forms, a field holds at most 10"):
            keyforms.field_keys(1, ["-3/2x+1/2y+1"])
        with self.assertRaisesRegex(keyforms.AnswerKeyError, "at most 50"):
            keyforms.field_keys(1, ["x" * 51])
        for bad in ["2x+", "(x+1", "x$1", "1/(2/3)"]:
            with self.subTest(bad=bad), self.assertRaises(keyforms.AnswerKeyError):
                keyforms.field_keys(1, [bad])

    def test_bundled_keys_are_generated(self):
        """The committed key files are what make_content.py writes from answer_keys.txt."""
        source = keyforms.read_source(os.path.join(HERE, "..", "tools", "answer_keys.txt"))
        data = os.path.join(HERE, "..", "content", "CDROM", "data")
        with open(os.path.join(data, "DK242_5.dat"), encoding="cp932", newline="") as f:
            counts = [int(line.split(",")[4]) for line in f.read().split("\r\n") if line]
        for field, answers in sorted(source.items()):
            keys = keyforms.field_keys(field, answers)
            self.assertEqual(counts[field - 1], len(keys), f"field {field}")
            for k, key in enumerate(keys, start=1):
                suffix = f"_{k}" if len(keys) != 1 else ""
                with open(os.path.join(data, f"DA242_5_{field}{suffix}.dat"), encoding="cp932", newline="") as f:
                    lines = f.read().split("\r\n")
                self.assertEqual(lines[-1], "")
                self.assertEqual(lines[:-1], [f"{c},{p},{'True' if e else 'False'}" for c, p, e in key])


if __name__ == "__main__":
    unittest.main()
