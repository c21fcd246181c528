#!/usr/bin/python3
"""The Python module's extract() on the benchmarks' 100 KB articles, beside the core's time for
the same work in-process (BM_ArticleKeywords of lumrask_bench), from the UTF-8 text to the
keywords in UTF-8: the text's conversion to GBK is in both, as lumrask-cli converts a UTF-8 file; the module's share is making
the Python objects. On all cores (one article at a time) and on one (side_by_side=False).
Median wall times, in ms; on a busy machine the one-core figures are the ones to trust.

    python_module_bench.py BUILD_DIR DATA_DIR [PROSE.txt]

DATA_DIR is what lumrask_bench --write-data writes; PROSE.txt, the text of make_prose_corpus.py,
gives the prose article (LUMRASK_BENCH_CORPUS), else only the generated one is measured.
"""
import json
import os
import statistics
import subprocess
import sys
import time

build, data = sys.argv[1], sys.argv[2]
prose = sys.argv[3] if len(sys.argv) > 3 else None
sys.path.insert(0, os.path.join(build, "python"))
import lumrask  # noqa: E402

RUNS = 100
env = dict(os.environ)
if prose:
    env["LUMRASK_BENCH_CORPUS"] = prose
core = json.loads(subprocess.run(
    [os.path.join(build, "bin", "lumrask_bench"), "--benchmark_filter=BM_ArticleKeywords",
     "--benchmark_repetitions=10", "--benchmark_report_aggregates_only=true",
     "--benchmark_format=json"], check=True, capture_output=True, env=env).stdout)
core_ms = {b["run_name"]: b["real_time"] for b in core["benchmarks"]
           if b.get("aggregate_name") == "median"}

extractors = {1: lumrask.Extractor(), 0: lumrask.Extractor(side_by_side=False)}
articles = [("article", "BM_ArticleKeywords")]
if prose:
    articles.append(("prose", "BM_ArticleKeywordsProse"))
print(f"{'article':10} {'rank':7} {'top':>4} {'cores':>5} {'module ms':>10} {'C++ ms':>8} "
      f"{'ratio':>6}")
for name, benchmark in articles:
    with open(os.path.join(data, f"{name}-100000.txt"), encoding="utf-8") as f:
        text = f.read()
    for code, rank in enumerate(("count", "weight")):
        for top in (0, 20):
            for cores, extractor in extractors.items():
                extractor.extract(text, rank=rank, top=top)
                times = []
                for _ in range(RUNS):
                    start = time.perf_counter()
                    extractor.extract(text, rank=rank, top=top)
                    times.append((time.perf_counter() - start) * 1000)
                module = statistics.median(times)
                cxx = core_ms[f"{benchmark}/100000/{code}/{top}/{cores}/real_time"]
                print(f"{name:10} {rank:7} {top:4} {'all' if cores else 'one':>5} {module:10.2f} "
                      f"{cxx:8.2f} {module / cxx:6.2f}")
