#!/usr/bin/env bash
# Runs every benchmark and prints each figure beside its target and its baseline, measured in
# the same run: the core in-process (Google Benchmark), pyahocorasick on the same data, and the
# whole lumrask-cli process (hyperfine, beside a Hyperscan tool's; peak memory from GNU time).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMRASK_BUILD_TESTS=OFF \
    -DLUMRASK_BUILD_BENCH=ON -DLUMRASK_HYPERSCAN=ON
cmake --build build/bench -j "$(nproc)"

out=build/bench/results
data=$out/data
mkdir -p "$data"
/usr/bin/python3 bench/make_prose_corpus.py "$out/prose.txt"
export LUMRASK_BENCH_CORPUS=$out/prose.txt
bin=build/bench/bin
"$bin/lumrask_bench" --write-data "$data"

"$bin/lumrask_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/core.json" --benchmark_out_format=json
# The same matching held to two cores, as on the smallest machines it is meant for.
two=$(/usr/bin/python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))')
if [ "$(nproc)" -gt 2 ]; then
    taskset -c "$two" "$bin/lumrask_bench" --benchmark_repetitions=10 \
        --benchmark_report_aggregates_only=true \
        --benchmark_filter='BM_Extract(Prose)?(OneCore)?/|BM_ExtractLarge|BM_Hyperscan' \
        --benchmark_out="$out/core-2.json" --benchmark_out_format=json
else
    rm -f "$out/core-2.json"
fi
/usr/bin/python3 bench/pyahocorasick_search.py "$data/system-lexicon.txt" \
    "$data/article-100000.txt" "$data/prose-100000.txt" > "$out/pyahocorasick.json"
hyperscan_tool=()
[ -x "$bin/lumrask_hyperscan_tool" ] && hyperscan_tool=(
    "$bin/lumrask_hyperscan_tool $data/prose-100000.txt"
    "$bin/lumrask_hyperscan_tool $data/article-100000.txt")
hyperfine --warmup 3 --runs 30 --export-json "$out/cli.json" \
    "$bin/lumrask-cli $data/prose-100000.txt" "$bin/lumrask-cli $data/article-100000.txt" \
    "${hyperscan_tool[@]}"
# A user lexicon of five million lines, read, indexed and matched against 100 KB.
hyperfine --warmup 1 --runs 10 --export-json "$out/cli-user.json" \
    "$bin/lumrask-cli -l user -u $data/user-lexicon-5m-gbk.txt $data/prose-100000.txt"
/usr/bin/time -f %M -o "$out/cli-peak-kb.txt" "$bin/lumrask-cli" "$data/article-100000.txt" > /dev/null
# Peak memory against the article's size.
for name in article-1000000 prose-1000000 half-gbk large-gbk half-utf8 large-utf8; do
    /usr/bin/time -f %M -o "$out/cli-peak-kb-$name.txt" "$bin/lumrask-cli" "$data/$name.txt" \
        > /dev/null
done
/usr/bin/python3 bench/summary.py "$out"
