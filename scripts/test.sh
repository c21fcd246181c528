#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest: the core and
# command-line tests, the same under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --test
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMRASK_SANITIZED_SUITE=ON
cmake --build build/test -j "$(nproc)"
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
