"""Cut the evaluation articles out of the installed Debian packages.

The articles' text is not in this repository (its licence differs from the
project's); articles.tsv only says where each one is, and this module cuts it
at run time: man pages are stripped of their roff markup here, without groff,
so the text does not depend on the terminal width or the groff version.
"""

import gzip
import html.parser
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ARTICLES_TSV = os.path.join(HERE, "articles.tsv")


class ArticleError(Exception):
    pass


class Article:
    def __init__(self, ident, package, path, cut, keywords):
        self.ident = ident
        self.package = package
        self.path = path
        self.cut = cut
        self.keywords = keywords


def tsv_rows(path):
    """The (line number, fields) of a tab-separated file, blank lines and # comments left out."""
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                yield lineno, line.split("\t")


def load_articles(tsv_path=ARTICLES_TSV):
    articles = []
    for lineno, fields in tsv_rows(tsv_path):
        if len(fields) != 5:
            raise ArticleError(f"{tsv_path}:{lineno}: expected 5 tab-separated fields, got {len(fields)}")
        ident, package, path, cut, keywords = fields
        words = [w.strip() for w in keywords.split(",") if w.strip()]
        if len(words) != 10:
            raise ArticleError(f"{tsv_path}:{lineno}: {ident} has {len(words)} keywords, expected 10")
        articles.append(Article(ident, package, path, cut, words))
    return articles


def read_source(article):
    if not os.path.exists(article.path):
        raise ArticleError(
            f"{article.ident}: {article.path} is missing: the article is cut out of the Debian "
            f"package {article.package}; install it (apt-get install {article.package})")
    opener = gzip.open if article.path.endswith(".gz") else open
    with opener(article.path, "rt", encoding="utf-8") as f:
        return f.read()


# Named roff characters that occur in the man pages used here; anything else
# named is dropped rather than left as markup.
ROFF_CHARS = {"em": "—", "en": "–", "bu": "•", "co": "©", "aq": "'", "dq": '"',
              "lq": "“", "rq": "”", "oq": "‘", "cq": "’", "hy": "-", "mi": "-",
              "ti": "~", "ha": "^", "rs": "\\", "sl": "/", "<=": "≤", ">=": "≥",
              "->": "→", "<-": "←", "mu": "×", "de": "°", "pl": "+", "eq": "="}

ROFF_ESCAPE = re.compile(
    r"\\(?:"
    r"f(?:\[[^\]]*\]|\(..|.)"        # font change
    r"|s[+-]?(?:\(..|\d+)"           # size change
    r"|\*(?:\[[^\]]*\]|\(..|.)"      # string interpolation
    r"|\((..)"                       # named character, two letters
    r"|\[([^\]]*)\]"                 # named character, bracketed
    r"|[nk](?:\(..|.)"               # registers
    r"|[hvwlLoDxXbZ]'[^']*'"         # motions and drawing
    r"|(.))", re.S)


def _roff_escape(match):
    name = match.group(1) or match.group(2)
    if name is not None:
        return ROFF_CHARS.get(name, "")
    single = match.group(3)
    if single is None:
        return ""
    return {"-": "-", "e": "\\", "\\": "\\", " ": " ", "~": " ", "0": " ", "t": "\t",
            ".": ".", "'": "'", "`": "`"}.get(single, "")


# Macros whose arguments are text (headings, fonts, tagged paragraphs).
TEXT_MACROS = {"SH", "SS", "B", "I", "BR", "RB", "IR", "RI", "BI", "IB", "SM", "SB", "IP", "TP", "Nm", "Nd", "Sh"}


def _macro_text(name, args):
    if name not in TEXT_MACROS:
        return None
    if name == "IP":
        # .IP tag indent: only the tag is text.
        parts = re.findall(r'"[^"]*"|\S+', args)
        return parts[0].strip('"') if parts else ""
    if name in {"BR", "RB", "IR", "RI", "BI", "IB"}:
        return "".join(p.strip('"') for p in re.findall(r'"[^"]*"|\S+', args))
    return args.strip().strip('"')


def man_text(source):
    """Plain text of a man page: one (heading, lines) pair per .SH section."""
    sections = [("", [])]
    for raw in source.split("\n"):
        line = raw
        if line.startswith(".\\\"") or line.startswith("'\\\"") or line.startswith("\\\""):
            continue
        line = re.sub(r'(?<!\\)\\".*$', "", line)
        if line.startswith(".") or line.startswith("'"):
            m = re.match(r"[.'']\s*(\S*)\s*(.*)$", line)
            name, args = (m.group(1), m.group(2)) if m else ("", "")
            text = _macro_text(name, args)
            if name == "SH":
                sections.append((ROFF_ESCAPE.sub(_roff_escape, text).strip(), []))
                continue
            if text is None:
                continue
            line = text
        sections[-1][1].append(ROFF_ESCAPE.sub(_roff_escape, line).rstrip())
    return sections


def cut_man(article, source):
    sections = man_text(source)
    cut = article.cut
    if cut == "all":
        chosen = sections
    elif cut.startswith("sh:"):
        first, _, last = cut[3:].partition("..")
        last = last or first
        headings = [h for h, _ in sections]
        for h in (first, last):
            if h not in headings:
                raise ArticleError(f"{article.ident}: {article.path} has no section '{h}' "
                                   f"(sections: {', '.join(x for x in headings if x)})")
        i, j = headings.index(first), headings.index(last)
        chosen = sections[i:j + 1]
    else:
        raise ArticleError(f"{article.ident}: unknown man page cut '{cut}' (use 'all' or 'sh:FIRST..LAST')")
    out = []
    for heading, lines in chosen:
        if heading:
            out.append(heading)
        out.extend(lines)
    return re.sub(r"\n{3,}", "\n\n", "\n".join(out)).strip() + "\n"


class _SectionText(html.parser.HTMLParser):
    """Text of the <div class="section"> whose heading carries the anchor id."""

    BLOCKS = {"p", "div", "h1", "h2", "h3", "h4", "li", "tr", "pre", "dt", "dd", "br", "table"}

    def __init__(self, anchor):
        super().__init__(convert_charrefs=True)
        self.anchor = anchor
        self.divs = []  # for each open div: whether it is a section
        self.target_depth = None
        self.done = False
        self.parts = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "div":
            self.divs.append(attrs.get("class") == "section")
        if self.target_depth is None and not self.done and attrs.get("id") == self.anchor:
            sections = [i for i, is_section in enumerate(self.divs) if is_section]
            if not sections:
                raise ArticleError(f"anchor '{self.anchor}' is not inside a section")
            self.target_depth = sections[-1] + 1
        if self.collecting() and tag in self.BLOCKS:
            self.parts.append("\n")

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag == "div":
            self.handle_endtag(tag)

    def handle_endtag(self, tag):
        if self.collecting() and tag in self.BLOCKS:
            self.parts.append("\n")
        if tag == "div" and self.divs:
            self.divs.pop()
            if self.target_depth is not None and len(self.divs) < self.target_depth:
                self.target_depth = None
                self.done = True

    def handle_data(self, data):
        if self.collecting():
            self.parts.append(data)

    def collecting(self):
        return self.target_depth is not None


def cut_html(article, source):
    if not article.cut.startswith("id:"):
        raise ArticleError(f"{article.ident}: unknown HTML cut '{article.cut}' (use 'id:ANCHOR')")
    parser = _SectionText(article.cut[3:])
    parser.feed(source)
    parser.close()
    if not parser.done:
        raise ArticleError(f"{article.ident}: {article.path} has no section with id '{article.cut[3:]}'")
    text = "".join(parser.parts)
    lines = [re.sub(r"[ \t\r\f\v]+", " ", l).strip() for l in text.split("\n")]
    return re.sub(r"\n{3,}", "\n\n", "\n".join(lines)).strip() + "\n"


def article_text(article):
    source = read_source(article)
    if ".html" in article.path:
        return cut_html(article, source)
    return cut_man(article, source)


def chinese_bytes(text):
    """UTF-8 size of the article's CJK characters, the measure of its length."""
    return sum(len(c.encode("utf-8")) for c in text if "\u4e00" <= c <= "\u9fff")
