#!/usr/bin/env python3
"""The fidelity corpus: the text the program reads from RTF files written by
real word processors, compared with the text LibreOffice reads from the same
file (kept beside it, made by remake.sh).

Usage: compare.py ICHIJI [FOLDER]; prints each file's similarity and fails
when any file falls below 98 %.  Whitespace does not count, pictures
("[図 W×H]") are dropped, and the superscript and subscript markers are
taken away around their text ("x^{2}" is "x2", as LibreOffice writes it).
LibreOffice's text leaves equation fields (EQ) out, which the program draws:
they are taken out of the copy of the file that the program reads here
(the explanation tests check the text the program gives them)."""
import difflib
import os
import re
import subprocess
import sys
import tempfile

THRESHOLD = 0.98
PICTURE = re.compile(r"\[図 \d+×\d+\]")
SCRIPT = re.compile(r"[\^_]\{([^{}]*)\}")


def normalised(text):
    text = PICTURE.sub("", text.replace("\ufeff", ""))
    while True:
        stripped = SCRIPT.sub(r"\1", text)
        if stripped == text:
            break
        text = stripped
    return "".join(text.split())


EQUATION = re.compile(rb"\\fldinst\s*(\{\s*)?EQ[\s\\]", re.IGNORECASE)


def group_end(data, start):
    """The index just past the group that opens at data[start]."""
    depth, i = 0, start
    while i < len(data):
        c = data[i:i + 1]
        if c == b"\\":
            i += 2
            continue
        if c == b"{":
            depth += 1
        elif c == b"}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return len(data)


def without_equations(data):
    """The RTF with every field whose instruction is an equation taken out."""
    out, i = bytearray(), 0
    while True:
        start = data.find(b"{\\field", i)
        if start < 0:
            return bytes(out + data[i:])
        end = group_end(data, start)
        out += data[i:start]
        if not EQUATION.search(data[start:end]):
            out += data[start:end]
        i = end


def similarity(ichiji, rtf):
    reference = os.path.splitext(rtf)[0] + ".txt"
    with open(reference, encoding="utf-8") as f:
        expected = normalised(f.read())
    with open(rtf, "rb") as f:
        data = without_equations(f.read())
    with tempfile.NamedTemporaryFile(suffix=".rtf") as copy:
        copy.write(data)
        copy.flush()
        run = subprocess.run([ichiji, "--print-text", copy.name], capture_output=True, timeout=60)
    if run.returncode != 0:
        raise RuntimeError(f"{rtf}: exit status {run.returncode}: {run.stderr.decode(errors='replace').strip()}")
    got = normalised(run.stdout.decode("utf-8"))
    return difflib.SequenceMatcher(None, got, expected, autojunk=False).ratio()


def main():
    ichiji = sys.argv[1]
    folder = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(os.path.abspath(__file__))
    files = sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".rtf"))
    if not files:
        print(f"no RTF files in {folder}")
        return 1
    failed = []
    for rtf in files:
        ratio = similarity(ichiji, rtf)
        print(f"{os.path.basename(rtf)}: {ratio * 100:.1f} %")
        if ratio < THRESHOLD:
            failed.append(os.path.basename(rtf))
    if failed:
        print(f"below {THRESHOLD * 100:.0f} %: {', '.join(failed)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
