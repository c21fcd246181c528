#!/usr/bin/env bash
# Installs what is missing, builds Lumrask for release and makes its Debian package in
# build/packages/. Install it with: sudo apt install ./build/packages/lumrask_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --package
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMRASK_BUILD_TESTS=OFF \
    -DLUMRASK_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)"
cpack -G DEB --config build/release/CPackConfig.cmake -B build/packages
ls build/packages/*.deb
