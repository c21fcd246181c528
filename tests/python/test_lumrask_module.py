"""The Python module lumrask against lumrask-cli on the same articles: the same keywords and
figures, summaries that merge exactly, the same IDF table, the core's errors as exceptions."""

import json
import os
import subprocess
import tempfile
import sys
import threading
import unittest
from collections import namedtuple

import lumrask

CLI = os.environ["LUMRASK_CLI"]
SAMPLE = os.environ["LUMRASK_SAMPLE_ARTICLE"]
Keyword = namedtuple("Keyword", "keyword count standalone density weight new")
LEXICON = ["茶馆", "老板娘", "石板路", "喝茶的人", "Tea House", "龙井新茶"]


def cli(*args):
    return subprocess.run([CLI, *args], check=True, capture_output=True).stdout.decode("utf-8")


def record(k):
    """A keyword as lumrask-cli's json writes it: density and weight rounded as it rounds them."""
    return {"keyword": k.keyword, "count": k.count, "standalone": k.standalone,
            "density": f"{k.density:.3f}", "weight": f"{k.weight:.2f}", "new": k.new}


def cli_records(keywords):
    return [{"keyword": k["keyword"], "count": k["count"], "standalone": k["standalone"],
             "density": f"{k['density']:.3f}", "weight": f"{k['weight']:.2f}",
             "new": k.get("new", False)} for k in keywords]


class ModuleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="lumrask-module-")
        with open(SAMPLE, encoding="utf-8") as f:
            text = f.read()
        # Whole, in slices, with Latin terms and a user lexicon's entries, and one with CR LF
        # line ends and a byte order mark, as files come.
        cls.texts = [text, text[:700], text[1500:3200],
                     text[:400] + " Tea House 与 tea house 的 3D 图, API 与 api 之间 " + text[400:900],
                     "\ufeff" + text[200:1200].replace("\n", "\r\n")]
        cls.files = []
        for i, t in enumerate(cls.texts):
            name = os.path.join(cls.dir, f"{i}.txt")
            with open(name, "w", encoding="utf-8", newline="") as f:
                f.write(t)
            cls.files.append(name)
        cls.lexicon = os.path.join(cls.dir, "lexicon.txt")
        with open(cls.lexicon, "w", encoding="utf-8") as f:
            f.write("\n".join(LEXICON) + "\n")
        # No user lexicon: an empty one, since lumrask-cli would load one found beside it.
        cls.empty = os.path.join(cls.dir, "empty.txt")
        open(cls.empty, "w").close()
        cls.plain = lumrask.Extractor(user_lexicon=cls.empty)
        cls.user = lumrask.Extractor(user_lexicon=cls.lexicon)

    def test_records_equal_the_command_line_tools_json(self):
        cases = [  # (rank, top, new terms, the user lexicon)
            ("count", None, True, False),
            ("count", 7, True, False),
            ("count", None, True, True),
            ("weight", None, True, False),
            ("weight", 10, True, False),
            ("weight", None, False, False),
            ("weight", 5, False, True),
            ("count", 3, False, True),
        ]
        for rank, top, new_terms, user in cases:
            extractor = self.user if user else self.plain
            args = ["--format", "json", "--rank", rank, "--user-lexicon",
                    self.lexicon if user else self.empty]
            if top is not None:
                args += ["--top", str(top)]
            if not new_terms:
                args.append("--no-new-terms")
            files = json.loads(cli(*args, *self.files))["files"]
            for text, expected in zip(self.texts, files):
                with self.subTest(rank=rank, top=top, new_terms=new_terms, user=user,
                                  file=expected["file"]):
                    got = extractor.extract(text, rank=rank, top=top, new_terms=new_terms)
                    self.assertTrue(got)
                    self.assertTrue(all(isinstance(k.keyword, str) for k in got))
                    self.assertEqual([record(k) for k in got], cli_records(expected["keywords"]))

    def test_lexicon_choice(self):
        for lexicon in ("system", "user"):
            with self.subTest(lexicon=lexicon):
                extractor = lumrask.Extractor(user_lexicon=self.lexicon, lexicon=lexicon)
                expected = json.loads(cli("--format", "json", "--lexicon", lexicon,
                                          "--user-lexicon", self.lexicon, self.files[3]))
                self.assertEqual([record(k) for k in extractor.extract(self.texts[3])],
                                 cli_records(expected["files"][0]["keywords"]))
        with self.assertRaises(ValueError):
            lumrask.Extractor(lexicon="both")
        with self.assertRaises(ValueError):
            self.plain.extract("茶馆", rank="idf")

    def test_summaries_merge_exactly(self):
        whole = self.user.summary(self.texts)
        expected = cli("--summary", "--format", "json", "--user-lexicon", self.lexicon,
                       *self.files)
        self.assertEqual(whole.json(), expected)
        self.assertEqual(whole.documents, len(self.texts))
        for cut in range(1, len(self.texts)):
            with self.subTest(cut=cut):
                a = self.user.summary(self.texts[:cut])
                b = self.user.summary(self.texts[cut:])
                self.assertEqual((a + b).json(), expected)
                self.assertEqual(a + b, whole)
                self.assertNotEqual(a, whole)
        parts = [self.user.summary([t]) for t in self.texts]
        self.assertEqual(lumrask.merge_summaries(parts).json(), expected)
        # A part lumrask-cli wrote merges with the module's as --merge-summaries merges them.
        first = lumrask.Summary.from_json(
            cli("--summary", "--format", "json", "--user-lexicon", self.lexicon, self.files[0]))
        self.assertEqual((first + self.user.summary(self.texts[1:])).json(), expected)
        top = whole.keywords(top=3)
        self.assertEqual([(k.keyword, k.count, k.standalone, k.documents) for k in top],
                         [(k["keyword"], k["count"], k["standalone"], k["documents"])
                          for k in json.loads(expected)["keywords"][:3]])

    def test_summary_without_new_terms(self):
        self.assertEqual(self.plain.summary(self.texts, new_terms=False).json(),
                         cli("--summary", "--format", "json", "--no-new-terms", "--user-lexicon",
                             self.empty, *self.files))

    def test_a_summary_that_is_not_one_is_refused(self):
        with self.assertRaisesRegex(lumrask.Error, "^part.json: not a summary of --summary"):
            lumrask.Summary.from_json('{"keywords": 3}', "part.json")

    def test_idf_table_equals_make_idf(self):
        out = os.path.join(self.dir, "idf.txt")
        cli("--make-idf", out, "--force", "--user-lexicon", self.lexicon, *self.files)
        with open(out, encoding="utf-8") as f:
            expected = f.read()
        self.assertEqual(self.user.make_idf(self.texts), expected)
        self.assertEqual(self.user.summary(self.texts).idf(), expected)
        with self.assertRaisesRegex(ValueError, "no article"):
            self.user.make_idf([])

    def test_an_idf_table_read_weighs_as_in_the_command_line_tool(self):
        out = os.path.join(self.dir, "corpus-idf.txt")
        with open(out, "w", encoding="utf-8") as f:
            f.write(self.plain.make_idf(self.texts))
        extractor = lumrask.Extractor(user_lexicon=self.empty, idf=out)
        expected = json.loads(cli("--format", "json", "--rank", "weight", "--idf", out,
                                  "--user-lexicon", self.empty, self.files[0]))
        self.assertEqual([record(k) for k in extractor.extract(self.texts[0], rank="weight")],
                         cli_records(expected["files"][0]["keywords"]))

    def test_the_default_user_stop_list_is_the_command_line_tools(self):
        # The user's stop list in the data folder is read; one in the current folder is not.
        data = os.path.join(self.dir, "data")
        os.makedirs(os.path.join(data, "Lumrask"), exist_ok=True)
        with open(os.path.join(data, "Lumrask", "lumrask.StopWords"), "w", encoding="utf-8") as f:
            f.write("茶馆\n")
        here = os.path.join(self.dir, "here")
        os.makedirs(here, exist_ok=True)
        with open(os.path.join(here, "lumrask.StopWords"), "w", encoding="utf-8") as f:
            f.write("王老板\n")
        env = dict(os.environ, XDG_DATA_HOME=data)
        expected = json.loads(subprocess.run(
            [CLI, "--format", "json", "--rank", "weight", "--user-lexicon", self.empty,
             self.files[0]], check=True, capture_output=True, env=env, cwd=here).stdout)
        got = json.loads(subprocess.run(
            [sys.executable, "-c", "import json, sys, lumrask\n"
             "e = lumrask.Extractor(user_lexicon=sys.argv[1])\n"
             "print(json.dumps([[k.keyword, k.count, k.standalone, k.density, k.weight, k.new]"
             " for k in e.extract(open(sys.argv[2], encoding='utf-8').read(), rank='weight')]))",
             self.empty, self.files[0]], check=True, capture_output=True, env=env,
            cwd=here).stdout)
        keywords = [k[0] for k in got]
        self.assertNotIn("茶馆", keywords)
        self.assertIn("王老板", keywords)
        self.assertEqual([record(Keyword(*k)) for k in got],
                         cli_records(expected["files"][0]["keywords"]))

    def test_errors_carry_the_cores_message(self):
        missing = os.path.join(self.dir, "missing.txt")
        for option, kwargs in (("--user-lexicon", {"user_lexicon": missing}),
                               ("--idf", {"idf": missing}),
                               ("--stop-list", {"stop_list": missing})):
            with self.subTest(option=option):
                run = subprocess.run([CLI, "--rank", "weight", option, missing, self.files[1]],
                                     capture_output=True)
                message = run.stderr.decode("utf-8").splitlines()[0]
                self.assertEqual(message,
                                 f"lumrask-cli: Cannot open file {missing}: No such file or directory")
                with self.assertRaises(lumrask.Error) as raised:
                    lumrask.Extractor(**kwargs)
                self.assertEqual(str(raised.exception), message.removeprefix("lumrask-cli: "))

    def test_text_that_is_not_str_is_refused(self):
        for value in (b"\xb2\xe8\xb9\xdd", None, 3, ["茶馆"]):
            with self.subTest(value=value):
                with self.assertRaisesRegex(TypeError, "an article is a str"):
                    self.plain.extract(value)
                with self.assertRaisesRegex(TypeError, "an article is a str"):
                    self.plain.summary(["茶馆", value])
        with self.assertRaises(UnicodeEncodeError):
            self.plain.extract("茶馆\ud800")

    def test_threads_extract_at_once(self):
        expected = [[record(k) for k in self.plain.extract(t, rank=rank)]
                    for t in self.texts for rank in ("count", "weight")]
        results = {}

        def work(n):
            results[n] = [[record(k) for k in self.plain.extract(t, rank=rank)]
                          for _ in range(5) for t in self.texts for rank in ("count", "weight")]

        threads = [threading.Thread(target=work, args=(n,)) for n in range(2)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        for n in range(2):
            self.assertEqual(results[n], expected * 5)


if __name__ == "__main__":
    unittest.main()
