#!/usr/bin/env bash
# Builds the RTF reader and the data-file readers with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, then fuzzes each for a
# short while from the bundled files.  Usage: run_fuzz.sh SOURCE_DIR WORK_DIR [SECONDS]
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
  $flags -I"$src" \
  "$src/tests/fuzz/fuzz_rtf.cpp" "$src"/platform/rtf/{rtftokenizer,rtfreader,rtfpictures,rtfequation}.cpp \
  "$src/platform/codepage.cpp" \
  $libs -o "$work/fuzz_rtf"
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
"$work/fuzz_rtf" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$work/" "$work/corpus" 2>"$work/fuzz.log" || { tail -40 "$work/fuzz.log"; exit 1; }
tail -2 "$work/fuzz.log"

# The data-file readers, from the bundled answer states and keys.
mkdir -p "$work/corpus_records"
cp "$src"/content/CDROM/data/*.dat "$work/corpus_records/" 2>/dev/null || true
printf '5 0 3\r\n5 1 2147483647\r\n' >"$work/corpus_records/counters"
printf 'student=12\nfolder=/x/d12\nmode=NN\ntime=t\npid=1\nend\n' >"$work/corpus_records/owner"
core_flags=$(pkg-config --cflags Qt6Core)
core_libs=$(pkg-config --libs Qt6Core)
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  $core_flags -I"$src" \
  "$src/tests/fuzz/fuzz_records.cpp" \
  "$src"/platform/{codepage,freelist,textfile,fileops,drives,filelock}.cpp \
  "$src"/editor/{answereditor,layout,movement,deletion,caret,edithistory,expression,algebra}.cpp \
  "$src"/problems/{problems,records,marking}.cpp "$src"/storage/{layout,storage,worksession}.cpp \
  $core_libs -lgmpxx -lgmp -o "$work/fuzz_records"
"$work/fuzz_records" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$work/records-" "$work/corpus_records" 2>"$work/fuzz_records.log" || {
  tail -40 "$work/fuzz_records.log"
  exit 1
}
tail -2 "$work/fuzz_records.log"
