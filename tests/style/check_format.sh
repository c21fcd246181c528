#!/usr/bin/env bash
# Checks that every C++ file git knows matches .clang-format: clang-format would change nothing.
#   check_format.sh SOURCE_DIR
set -euo pipefail
cd "$1"
format=$(command -v clang-format-14 || command -v clang-format)
git ls-files -z -- '*.cpp' '*.h' | xargs -0 "$format" --dry-run --Werror
echo "$(git ls-files -- '*.cpp' '*.h' | wc -l) files formatted as .clang-format says"
