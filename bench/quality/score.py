#!/usr/bin/python3
"""Score the recommended keywords of lumrask-cli and jieba's TF-IDF against an editor's.

For every article of articles.tsv (cut at run time out of the installed Debian package),
this runs `lumrask-cli --rank weight --top 10` and `jieba.analyse.extract_tags(text,
topK=10)`, and reports per article and on average:

  P@10    the share of the 10 items that are among the editor's 10 keywords
  recall  the share of the editor's 10 keywords found among the 10 items
  junk    how many of the 10 items are no word or no keyword at all, as judged.tsv says

An item matches a keyword exactly, Latin letters case-insensitively. Junk is a judgement,
so it is never guessed: items that are not the editor's keywords and that judged.tsv
does not hold are listed as unjudged and counted apart. Run it with Debian's /usr/bin/python3 (python3-jieba).
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unicodedata

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
import articles  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
JUDGED_TSV = os.path.join(HERE, "judged.tsv")
DEFAULT_CLI = os.path.join(REPO, "build", "release", "bin", "lumrask-cli")
TOP = 10
JUDGEMENTS = ("junk", "ok")


class ScoreError(Exception):
    pass


def same(a, b):
    return a.casefold() == b.casefold()


def load_judged(path):
    judged = {}
    if not os.path.exists(path):
        return judged
    for lineno, fields in articles.tsv_rows(path):
        if len(fields) != 3 or fields[2] not in JUDGEMENTS:
            raise ScoreError(f"{path}:{lineno}: expected 'article<TAB>item<TAB>junk|ok', got "
                             f"{chr(9).join(fields)!r}")
        key = (fields[0], fields[1].casefold())
        if key in judged and judged[key] != fields[2]:
            raise ScoreError(f"{path}:{lineno}: {fields[1]} of {fields[0]} is judged both ways")
        judged[key] = fields[2]
    return judged


def unescape_tsv(field):
    out, i = [], 0
    while i < len(field):
        c = field[i]
        if c == "\\" and i + 1 < len(field):
            out.append({"t": "\t", "r": "\r", "n": "\n", "\\": "\\"}.get(field[i + 1], field[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def lumrask_top(cli, text, empty_stop_list):
    # The built-in lexicon and stop words only, so that a user's lexicon or stop list
    # beside the program or in ~/.local/share cannot change the scores.
    cmd = [cli, "--rank", "weight", "--top", str(TOP), "--lexicon", "system", "--stop-list", empty_stop_list]
    try:
        run = subprocess.run(cmd, input=text.encode("utf-8"), capture_output=True, check=False)
    except OSError as e:
        raise ScoreError(f"cannot run {cli}: {e.strerror} (build it, or give --cli / LUMRASK_CLI)") from e
    if run.returncode != 0:
        raise ScoreError(f"{cli} failed with status {run.returncode}: {run.stderr.decode('utf-8', 'replace').strip()}")
    return [unescape_tsv(line.split("\t")[0]) for line in run.stdout.decode("utf-8").splitlines() if line]


def jieba_extractor():
    try:
        import jieba
        import jieba.analyse
    except ImportError as e:
        raise ScoreError(f"cannot import jieba ({e}); run with /usr/bin/python3 and install python3-jieba") from e
    jieba.setLogLevel(60)  # its dictionary loading notes are no result
    return lambda text: jieba.analyse.extract_tags(text, topK=TOP)


def score(items, keywords, article_id, judged):
    hits = [i for i in items if any(same(i, k) for k in keywords)]
    found = [k for k in keywords if any(same(i, k) for i in items)]
    # An editor's keyword is keyword-worthy by definition: only the others need a judgement.
    verdicts = ["ok" if i in hits else judged.get((article_id, i.casefold())) for i in items]
    return {
        "p": len(hits) / TOP,
        "r": len(found) / len(keywords),
        "junk": verdicts.count("junk"),
        "unjudged": [i for i, v in zip(items, verdicts) if v is None],
    }


def width(s):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in s)


def pad(s, n):
    return s + " " * max(0, n - width(s))


def mark(item, article, judged):
    """* an editor's keyword, ! junk, ? not judged yet."""
    if any(same(item, k) for k in article.keywords):
        return "*"
    return {"junk": "!", "ok": " ", None: "?"}[judged.get((article.ident, item.casefold()))]


def show(article, tops, judged, out):
    out.write(f"\n{article.ident}  ({article.path}, {article.cut})\n")
    out.write(f"editor: {', '.join(article.keywords)}\n")
    out.write(f"     {pad('lumrask-cli', 24)}jieba\n")
    lum, jie = tops["lumrask"], tops["jieba"]
    for n in range(TOP):
        cells = []
        for items in (lum, jie):
            cells.append(f"{mark(items[n], article, judged)} {items[n]}" if n < len(items) else "")
        out.write(f"{n + 1:>3}  {pad(cells[0], 24)}{cells[1]}\n")
    out.write("(* editor's keyword, ! junk, ? unjudged)\n")


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--cli", default=os.environ.get("LUMRASK_CLI", DEFAULT_CLI),
                    help="lumrask-cli to run (default: $LUMRASK_CLI, else build/release/bin/lumrask-cli)")
    ap.add_argument("--show", action="append", default=[], metavar="ID",
                    help="print the two top 10 of article ID side by side (may be given more than once)")
    ap.add_argument("--text", metavar="ID", help="print the extracted text of article ID and exit")
    ap.add_argument("--judged", default=JUDGED_TSV, help="the junk judgements (default: judged.tsv here)")
    ap.add_argument("--unjudged-tsv", action="store_true",
                    help="print only the unjudged items, as judged.tsv lines to fill in")
    args = ap.parse_args(argv)

    all_articles = articles.load_articles()
    by_id = {a.ident: a for a in all_articles}
    for ident in args.show + ([args.text] if args.text else []):
        if ident not in by_id:
            raise ScoreError(f"no article '{ident}' in {articles.ARTICLES_TSV} (ids: {', '.join(by_id)})")
    if args.text:
        sys.stdout.write(articles.article_text(by_id[args.text]))
        return 0

    judged = load_judged(args.judged)
    extract_jieba = jieba_extractor()
    tools = ("lumrask", "jieba")
    rows, tops = [], {}
    with tempfile.NamedTemporaryFile(prefix="lumrask-empty-stop-", suffix=".txt") as empty:
        for a in all_articles:
            text = articles.article_text(a)
            tops[a.ident] = {"lumrask": lumrask_top(args.cli, text, empty.name), "jieba": extract_jieba(text)}
            rows.append((a, articles.chinese_bytes(text), {t: score(tops[a.ident][t], a.keywords, a.ident, judged)
                                                           for t in tools}))

    if args.unjudged_tsv:
        for a, _, scores in rows:
            seen = set()
            for t in tools:
                for item in scores[t]["unjudged"]:
                    if item.casefold() not in seen:
                        seen.add(item.casefold())
                        print(f"{a.ident}\t{item}\t")
        return 0

    out = sys.stdout
    out.write(f"{pad('article', 20)}{'CJK KB':>7}   lumrask P@10 recall junk   jieba P@10 recall junk\n")
    for a, size, s in rows:
        cells = "".join(f"{'':>11}{s[t]['p']:5.2f}{s[t]['r']:7.2f}{s[t]['junk']:5d}" for t in tools)
        out.write(f"{pad(a.ident, 20)}{size / 1024:7.1f}{cells}\n")
    n = len(rows)
    avg = "".join(f"{'':>11}{sum(s[t]['p'] for _, _, s in rows) / n:5.2f}"
                  f"{sum(s[t]['r'] for _, _, s in rows) / n:7.2f}"
                  f"{sum(s[t]['junk'] for _, _, s in rows) / n:5.1f}" for t in tools)
    out.write(f"{pad(f'average of {n}', 27)}{avg}\n")
    for t in tools:
        missing = [f"{a.ident}:{i}" for a, _, s in rows for i in s[t]["unjudged"]]
        out.write(f"{t}: {len(missing)} unjudged" + (f": {', '.join(missing)}" if missing else "") + "\n")
    for ident in args.show:
        show(by_id[ident], tops[ident], judged, out)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except (ScoreError, articles.ArticleError) as e:
        sys.exit(f"score.py: {e}")
