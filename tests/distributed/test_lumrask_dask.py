"""lumrask_dask on a LocalCluster of two worker processes on the loopback address, against one
lumrask-cli run over the same corpus, byte for byte."""

import io
import os
import shutil
import subprocess
import tempfile
import unittest

from dask.distributed import LocalCluster

import lumrask_dask

CLI = os.environ["LUMRASK_CLI"]
SAMPLE = os.environ["LUMRASK_SAMPLE_ARTICLE"]
LEXICON = ["茶馆", "老板", "客人", "王老板", "年轻人", "喝茶", "石板路", "茶叶", "城市", "绿茶",
           "a\tb", "=formula", "\u2028"]


class Output:
    """What main() writes to: a text stream's buffer, as sys.stdout has one."""

    def __init__(self):
        self.buffer = io.BytesIO()

    def flush(self):
        pass


class LocalClusterTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="lumrask-dask-")
        with open(SAMPLE, encoding="utf-8") as f:
            text = f.read()
        # A dozen articles of different lengths, two in a subfolder, one cut inside a
        # character (a warning) and one holding the lexicon's odd entries.
        os.makedirs(os.path.join(cls.dir, "corpus", "sub"))
        cls.articles = []
        for i in range(12):
            name = os.path.join(cls.dir, "corpus", "sub" if i in (4, 9) else "",
                                f"{i:02}.txt")
            start = (i * 97) % (len(text) // 2)
            data = text[start:start + 200 + i * 61].encode("utf-8")
            if i == 5:
                data = data[:-1]
            if i == 7:
                data += "a\tb =formula \u2028 a\tb".encode("utf-8")
            with open(name, "wb") as f:
                f.write(data)
        cls.corpus = os.path.join(cls.dir, "corpus")
        cls.lexicon = os.path.join(cls.dir, "lexicon.txt")
        with open(cls.lexicon, "w", encoding="utf-8") as f:
            f.write("\n".join(LEXICON) + "\n")
        cls.cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                   host="127.0.0.1", dashboard_address=None)

    @classmethod
    def tearDownClass(cls):
        cls.cluster.close()
        shutil.rmtree(cls.dir)

    def dask(self, *argv):
        out, err = Output(), io.StringIO()
        status = lumrask_dask.main(["--scheduler", self.cluster.scheduler_address, "--cli", CLI,
                                    "--batch-size", "5", *argv], out, err)
        return status, out.buffer.getvalue(), err.getvalue()

    def direct(self, *argv):
        done = subprocess.run([CLI, *argv], capture_output=True)
        return done.returncode, done.stdout, done.stderr.decode("utf-8")

    def user(self, *argv):
        return ["-l", "user", "-u", self.lexicon, *argv]

    def own(self, err, line):
        """lumrask-cli's standard error with a line of its own as lumrask_dask writes it."""
        self.assertIn(f"lumrask-cli: {line}\n", err)
        return err.replace(f"lumrask-cli: {line}\n", f"lumrask_dask: {line}\n")

    def test_writes_what_one_run_writes(self):
        for options in (["--summary"], ["--summary", "-f", "csv"], ["--summary", "-f", "json"],
                        ["--summary", "--top", "4"], ["-f", "jsonl"], ["-f", "jsonl", "--top", "2"],
                        ["-f", "jsonl", "--rank", "weight", "--no-stop-list"]):
            with self.subTest(options=options):
                expected = self.direct(*self.user(*options, self.corpus))
                self.assertEqual(expected[0], 0, expected[2])
                self.assertIn(b"\n", expected[1])
                self.assertEqual(self.dask(*self.user(*options, self.corpus)), expected)

    # Web pages among the text files, by the same default globs, read with the same options.
    def test_reads_web_pages_as_one_run_does(self):
        corpus = os.path.join(self.dir, "pages")
        os.makedirs(corpus, exist_ok=True)
        with open(SAMPLE, encoding="utf-8") as f:
            text = f.read()[:400]
        for name, data in (("a.html", f"<!DOCTYPE html><nav><a href=x>{text[:20]}</a></nav>"
                                      f"<div><p>{text}</p></div>"),
                           ("b.txt", text[100:300]), ("c.rst", text)):
            with open(os.path.join(corpus, name), "w", encoding="utf-8") as f:
                f.write(data)
        for options in ([], ["--html-all"], ["--input-format", "text"]):
            with self.subTest(options=options):
                expected = self.direct(*self.user("-f", "jsonl", *options, corpus))
                self.assertEqual(expected[0], 0, expected[2])
                self.assertEqual(expected[1].count(b"\n"), 2)
                self.assertEqual(self.dask(*self.user("-f", "jsonl", *options, corpus)), expected)

    # lumrask-cli would say that it lowered --jobs to a batch's articles, differently for a
    # shorter last batch.
    def test_more_cli_jobs_than_a_batch_has_articles(self):
        options = self.user("-f", "jsonl", self.corpus)
        self.assertEqual(self.dask("--cli-jobs", "8", *options), self.direct(*options))

    def test_makes_the_idf_table_of_one_run(self):
        direct, dask = (os.path.join(self.dir, name) for name in ("direct.idf", "dask.idf"))
        self.assertEqual(self.direct(*self.user("--summary", "--make-idf", direct, self.corpus)),
                         self.dask(*self.user("--summary", "--make-idf", dask, self.corpus)))
        with open(direct, "rb") as d, open(dask, "rb") as k:
            self.assertEqual(d.read(), k.read())

    # Alone, --make-idf writes the table and a line of what went into it; the articles'
    # results come when asked for.
    def test_makes_the_idf_table_alone_unless_results_are_asked_for(self):
        idf = os.path.join(self.dir, "alone.idf")
        for options in ([], ["-f", "jsonl"]):
            with self.subTest(options=options):
                expected = self.direct(*self.user(*options, "--make-idf", idf, self.corpus))
                self.assertEqual(expected[0], 0, expected[2])
                with open(idf, "rb") as f:
                    table = f.read()
                words = table.count(b"\n")
                os.unlink(idf)
                status, out, err = self.dask(*self.user(*options, "--make-idf", idf, self.corpus))
                self.assertEqual((status, out), expected[:2])
                if options:
                    self.assertIn(b"\n", out)
                    self.assertEqual(err, expected[2])
                else:
                    self.assertEqual(out, b"")
                    self.assertEqual(err, self.own(
                        expected[2], f"12 articles read, {words} words in the IDF table {idf}"))
                with open(idf, "rb") as f:
                    self.assertEqual(f.read(), table)
                os.unlink(idf)

    # As lumrask-cli: an existing table is replaced only with --force, and keeps its permissions.
    def test_replaces_an_idf_table_only_with_force(self):
        idf = os.path.join(self.dir, "kept.idf")
        with open(idf, "w") as f:
            f.write("old 1\n")
        os.chmod(idf, 0o600)
        status, out, err = self.dask(*self.user("--make-idf", idf, self.corpus))
        self.assertEqual((status, out), (1, b""))
        self.assertEqual(err, f"lumrask_dask: {idf} already exists (use --force to replace it)\n")
        with open(idf) as f:
            self.assertEqual(f.read(), "old 1\n")
        status, _, err = self.dask(*self.user("--force", "--make-idf", idf, self.corpus))
        self.assertEqual(status, 0, err)
        expected = os.path.join(self.dir, "expected.idf")
        self.direct(*self.user("--make-idf", expected, self.corpus))
        with open(idf, "rb") as f, open(expected, "rb") as e:
            self.assertEqual(f.read(), e.read())
        self.assertEqual(os.stat(idf).st_mode & 0o777, 0o600)

    # A folder that gives no article, and an IDF table of none, fail as in one run.
    def test_a_corpus_of_nothing_is_an_error(self):
        idf = os.path.join(self.dir, "nothing.idf")
        empty = os.path.join(self.dir, "empty.txt")
        open(empty, "w").close()
        for options, line in (
                (["--include", "*.md", "--include", "*.TXT", self.corpus],
                 f"No file in {self.corpus} matches *.md or *.TXT"),
                (["--make-idf", idf, "--files-from", empty],
                 f"No article was read: the IDF table {idf} is not written")):
            with self.subTest(options=options):
                expected = self.direct(*options)
                self.assertEqual(expected[:2], (1, b""))
                self.assertEqual(self.dask(*options), (1, b"", self.own(expected[2], line)))
                self.assertFalse(os.path.exists(idf))

    # What lumrask-cli refuses before any article (options, an IDF table it cannot read) is
    # refused once, in its words and with its status, before any batch runs.
    def test_refuses_what_lumrask_cli_refuses(self):
        idf = os.path.join(self.dir, "bad.idf")
        with open(idf, "w") as f:
            f.write("b 1\nzz\n")
        for options, status in ((["--summary", "--rank", "weight"], 2), (["-e", "latin1"], 2),
                                (["--stop-list", self.lexicon, "--no-stop-list"], 2),
                                (["--summary", "--idf", idf], 1)):
            with self.subTest(options=options):
                expected = self.direct(*options, self.corpus)
                self.assertEqual(expected[:2], (status, b""))
                self.assertEqual(self.dask(*options, self.corpus),
                                 (status, b"", expected[2].splitlines(keepends=True)[0]))

    def test_built_in_lexicon(self):
        options = ["-l", "system", "--summary", "-f", "json", self.corpus]
        expected = self.direct(*options)
        self.assertEqual(expected[0], 0, expected[2])
        self.assertEqual(self.dask(*options), expected)

    # A file gone before its batch runs is named as one run names it, and left out of the
    # counts there as here.
    def test_names_a_file_that_cannot_be_read(self):
        listed = os.path.join(self.dir, "list.txt")
        names = sorted(os.path.join(self.corpus, n) for n in os.listdir(self.corpus)
                       if n.endswith(".txt"))
        names.insert(6, os.path.join(self.dir, "gone.txt"))
        with open(listed, "w") as f:
            f.write("\n".join(names) + "\n")
        for options in (["--summary"], ["-f", "jsonl"]):
            with self.subTest(options=options):
                expected = self.direct(*self.user(*options, "--files-from", listed))
                self.assertEqual(expected[0], 1)
                self.assertIn("gone.txt: No such file or directory", expected[2])
                self.assertEqual(self.dask(*self.user(*options, "--files-from", listed)),
                                 expected)

    # A batch whose lumrask-cli fails as a whole is run again; failing every time, it is
    # reported by its articles' names, and the other batches are written, each once.
    def test_reports_a_batch_that_fails_by_its_names(self):
        attempts = os.path.join(self.dir, "attempts")
        wrapper = os.path.join(self.dir, "failing-cli")
        with open(wrapper, "w") as f:
            f.write(f"""#!/bin/sh
list=$(mktemp)
cat > "$list"
if grep -q 08.txt "$list"; then
    echo run >> '{attempts}'; echo broken >&2; echo "the rest of its story" >&2; exit 3
fi
exec '{CLI}' "$@" < "$list"
""")
        os.chmod(wrapper, 0o755)
        status, out, err = self.dask(*self.user("--cli", wrapper, "--retries", "1", self.corpus))
        batches = [list(lumrask_dask.walk_folder(self.corpus, ["*.txt"]))[i:i + 5]
                   for i in range(0, 12, 5)]
        self.assertEqual(status, 1)
        # After the other batches' messages (the lexicon's and 05.txt's warnings).
        self.assertTrue(err.endswith(
            f"\nlumrask_dask: batch 2 failed ({wrapper} exited with status 3: broken); its "
            f"articles are left out: {', '.join(batches[1])}\n"), err)
        self.assertEqual(out, self.direct(*self.user("-f", "jsonl", *batches[0], *batches[2]))[1])
        with open(attempts) as f:
            self.assertEqual(f.read(), "run\nrun\n")
        os.unlink(attempts)

        # Run by its own path, on a cluster of its own, the failed attempts add nothing to that:
        # no worker's log of them.
        done = subprocess.run([os.path.join(os.path.dirname(lumrask_dask.__file__),
                                            "lumrask_dask.py"), "--local", "1", "--cli", wrapper,
                               "--retries", "1", "--batch-size", "5",
                               *self.user(self.corpus)], capture_output=True)
        self.assertEqual((done.returncode, done.stdout, done.stderr.decode("utf-8")),
                         (status, out, err))


if __name__ == "__main__":
    unittest.main()
