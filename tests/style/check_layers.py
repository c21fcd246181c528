#!/usr/bin/python3
"""Checks that every #include of the sources follows the layers, one way only:

    core (src/: base <- platform <- simd <- text <- index <- lexicon <- extract <- keywords
          <- pipeline; readers, the documents' readers, stand on base, platform and text, and
          pipeline on them) <- src/formats <- the programs (apps/)

with src/pictures, the keywords' pictures drawn with Qt Gui, on the core alone and under both
programs;

with src/readers beside the core's middle: the readers of structured files stand on base,
platform and text alone, and pipeline, which runs articles through them, is the first above.

where the desktop program is apps/desktop/ (widgets <- results <- app, included as "widgets/...",
"results/...", "app/...") and the command-line tool apps/cli/ and the Python module apps/python/
stand on src/ alone. A folder that is not listed here is an error too, so that a new one is given
its place.

    check_layers.py SOURCE_DIR
"""
import os
import re
import sys

CORE = {"base", "platform", "simd", "text", "index", "lexicon", "extract", "keywords"}
# What the files of each folder may include, by the include's first folder.
ALLOWED = {
    "src/base": {"base"},
    "src/platform": {"base", "platform"},
    "src/simd": {"base", "platform", "simd"},
    "src/text": {"base", "platform", "simd", "text"},
    "src/index": {"base", "platform", "simd", "text", "index"},
    "src/lexicon": {"base", "platform", "simd", "text", "index", "lexicon"},
    "src/extract": {"base", "platform", "simd", "text", "index", "lexicon", "extract"},
    "src/keywords": CORE,
    "src/readers": {"base", "platform", "text", "readers"},
    "src/pipeline": CORE | {"readers", "pipeline"},
    "src/formats": CORE | {"readers", "pipeline", "formats"},
    "src/pictures": CORE | {"pictures"},
    "apps/desktop/widgets": CORE | {"readers", "pipeline", "formats", "pictures", "widgets"},
    "apps/desktop/results": CORE | {"readers", "pipeline", "formats", "pictures", "widgets",
                                    "results"},
    "apps/desktop/app": CORE | {"readers", "pipeline", "formats", "pictures", "widgets", "results",
                                "app"},
    "apps/cli": CORE | {"readers", "pipeline", "formats", "pictures"},
    "apps/python": CORE | {"readers", "pipeline", "formats"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(rel):
    parts = rel.split("/")
    return "/".join(parts[:3] if parts[:2] == ["apps", "desktop"] else parts[:2])


def main():
    root = sys.argv[1]
    faults = []
    for top in ("src", "apps"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp", ".in")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                folder = folder_of(rel)
                allowed = ALLOWED.get(folder)
                if allowed is None:
                    faults.append(f"{rel}: the folder {folder} has no place in the layers")
                    continue
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or "/" not in m.group(1):
                            continue  # a file of the same folder
                        target = m.group(1).split("/")[0]
                        if target not in allowed:
                            faults.append(f"{rel}:{number}: includes {m.group(1)}, but "
                                          f"{folder} may include only {', '.join(sorted(allowed))}")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) against the layers")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
