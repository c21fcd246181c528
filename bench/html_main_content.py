#!/usr/bin/python3
"""The HTML reader's main content set beside readability's (Debian's python3-readability, a
port of Arc90's Readability) on real pages: the HTML pages of debian-reference-zh-cn and
manpages-zh rendered by man2html.

For each page, three texts: readability's summary (the reference's main text), the reader's
main content, and the reader's --html-all text (all of the page). They are compared as
multisets of token pairs (a token is a CJK character or a run of Latin letters and digits),
which keeps some of the order without an alignment:

    kept      = |ours & reference| / |reference & all|   share of the reference's main text kept
    dropped   = 1 - |(ours - reference) & boilerplate| / |boilerplate|,
                boilerplate = all - reference            share of the rest left out

Totals add the pages' pairs up (long pages weigh more); the mean is over pages.

readability keeps one part of a long page (a section of a chapter, without its tables), so
beside its figures both texts are also measured against the pages' own structure, which
marks their boilerplate: DocBook's navigation header and footer and table of contents
(div.navheader, div.navfooter, div.toc, div.list-of-tables), and man2html's header (up to its first <HR>), index
and footer (from <A NAME="index">); the rest of the page is its article.

    /usr/bin/python3 bench/html_main_content.py BUILD_DIR [--pages N] [--verbose]

Needs python3-readability, debian-reference-zh-cn, manpages-zh and man2html-base
(scripts/install-deps.sh --bench) and the build's lumrask_html_text.
"""
import argparse
import collections
import glob
import gzip
import os
import re
import subprocess
import sys
import tempfile

import lxml.html
from readability import Document

TOKEN = re.compile(r"[\u2e80-\u9fff\uf900-\ufaff]|[A-Za-z0-9_]+")
# Manual pages of manpages-zh, commands everybody has met.
MANUAL_PAGES = ["ls", "cp", "mv", "rm", "chmod", "chown", "find", "tar", "ps", "kill", "date",
                "df", "du", "mkdir", "ln", "sort", "uniq", "wc", "head", "tail"]


def pairs(text):
    tokens = TOKEN.findall(text)
    return collections.Counter(zip(tokens, tokens[1:]))


def size(counter):
    return sum(counter.values())


def reference_text(html):
    summary = Document(html).summary(html_partial=True)
    return lxml.html.fromstring(summary).text_content()


def structure(html):
    """(article, boilerplate) texts of a page by the marks of the program that made it."""
    if "<A NAME=\"index\">" in html:  # man2html
        start = html.index("<HR>") + 4
        end = html.index("<A NAME=\"index\">")
        text = lambda part: lxml.html.fromstring("<div>" + part + "</div>").text_content()
        return text(html[start:end]), text(html[:start]) + "\n" + text(html[end:])
    page = lxml.html.fromstring(html.encode("utf-8"))
    marked = page.xpath("//div[@class='navheader' or @class='navfooter' or @class='toc' or "
                        "starts-with(@class, 'list-of-')]")
    boilerplate = "\n".join(div.text_content() for div in marked)
    for div in marked:
        div.drop_tree()
    return page.body.text_content(), boilerplate


def figures(text, article, boilerplate):
    """The shares of the article kept and of the boilerplate dropped, as pair counts."""
    kept = size(text & article)
    left_in = size((text - article) & boilerplate)
    return kept, left_in


def reader_text(tool, path, all_text):
    args = [tool] + (["--all"] if all_text else []) + [path]
    return subprocess.run(args, check=True, capture_output=True).stdout.decode("utf-8")


def pages(folder):
    """(name, path) of the pages, the manual pages written into folder as man2html gives them."""
    found = [(os.path.basename(p), p)
             for p in sorted(glob.glob("/usr/share/debian-reference/*.zh-cn.html"))]
    for name in MANUAL_PAGES:
        source = f"/usr/share/man/zh_CN/man1/{name}.1.gz"
        if not os.path.exists(source):
            continue
        with gzip.open(source) as f:
            page = subprocess.run(["man2html"], input=f.read(), check=True,
                                  capture_output=True).stdout
        page = page[page.index(b"<!DOCTYPE"):]  # after its CGI header
        path = os.path.join(folder, f"{name}.1.html")
        with open(path, "wb") as f:
            f.write(page)
        found.append((f"{name}(1)", path))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--pages", type=int, default=0, help="only the first N pages")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    tool = os.path.join(args.build, "bin", "lumrask_html_text")
    totals = collections.Counter()
    kept_shares, dropped_shares = [], []
    marked = collections.Counter()
    with tempfile.TemporaryDirectory() as folder:
        found = pages(folder)
        if args.pages:
            found = found[:args.pages]
        print(f"{'':24} {'against readability':^30}  {'against the structure':^36}")
        print(f"{'page':24} {'ref':>7} {'rest':>7} {'kept':>6} {'dropped':>7}  "
              f"{'article':>7} {'rest':>6} {'kept':>5} {'dropped':>7} {'readab.':>8}")
        for name, path in found:
            with open(path, "rb") as f:
                html = f.read().decode("utf-8")
            whole = pairs(reader_text(tool, path, True))
            ours = pairs(reader_text(tool, path, False))
            reference_full = pairs(reference_text(html))
            reference = reference_full & whole
            boilerplate = whole - reference
            kept, left_in = figures(ours, reference, boilerplate)
            article_text, boilerplate_text = structure(html)
            article = pairs(article_text) & whole
            marked_boilerplate = pairs(boilerplate_text) & (whole - article)
            ours_kept, ours_left_in = figures(ours, article, marked_boilerplate)
            reference_kept, reference_left_in = figures(reference, article, marked_boilerplate)
            marked.update(article=size(article), boilerplate=size(marked_boilerplate),
                          kept=ours_kept, left_in=ours_left_in, reference_kept=reference_kept,
                          reference_left_in=reference_left_in)
            totals.update(reference=size(reference), kept=kept,
                          boilerplate=size(boilerplate), left_in=left_in)
            kept_share = kept / size(reference) if reference else 1.0
            dropped_share = 1 - left_in / size(boilerplate) if boilerplate else 1.0
            kept_shares.append(kept_share)
            dropped_shares.append(dropped_share)
            share = lambda part, whole: part / whole if whole else 1.0
            print(f"{name:24} {size(reference):7} {size(boilerplate):7} {kept_share:6.3f} "
                  f"{dropped_share:7.3f}  {size(article):7} {size(marked_boilerplate):6} "
                  f"{share(ours_kept, size(article)):5.3f} "
                  f"{1 - share(ours_left_in, size(marked_boilerplate)):7.3f} "
                  f"{share(reference_kept, size(article)):.2f}/"
                  f"{1 - share(reference_left_in, size(marked_boilerplate)):.2f}")
            if args.verbose:
                print("   left in:", " ".join("".join(p) for p, _ in
                                          ((ours - reference) & boilerplate).most_common(15)))
                print("   missed: ", " ".join("".join(p) for p, _ in
                                          (reference - ours).most_common(15)))
    print(f"{len(found)} pages; total: kept {totals['kept'] / totals['reference']:.3f} of the "
          f"reference's main text, dropped "
          f"{1 - totals['left_in'] / totals['boilerplate']:.3f} of the rest; per page: kept "
          f"{sum(kept_shares) / len(found):.3f}, dropped {sum(dropped_shares) / len(found):.3f}")
    print(f"against the pages' structure: the reader kept "
          f"{marked['kept'] / marked['article']:.3f} of the article, dropped "
          f"{1 - marked['left_in'] / marked['boilerplate']:.3f} of the boilerplate; readability "
          f"kept {marked['reference_kept'] / marked['article']:.3f}, dropped "
          f"{1 - marked['reference_left_in'] / marked['boilerplate']:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
