#!/usr/bin/env bash
# Installs what is missing, builds Lumrask and starts the desktop program. With arguments it
# runs the command-line tool instead, build/release/bin/lumrask-cli, with those arguments
# (for instance: bash scripts/run.sh resources/sample-article.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

# What installing and building print goes to standard error, so that the tool's own output can
# be piped or redirected.
{
    bash scripts/install-deps.sh
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMRASK_BUILD_TESTS=OFF \
        -DLUMRASK_BUILD_BENCH=OFF
    cmake --build build/release -j "$(nproc)"
} >&2
if [ $# -gt 0 ]; then
    exec build/release/bin/lumrask-cli "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show the desktop program on; the command-line tool on the sample article:" >&2
    exec build/release/bin/lumrask-cli resources/sample-article.txt
fi
exec build/release/bin/lumrask
