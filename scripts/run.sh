#!/usr/bin/env bash
# Installs what is missing, builds Lumrask and starts it. Arguments go to lumrask-cli; with
# none it finds the keywords of the sample article.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMRASK_BUILD_TESTS=OFF \
    -DLUMRASK_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)"
if [ $# -eq 0 ]; then
    set -- resources/sample-article.txt
fi
exec build/release/bin/lumrask-cli "$@"
