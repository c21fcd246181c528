#!/usr/bin/env bash
# Start-up of the desktop program: from process start until its main window is on the screen
# with the system lexicon's count drawn in the status bar (both counts are set before the
# window is first shown). Runs the real program RUNS times (21 by default) under Xvfb, closing
# it each time, and prints every figure and the median. Target: 400 ms.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --bench
cmake -S . -B build/bench-gui -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMRASK_BUILD_TESTS=ON \
    -DLUMRASK_BUILD_BENCH=OFF -DLUMRASK_SANITIZED_SUITE=OFF > /dev/null
cmake --build build/bench-gui --target lumrask lumrask_window_probe
bin=$PWD/build/bench-gui/bin
runs=${RUNS:-21}
# Settings of its own, empty: what the user remembered does not change the figure.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    for i in $(seq "$2"); do "$1/lumrask_window_probe" -- "$1/lumrask"; done' _ "$bin" "$runs" |
    awk -F= '
        /^shown_ms=/ { shown[n_s++] = $2 }
        /^drawn_ms=/ { drawn[n_d++] = $2 }
        function median(a, n,    i, j, t) {
            for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            return n % 2 ? a[int(n / 2)] : (a[n / 2 - 1] + a[n / 2]) / 2
        }
        END {
            if (n_d == 0) { print "no run finished"; exit 1 }
            printf "runs: %d\n", n_d
            printf "window mapped:          median %.1f ms\n", median(shown, n_s)
            printf "counts drawn on screen: median %.1f ms (target 400 ms)\n", median(drawn, n_d)
        }'
