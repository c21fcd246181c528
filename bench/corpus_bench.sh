#!/usr/bin/env bash
# lumrask-cli on a corpus of 10,000 generated articles: --jobs 1 against --jobs 2, one call
# against a call per file, peak memory against the number of articles, and lumrask_dask on two
# local workers against the direct run (bench/corpus_bench.py). LUMRASK_BENCH_BUILD names a
# build folder to use instead of making build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${LUMRASK_BENCH_BUILD:-}
if [ -z "$build" ]; then
    bash scripts/install-deps.sh --test
    build=build/bench
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMRASK_BUILD_TESTS=OFF \
        -DLUMRASK_BUILD_BENCH=ON
    cmake --build "$build" -j "$(nproc)" --target lumrask-cli lumrask_corpus_gen
fi
exec /usr/bin/python3 bench/corpus_bench.py "$build/bin"
