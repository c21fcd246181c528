#!/usr/bin/env bash
# Runs two builds of lumrask_bench in turns on the same data and prints, per benchmark, the
# median CPU time of each and their ratio: a change measured against its baseline in one run.
#
#   bench/compare.sh BASELINE_BENCH NEW_BENCH [ROUNDS] [FILTER]
set -euo pipefail
base=$1 new=$2 rounds=${3:-5} filter=${4:-'BM_(Extract|Hyperscan)(Prose)?/10{5,6}$'}
out=$(mktemp -d)
for ((r = 0; r < rounds; ++r)); do
    for which in base new; do
        bin=$base
        [[ $which == new ]] && bin=$new
        "$bin" --benchmark_filter="$filter" --benchmark_repetitions=3 --benchmark_min_time=0.2 \
            --benchmark_out="$out/$which-$r.json" --benchmark_out_format=json > /dev/null
    done
done
/usr/bin/python3 - "$out" <<'PY'
import glob, json, os, statistics, sys
out = sys.argv[1]
cpu = {}
for path in glob.glob(os.path.join(out, "*.json")):
    which = os.path.basename(path).split("-")[0]
    for b in json.load(open(path))["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"{which} {b['name']}: {b.get('error_message')}")
        if b["run_type"] == "iteration":
            cpu.setdefault(b["run_name"], {}).setdefault(which, []).append(b["cpu_time"])
print(f"{'benchmark':40} {'base ms':>9} {'new ms':>9} {'new/base':>9}")
for name in sorted(cpu):
    base, new = (statistics.median(cpu[name].get(w, [float('nan')])) for w in ("base", "new"))
    print(f"{name:40} {base:9.3f} {new:9.3f} {new / base:9.3f}")
PY
rm -r "$out"
