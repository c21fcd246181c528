#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test
# through ctest (tests/CMakeLists.txt lists them): the core, export, command-line and plain-logic
# tests, the desktop program's window tests and its screenshot under Xvfb, the Debian package,
# the layer and format checks, and the core and command-line tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer with a fixed fuzz run, and the core tests and
# the benchmarks built once more on the plain code and without Hyperscan.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --test
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMRASK_SANITIZED_SUITE=ON -DLUMRASK_PLAIN_SUITE=ON \
    -DLUMRASK_WERROR=ON
cmake --build build/test -j "$(nproc)"
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
