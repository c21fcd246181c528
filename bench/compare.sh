#!/usr/bin/env bash
# Runs builds of lumrask_bench in turns on the same data and prints, per benchmark, the median
# CPU time of each and its ratio to the first build's: changes measured against their baseline
# in one run. Every extraction's counts are checked against Hyperscan's as it runs.
#
#   ROUNDS=5 FILTER=REGEX bench/compare.sh BASELINE_BENCH NEW_BENCH...
set -euo pipefail
rounds=${ROUNDS:-5} filter=${FILTER:-'BM_(Extract|Hyperscan)(Prose)?/10{5,6}$'}
out=$(mktemp -d)
for ((r = 0; r < rounds; ++r)); do
    i=0
    for bin in "$@"; do
        "$bin" --benchmark_filter="$filter" --benchmark_repetitions=3 --benchmark_min_time=0.2 \
            --benchmark_out="$out/$i-$r.json" --benchmark_out_format=json > /dev/null
        i=$((i + 1))
    done
done
/usr/bin/python3 - "$out" "$@" <<'PY'
import glob, json, os, statistics, sys
out, bins = sys.argv[1], sys.argv[2:]
cpu = {}
for path in glob.glob(os.path.join(out, "*.json")):
    which = int(os.path.basename(path).split("-")[0])
    for b in json.load(open(path))["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"{bins[which]} {b['name']}: {b.get('error_message')}")
        if b["run_type"] == "iteration":
            cpu.setdefault(b["run_name"], {}).setdefault(which, []).append(b["cpu_time"])
for i, b in enumerate(bins):
    print(f"[{i}] {b}")
print(f"{'benchmark (median CPU ms)':32}" + "".join(f"{f'[{i}]':>9}{f'[{i}]/[0]':>9}" for i in range(len(bins))))
for name in sorted(cpu):
    med = [statistics.median(cpu[name].get(i, [float("nan")])) for i in range(len(bins))]
    print(f"{name:32}" + "".join(f"{m:9.3f}{m / med[0]:9.3f}" for m in med))
PY
rm -r "$out"
