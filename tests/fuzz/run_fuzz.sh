#!/usr/bin/env bash
# Fuzzes the RTF reader and the data-file readers (libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer) for a short while each,
# from the bundled files.  Without FUZZ_RTF and FUZZ_RECORDS (fuzzers the
# build made) it first builds them from the sources with clang.
# Usage: run_fuzz.sh SOURCE_DIR WORK_DIR [SECONDS [FUZZ_RTF FUZZ_RECORDS]]
set -euo pipefail
src=$1
work=$2
seconds=${3:-20}
fuzz_rtf=${4:-$work/fuzz_rtf}
fuzz_records=${5:-$work/fuzz_records}
built=${4:+yes}
mkdir -p "$work/corpus"
cp "$src"/content/Kwofile/*.rtf "$src"/tests/fuzz/seeds/*.rtf "$work/corpus/" 2>/dev/null || true
flags=$(pkg-config --cflags Qt6Gui)
libs=$(pkg-config --libs Qt6Gui)
# Metafiles go through libwmf when it is installed, as in the program.
if pkg-config --exists libwmf; then
  flags="$flags -DKWO_HAVE_LIBWMF $(pkg-config --cflags libwmf)"
  libs="$libs $(pkg-config --libs libwmf)"
fi
core_flags=$(pkg-config --cflags Qt6Core)
core_libs=$(pkg-config --libs Qt6Core)
common="-std=c++20 -g1 -O1 -fPIC -fsanitize=address,undefined -fno-sanitize-recover=undefined -I$src"

# Builds one fuzzer: NAME QT_MODULES QT_FLAGS QT_LIBS SOURCES...  Qt's
# headers are read once (a precompiled header), the sources compiled two at
# a time.
build_fuzzer() {
  local name=$1 modules=$2 qt_flags=$3 qt_libs=$4
  shift 4
  local dir="$work/$name.obj"
  rm -rf "$dir"
  mkdir -p "$dir"
  for m in $modules; do printf '#include <%s/%s>\n' "$m" "$m"; done >"$dir/qt.hxx"
  # shellcheck disable=SC2086
  clang++ $common -fsanitize=fuzzer-no-link $qt_flags -x c++-header "$dir/qt.hxx" -o "$dir/qt.pch"
  export common qt_flags dir
  # shellcheck disable=SC2016
  printf '%s\n' "$@" | xargs -P 2 -I{} sh -c \
    'clang++ $common -fsanitize=fuzzer-no-link $qt_flags -include-pch "$dir/qt.pch" -c "$1" -o "$dir/$(echo "$1" | tr / _).o"' _ {}
  # shellcheck disable=SC2086
  clang++ $common -fsanitize=fuzzer "$dir"/*.o $qt_libs -o "$work/$name"
}

[ -n "$built" ] || build_fuzzer fuzz_rtf "QtCore QtGui" "$flags" "$libs" "$src/tests/fuzz/fuzz_rtf.cpp" \
  "$src"/platform/rtf/{rtftokenizer,rtfreader,rtfpictures,rtfequation}.cpp "$src/platform/codepage.cpp"
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
"$fuzz_rtf" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$work/" "$work/corpus" 2>"$work/fuzz.log" || { tail -40 "$work/fuzz.log"; exit 1; }
tail -2 "$work/fuzz.log"

# The data-file readers, from the bundled answer states and keys.
mkdir -p "$work/corpus_records"
cp "$src"/content/CDROM/data/*.dat "$work/corpus_records/" 2>/dev/null || true
printf '5 0 3\r\n5 1 2147483647\r\n' >"$work/corpus_records/counters"
printf 'student=12\nfolder=/x/d12\nmode=NN\ntime=t\npid=1\nend\n' >"$work/corpus_records/owner"
[ -n "$built" ] || build_fuzzer fuzz_records QtCore "$core_flags" "$core_libs -lgmpxx -lgmp" "$src/tests/fuzz/fuzz_records.cpp" \
  "$src"/platform/{codepage,freelist,textfile,fileops,drives,filelock}.cpp \
  "$src"/editor/{answereditor,layout,movement,deletion,caret,edithistory,expression,algebra}.cpp \
  "$src"/problems/{problems,records,marking}.cpp "$src"/storage/{layout,storage,worksession}.cpp
"$fuzz_records" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$work/records-" "$work/corpus_records" 2>"$work/fuzz_records.log" || {
  tail -40 "$work/fuzz_records.log"
  exit 1
}
tail -2 "$work/fuzz_records.log"
