#!/usr/bin/env bash
# Fails when a C++ file of the tree is not as clang-format (with the tree's
# .clang-format) writes it.  Usage: check_format.sh [CLANG_FORMAT]
set -euo pipefail
cd "$(dirname "$0")/.."
format=${1:-clang-format}
git ls-files '*.cpp' '*.h' | xargs "$format" --dry-run -Werror
