#!/usr/bin/env bash
# Builds the RTF reader with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, then fuzzes it for a short while from the
# bundled documents.  Usage: run_fuzz.sh SOURCE_DIR WORK_DIR [SECONDS]
set -euo pipefail
src=$1
work=$2
seconds=${3:-20}
mkdir -p "$work/corpus"
cp "$src"/content/Kwofile/*.rtf "$src"/tests/fuzz/seeds/*.rtf "$work/corpus/" 2>/dev/null || true
flags=$(pkg-config --cflags Qt6Gui)
libs=$(pkg-config --libs Qt6Gui)
# Metafiles go through libwmf when it is installed, as in the program.
if pkg-config --exists libwmf; then
  flags="$flags -DKWO_HAVE_LIBWMF $(pkg-config --cflags libwmf)"
  libs="$libs $(pkg-config --libs libwmf)"
fi
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  $flags -I"$src/platform" \
  "$src/tests/fuzz/fuzz_rtf.cpp" "$src/platform/rtftokenizer.cpp" "$src/platform/rtfreader.cpp" \
  "$src/platform/rtfpictures.cpp" "$src/platform/codepage.cpp" \
  $libs -o "$work/fuzz_rtf"
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
"$work/fuzz_rtf" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$work/" "$work/corpus" 2>"$work/fuzz.log" || { tail -40 "$work/fuzz.log"; exit 1; }
tail -2 "$work/fuzz.log"
