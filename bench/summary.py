#!/usr/bin/python3
"""Prints the benchmark figures of one run beside their targets and baselines.

    summary.py RESULTS_DIR   (as bench/run.sh leaves it)
"""
import json
import os
import sys


def peak_kb(out, name):
    with open(os.path.join(out, f"cli-peak-kb-{name}.txt")) as f:
        return int(f.read().split()[-1])


def medians(path):
    with open(path) as f:
        return {
            b["run_name"]: b["real_time"]
            for b in json.load(f)["benchmarks"]
            if b.get("aggregate_name") == "median" or b["run_type"] == "iteration"
        }


def main():
    out = sys.argv[1]
    core = medians(os.path.join(out, "core.json"))
    # The same matching held to two cores (taskset), when the machine has more.
    two_path = os.path.join(out, "core-2.json")
    two = medians(two_path) if os.path.exists(two_path) else {}
    with open(os.path.join(out, "pyahocorasick.json")) as f:
        aho = json.load(f)
    with open(os.path.join(out, "cli.json")) as f:
        cli = [r["median"] * 1000 for r in json.load(f)["results"]]
    with open(os.path.join(out, "cli-peak-kb.txt")) as f:
        peak_mb = int(f.read().split()[-1]) / 1024
    aho_ms = {os.path.basename(k): v for k, v in aho["search_ms"].items()}

    rows = []
    all_cores = f"all {os.cpu_count()} cores"

    def row(name, value, unit, target, baseline_name=None, baseline=None):
        ratio = f"{baseline / value:,.1f}x faster" if baseline else ""
        rows.append((name, f"{value:,.3f} {unit}", target,
                     f"{baseline_name}: {baseline:,.3f} {unit}" if baseline else "", ratio))

    row("system lexicon ready (in place over the built image)", core["BM_SystemLexiconReady"],
        "ms", "<= 15 ms", "inflated and indexed", core["BM_SystemLexiconBuilt"])
    row("system lexicon ready and a first 100 KB match, image pages dropped",
        core["BM_SystemLexiconFirstMatch"], "ms", "<= 15 ms", "inflated and indexed",
        core["BM_SystemLexiconBuiltFirstMatch"])
    for label, name, aho_file, target in [
        ("extract 100 KB prose", "BM_ExtractProse/100000", "prose-100000.txt", "<= 2 ms"),
        ("extract 100 KB synthetic", "BM_Extract/100000", "article-100000.txt", "<= 2 ms"),
        ("extract 1 MB prose", "BM_ExtractProse/1000000", None, "<= 25 ms"),
        ("extract 1 MB synthetic", "BM_Extract/1000000", None, "<= 25 ms"),
    ]:
        if name not in core:
            continue
        if aho_file:
            row(label, core[name], "ms", target + ", >= 5x pyahocorasick",
                "pyahocorasick search", aho_ms[aho_file])
        else:
            row(label, core[name], "ms", target)
    # Articles of more than 64 KiB are matched on all cores; Hyperscan runs on one, as the
    # matcher's walk does in the one-core figures.
    for label, name, baseline, target in [
        ("extract 100 KB synthetic", "BM_Extract/100000", "BM_Hyperscan/100000", "<= 2 ms"),
        ("extract 1 MB synthetic", "BM_Extract/1000000", "BM_Hyperscan/1000000", "<= 20 ms"),
        ("extract 100 KB prose", "BM_ExtractProse/100000", "BM_HyperscanProse/100000", "<= 1 ms"),
        ("extract 1 MB prose", "BM_ExtractProse/1000000", "BM_HyperscanProse/1000000", "<= 10 ms"),
    ]:
        for cores, run, bench in [(all_cores, core, name),
                                  ("one core", core, name.replace("/", "OneCore/")),
                                  ("2 cores (taskset)", two, name)]:
            if bench in run and baseline in run:
                row(f"{label}, {cores}", run[bench], "ms", f"{target}, >= 5x Hyperscan",
                    "Hyperscan literals", run[baseline])
    large, one_core = "BM_ExtractLarge/10000000/real_time", "BM_ExtractLargeOneCore/10000000/real_time"
    for cores, run in [(all_cores, core), ("2 cores (taskset)", two)]:
        if large in run and one_core in run:
            row(f"extract 10 MB synthetic, {cores} (wall)", run[large], "ms", ">= 1.7x one core",
                "one core", run[one_core])
    for label, size in [("100 KB", 100000), ("1 MB", 1000000)]:
        for text, view, by_weight, extraction in [
            ("synthetic", "BM_ExtractRecommended", "BM_RankByWeight", "BM_Extract"),
            ("prose", "BM_ExtractProseRecommended", "BM_RankByWeightProse", "BM_ExtractProse"),
        ]:
            for what, name in [("extract {} {} with the recommended view (wall)", view),
                               ("lumrask-cli --rank weight's work, {} {} (wall)", by_weight)]:
                with_view = f"{name}/{size}/real_time"
                for cores, without in [(all_cores, f"{extraction}/{size}"),
                                       ("one core", f"{extraction}OneCore/{size}")]:
                    if with_view in core and without in core:
                        row(what.format(label, text), core[with_view], "ms",
                            "<= 1.3x the extraction", f"the extraction on {cores}", core[without])
                        rows[-1] = rows[-1][:4] + (
                            f"{core[with_view] / core[without]:.2f}x the extraction",)
    indexed = "BM_UserLexiconIndexed/all_cores:{}/real_time"
    if indexed.format(1) in core:
        row(f"user lexicon of 5M lines indexed, {all_cores} (wall)", core[indexed.format(1)], "ms",
            "<= 1,500 ms", "one core", core[indexed.format(0)])
        row("user lexicon of 5M lines told, split and indexed (wall)",
            core["BM_UserLexiconLoaded/real_time"], "ms", "<= 1,500 ms")
    user_cli = os.path.join(out, "cli-user.json")
    if os.path.exists(user_cli):
        with open(user_cli) as f:
            row("lumrask-cli -l user, 5M-line user lexicon, 100 KB prose, whole process",
                json.load(f)["results"][0]["median"] * 1000, "ms", "<= 1,500 ms")
    row("extract 10 KB synthetic", core["BM_Extract/10000"], "ms", ">= 1000x reference scan",
        "reference scan", core["BM_ReferenceScan/10000/iterations:1"])
    for label, name in [
        ("1 MB of 'a', entry of 10,000 'a'", "BM_LongEntry/1000000/10000"),
        ("2 MB of 'a', entry of 1,000,000 'a'", "BM_LongEntry/2000000/1000000"),
    ]:
        row(label, core[name], "ms", "about linear", "entry 'aa', 1 MB",
            core["BM_LongEntry/1000000/2"])
        rows[-1] = rows[-1][:4] + (f"{core[name] / core['BM_LongEntry/1000000/2']:.2f}x the baseline",)
    hyperscan_tool = cli[2:4] if len(cli) >= 4 else [None, None]
    row("lumrask-cli, 100 KB prose, whole process", cli[0], "ms",
        "<= 35 ms, >= 2.5x the Hyperscan tool", "Hyperscan tool", hyperscan_tool[0])
    row("lumrask-cli, 100 KB synthetic, whole process", cli[1], "ms",
        "<= 35 ms, >= 2.5x the Hyperscan tool", "Hyperscan tool", hyperscan_tool[1])
    rows.append(("lumrask-cli peak memory, 100 KB synthetic", f"{peak_mb:.1f} MB", "<= 100 MB", "",
                 ""))
    for label, name in [("synthetic", "article-1000000"), ("prose", "prose-1000000")]:
        rows.append((f"lumrask-cli peak memory, 1 MB {label}", f"{peak_kb(out, name) / 1024:.1f} MB",
                     "<= 60 MB", "", ""))
    # The whole peak against the article's size, and what the article's bytes cost by
    # themselves: the difference the second 25 MB of GBK text makes (the lexicon and the result
    # table cost about the same for both sizes).
    for label, encoding in [("GBK", "gbk"), ("UTF-8", "utf8")]:
        size = {n: os.path.getsize(os.path.join(out, "data", f"{n}-{encoding}.txt")) / 2**20
                for n in ("half", "large")}
        peak = {n: peak_kb(out, f"{n}-{encoding}") / 1024 for n in ("half", "large")}
        slope = (peak["large"] - peak["half"]) / (size["large"] - size["half"])
        rows.append((f"lumrask-cli peak memory, {size['large']:.0f} MB {label} article",
                     f"{peak['large']:.1f} MB", "<= 2x the article's bytes",
                     f"{size['half']:.0f} MB article: {peak['half']:.1f} MB",
                     f"{peak['large'] / size['large']:.2f}x the article in all, "
                     f"{slope:.2f}x for each byte more"))
    rows.append(("pyahocorasick build", f"{aho['build_ms']:,.0f} ms, {aho['build_mb']:.0f} MB",
                 "", "", ""))

    widths = [max(len(r[i]) for r in rows) for i in range(5)]
    header = ("figure", "median", "target", "baseline (same run)", "ratio")
    widths = [max(w, len(h)) for w, h in zip(widths, header)]
    for r in [header] + rows:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())


if __name__ == "__main__":
    main()
