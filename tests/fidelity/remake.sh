#!/usr/bin/env bash
# Remakes the fidelity corpus: RTF files written by real word processors and
# converters from the sources in src/, and beside each FILE.rtf the text
# LibreOffice reads from it (FILE.txt, UTF-8), against which the test
# compares the program's own reading.
#
# Only for remaking the files; the test run needs none of these programs.
# On Debian 12:
#   apt-get install --no-install-recommends libreoffice-writer-nogui abiword pandoc latex2rtf enscript
#
# Usage: tests/fidelity/remake.sh   (writes into tests/fidelity/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$here/src
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A profile of its own, so that a running office or a user's settings play no part.
office=(soffice --headless -env:UserInstallation=file://$work/profile)
templates=/usr/lib/libreoffice/share/template/common

to_rtf() {  # to_rtf INPUT FILTER OUTPUT_NAME
  "${office[@]}" --infilter="$2" --convert-to rtf --outdir "$work" "$1" >/dev/null 2>&1
  mv "$work/$(basename "${1%.*}").rtf" "$here/$3.rtf"
}

# LibreOffice Writer: a Japanese lesson with headings, a table (with empty
# cells), superscripts, subscripts and numbered and bulleted lists; plain
# Japanese text; and two of its own templates.
to_rtf "$src/lo_lesson.html" "HTML (StarWriter)" lo_lesson
to_rtf "$src/lo_plain.txt" "Text (encoded):UTF8,LF,,," lo_plain
cp "$templates/personal/CV.ott" "$work/lo_cv.ott"
cp "$templates/officorr/Modern_business_letter_serif.ott" "$work/lo_letter.ott"
for t in lo_cv lo_letter; do
  "${office[@]}" --convert-to rtf --outdir "$work" "$work/$t.ott" >/dev/null 2>&1
  mv "$work/$t.rtf" "$here/$t.rtf"
done

# AbiWord, from HTML.
abiword --to=rtf --to-name="$here/abiword_note.rtf" "$src/abiword_note.html"

# pandoc, from Markdown (a standalone document).
pandoc -s -f markdown -t rtf -o "$here/pandoc_slope.rtf" "$src/pandoc_slope.md"

# latex2rtf, from a small LaTeX file.
cp "$src/latex_area.tex" "$work/"
(cd "$work" && latex2rtf latex_area.tex >/dev/null 2>&1)
mv "$work/latex_area.rtf" "$here/latex_area.rtf"

# enscript, a plain-text listing as RTF.
enscript --quiet --language=rtf --output="$here/enscript_keys.rtf" "$src/enscript_keys.txt"

# The references: LibreOffice's own text of every RTF file.
for f in "$here"/*.rtf; do
  "${office[@]}" --convert-to "txt:Text (encoded):UTF8" --outdir "$work" "$f" >/dev/null 2>&1
  mv "$work/$(basename "${f%.rtf}").txt" "${f%.rtf}.txt"
done
ls -l "$here"/*.rtf "$here"/*.txt
