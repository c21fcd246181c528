"""lumrask-cli on a generated corpus: articles per second on one core and on two, one call
against one call per file, peak memory against the number of articles, and lumrask_dask on
two local workers against the direct run. Every ratio is of figures measured in this run.

    /usr/bin/python3 bench/corpus_bench.py BIN_FOLDER
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "distributed"))

ROUNDS = 3


def run(argv, stdin=None):
    """Wall seconds, peak resident memory (KiB) and CPU seconds of one process, its output
    dropped."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        p = subprocess.Popen(argv, stdout=null, stdin=stdin)
        _, status, usage = os.wait4(p.pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(argv)}")
    return seconds, usage.ru_maxrss, usage.ru_utime + usage.ru_stime


def median_in_turns(commands, cpu=None):
    """Each command's median wall time, the commands run in turns so that a busy machine
    weighs on all alike; cpu, when given, gets their median CPU times."""
    times = [[] for _ in commands]
    cpus = [[] for _ in commands]
    for _ in range(ROUNDS):
        for i, argv in enumerate(commands):
            wall, _, used = run(argv)
            times[i].append(wall)
            cpus[i].append(used)
    if cpu is not None:
        cpu.extend(statistics.median(c) for c in cpus)
    return [statistics.median(t) for t in times]


def main():
    bin_folder = sys.argv[1]
    cli = os.path.join(bin_folder, "lumrask-cli")
    with tempfile.TemporaryDirectory(prefix="lumrask-corpus-bench-") as work:
        big, small = os.path.join(work, "10000"), os.path.join(work, "1000")
        subprocess.run([os.path.join(bin_folder, "lumrask_corpus_gen"), big, "10000"], check=True)
        subprocess.run([os.path.join(bin_folder, "lumrask_corpus_gen"), small, "1000"], check=True)
        size = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(big) for f in fs)
        print(f"corpus: 10,000 generated articles, {size / 10000:.0f} bytes on average (GBK);"
              f" {os.cpu_count()} cores, load average {os.getloadavg()[0]:.2f}")

        print("\narticles per second, --jobs 1 against --jobs 2 (median of 3, in turns), and the"
              "\nCPU time of --jobs 2 against --jobs 1 (the work threads add; 1.00: none, so that"
              "\ntwo idle cores would take the run in half the time, less the writing):")
        for label, options in (("each article's results (tsv)", []),
                               ("--summary", ["--summary"]), ("--format jsonl", ["-f", "jsonl"])):
            cpu = []
            one, two = median_in_turns([[cli, "--jobs", "1", *options, big],
                                        [cli, "--jobs", "2", *options, big]], cpu)
            print(f"  {label:30} {10000 / one:6.0f} /s  {10000 / two:6.0f} /s   x{one / two:.2f}"
                  f"   CPU {cpu[0]:5.2f} s  {cpu[1]:5.2f} s   x{cpu[1] / cpu[0]:.2f}")

        names = sorted(os.path.join(d, f) for d, _, fs in os.walk(big) for f in fs)[:200]
        listed = os.path.join(work, "200.list")
        with open(listed, "w") as f:
            f.write("\n".join(names) + "\n")
        each = []
        for _ in range(ROUNDS):
            start = time.perf_counter()
            for name in names:
                run([cli, name])
            each.append(time.perf_counter() - start)
        one = median_in_turns([[cli, "--jobs", "1", "--files-from", listed]])[0]
        each = statistics.median(each)
        print(f"\n200 articles: one call {one * 1000:.0f} ms, a call per file {each * 1000:.0f} ms"
              f" (x{each / one:.0f}; {each / 200 * 1000:.1f} ms against {one / 200 * 1000:.2f} ms"
              " an article)")

        print("\npeak memory (--jobs 2), 1,000 against 10,000 articles:")
        for label, options in (("each article's results", []), ("--summary", ["--summary"]),
                               ("--make-idf", ["--make-idf", os.path.join(work, "idf.txt")])):
            a = run([cli, "--jobs", "2", *options, small])[1]
            b = run([cli, "--jobs", "2", *options, big])[1]
            print(f"  {label:24} {a / 1024:6.1f} MiB  {b / 1024:6.1f} MiB   x{b / a:.2f}")

        import lumrask_dask
        from dask.distributed import LocalCluster
        start = time.perf_counter()
        cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                               host="127.0.0.1", dashboard_address=None)
        started = time.perf_counter() - start
        print(f"\nDask, 2 local workers (cluster start {started:.1f} s, not counted) against"
              " lumrask-cli --jobs 2, median of 3:")

        class Null:
            buffer = open(os.devnull, "wb")

            def flush(self):
                pass

        for label, options in (("--format jsonl", ["-f", "jsonl"]), ("--summary", ["--summary"])):
            for batch in ("1000", "100"):
                dask, direct = [], []
                for _ in range(ROUNDS):
                    direct.append(run([cli, "--jobs", "2", *options, big])[0])
                    start = time.perf_counter()
                    status = lumrask_dask.main(["--scheduler", cluster.scheduler_address, "--cli",
                                                cli, "--batch-size", batch, *options, big], Null())
                    dask.append(time.perf_counter() - start)
                    assert status == 0
                d, k = statistics.median(direct), statistics.median(dask)
                print(f"  {label:16} batches of {batch:>4}: direct {d:5.2f} s, Dask {k:5.2f} s"
                      f"   x{k / d:.2f}")
        cluster.close()


if __name__ == "__main__":
    main()
