#!/usr/bin/python3
"""Baseline for the matcher: pyahocorasick (Debian's python3-ahocorasick) counting every lexicon
word in the same articles. Prints one JSON object: build time, memory and the median search time
of each article, in milliseconds.

    pyahocorasick_search.py LEXICON.txt ARTICLE.txt...
"""
import json
import resource
import statistics
import sys
import time

import ahocorasick


def main():
    lexicon, articles = sys.argv[1], sys.argv[2:]
    rss_before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    started = time.perf_counter()
    automaton = ahocorasick.Automaton()
    with open(lexicon, encoding="utf-8") as words:
        for index, word in enumerate(words):
            word = word.rstrip("\n")
            if word:
                automaton.add_word(word, index)
    automaton.make_automaton()
    result = {
        "build_ms": (time.perf_counter() - started) * 1000,
        "build_mb": (resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - rss_before) / 1024,
        "search_ms": {},
    }
    for path in articles:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        # Only walking the matches, without even counting them: the fairest baseline for it.
        times = []
        for _ in range(15):
            started = time.perf_counter()
            for _ in automaton.iter(text):
                pass
            times.append((time.perf_counter() - started) * 1000)
        result["search_ms"][path] = statistics.median(times)
    json.dump(result, sys.stdout)
    print()


if __name__ == "__main__":
    main()
