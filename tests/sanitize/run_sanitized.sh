#!/usr/bin/env bash
# Builds the unit and window tests a second time with the standard
# library's assertions (every container index checked), Qt's assertions,
# and the address and undefined-behaviour sanitizers, then runs them.
# Only the test programs are built.  Usage: run_sanitized.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1
work=$2
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
flags="-O1 -g -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS -fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKWO_SANITIZED=ON -DKWO_BUILD_BENCH=OFF -DKWO_WERROR=OFF \
  "${launcher[@]}" -DCMAKE_CXX_FLAGS_DEBUG="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >"$work.configure.log" 2>&1 ||
  { cat "$work.configure.log"; exit 1; }
# Every test program the build declares (the 1366x768 runs reuse tst_windows),
# and the child process the session test starts.
mapfile -t targets < <(ctest --test-dir "$work" -N -R '^tst_' | awk '$1 == "Test" && $2 ~ /^#/ {print $3}' | grep -v 1366x768)
targets+=(session_child)
cmake --build "$work" --parallel 2 --target "${targets[@]}" content >"$work.build.log" 2>&1 ||
  { tail -60 "$work.build.log"; exit 1; }
# Qt keeps some objects for the whole process: leaks are not looked for.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$work" -R '^tst_' --output-on-failure --parallel 2
