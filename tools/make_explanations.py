#!/usr/bin/env python3
"""Writes the explanation documents and their index from
tools/explanations/source.txt: RTF in code page 932 with \\'hh escapes, the
way the Japanese word processors write it, link words in dark red
(128, 0, 0), fractions as EQ fields (\\f(numerator,denominator)) and
superscripts and subscripts as \\super and \\sub; and data/KwoData2.dat,
the index of document keys."""
import os
import re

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


def document(title, paragraphs):
    head = (r"{\rtf1\ansi\ansicpg932\deff0\deflang1033\deflangfe1041"
            r"{\fonttbl{\f0\fnil\fcharset128 " + rtf_text("ＭＳ 明朝") + r";}"
            r"{\f1\fnil\fcharset128 " + rtf_text("ＭＳ ゴシック") + r";}}" "\r\n"
            r"{\colortbl ;\red0\green0\blue0;\red128\green0\blue0;\red0\green0\blue255;}" "\r\n"
            r"{\*\generator make_explanations;}\viewkind4\uc1" "\r\n")
    body = [r"\pard\sa120\qc\f1\fs32\b\cf3 " + rtf_text(title) + r"\b0\par" "\r\n"]
    for p in paragraphs:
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
