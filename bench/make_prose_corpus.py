#!/usr/bin/python3
"""Real Chinese prose for the benchmarks: the Chinese paragraphs of the manual pages that
Debian's manpages-zh installs, markup removed. Used only as benchmark input, never shipped.

    make_prose_corpus.py OUT.txt
"""
import glob
import gzip
import re
import sys


def main():
    lines = []
    for path in sorted(glob.glob("/usr/share/man/zh_CN/man*/*.gz")):
        try:
            text = gzip.open(path).read().decode("utf-8")
        except (OSError, UnicodeDecodeError):
            continue
        for line in text.splitlines():
            if line.startswith("."):
                continue
            line = re.sub(r"\\f[BIRP]|\\-|\\\(..|\\&", "", line)
            chinese = sum(1 for ch in line if "\u4e00" <= ch <= "\u9fff")
            if chinese >= 10 and chinese >= 0.5 * len(line):
                lines.append(line)
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
