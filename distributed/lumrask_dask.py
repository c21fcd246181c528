#!/usr/bin/python3
"""lumrask-cli over a Dask cluster: a corpus that outgrows one machine.

The articles are split into batches; each batch runs `lumrask-cli` (installed on every worker)
with `--format jsonl` and, for the summary and the IDF table, `--summary --format json`; the
batches' results are taken once each, by their index, and put together into what one
lumrask-cli run over the whole corpus writes: the articles' jsonl lines in their order, or the
summary, and the IDF table of --make-idf, which `lumrask-cli --merge-summaries` makes, on the
client, from the batches' summaries.

    distributed/lumrask_dask.py --scheduler tcp://HOST:8786 --summary corpus/
    /usr/bin/python3 distributed/lumrask_dask.py --local 2 -f jsonl --files-from list.txt

It runs on Debian's /usr/bin/python3, which has python3-distributed (the python3 first on PATH
may be another): by its own path, as its first line names it, or given to /usr/bin/python3.

Paths stay as given; relative ones are read in the client's current folder, which must be the
same on the workers (a shared file system).
"""

import argparse
import fnmatch
import logging
import os
import subprocess
import sys
import tempfile
import uuid

PROGRAM = "lumrask_dask"

# The options passed on to lumrask-cli as they are: (name, takes a value).
PASSED_ON = [
    (("-l", "--lexicon"), True),
    (("-u", "--user-lexicon"), True),
    (("-e", "--encoding"), True),
    (("--input-format",), True),
    (("--html-all",), False),
    (("--rank",), True),
    (("--stop-list",), True),
    (("--no-stop-list",), False),
    (("--idf",), True),
]


# The files of a folder read without --include, as lumrask-cli reads them.
DEFAULT_INCLUDE = ["*.txt", "*.html", "*.htm", "*.md", "*.docx", "*.odt", "*.pdf"]


class Failure(Exception):
    """A message for standard error, and exit status 1."""


# ---- the articles ------------------------------------------------------------------------


def walk_folder(folder, globs):
    """The files of a folder as lumrask-cli reads them: names matching a glob, in its
    subfolders too, in the order of their names' bytes, folder by folder; links to folders
    are not followed."""
    try:
        entries = sorted(os.scandir(folder), key=lambda e: os.fsencode(e.name))
    except OSError as e:
        raise Failure(f"Cannot read folder {folder}: {e.strerror}") from e
    for entry in entries:
        path = os.path.join(folder, entry.name)
        if entry.is_dir(follow_symlinks=False):
            yield from walk_folder(path, globs)
        elif entry.is_symlink() and entry.is_dir():
            continue
        elif any(fnmatch.fnmatchcase(entry.name, g) for g in globs):
            yield path


def read_list(path, nul):
    """The names of a --files-from list: one a line (CR LF or LF), or NUL-ended."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise Failure(f"Cannot open file {path}: {e.strerror}") from e
    if nul:
        names = data.split(b"\0")
    else:
        names = [n[:-1] if n.endswith(b"\r") else n for n in data.split(b"\n")]
    return [os.fsdecode(n) for n in names if n]


def corpus_paths(arguments, globs, files_from, nul):
    paths = []
    for argument in arguments:
        if argument == "-":
            raise Failure("standard input cannot go to the workers; name the files")
        if os.path.isdir(argument):
            found = list(walk_folder(argument.rstrip("/") or "/", globs))
            if not found:  # a glob mistyped is no empty corpus
                either = globs[0] if len(globs) == 1 else \
                    ", ".join(globs[:-1]) + " or " + globs[-1]
                raise Failure(f"No file in {argument} matches {either}")
            paths.extend(found)
        else:
            paths.append(argument)
    if files_from:
        paths.extend(read_list(files_from, nul))
    return paths


# ---- on the workers ----------------------------------------------------------------------


def batch_runs(jsonl, summary):
    """The options of each lumrask-cli run of a batch: its jsonl lines, its summary."""
    return ([["--format", "jsonl"]] if jsonl else []) + \
        ([["--summary", "--format", "json"]] if summary else [])


def run_cli(cli, options, extra, paths, cwd, jobs):
    """lumrask-cli on the articles named, finished. Its --jobs no more than the articles, which
    it would say it lowered."""
    names = b"".join(os.fsencode(p) + b"\0" for p in paths)
    return subprocess.run([cli, *options, "--jobs", str(max(1, min(jobs, len(paths)))), *extra,
                           "--files-from", "-", "-0"], input=names, capture_output=True,
                          cwd=cwd if os.path.isdir(cwd) else None)


def first_line(stderr):
    lines = stderr.decode("utf-8", "replace").strip().splitlines()
    return lines[0] if lines else ""


def check_options(cli, options, cwd, jobs, runs):
    """The batches' runs on no article, on a worker: what lumrask-cli refuses before any
    article (a wrong command line, an IDF table that cannot be read), which every batch would
    fail on. Returns its exit status and first line of standard error, or None."""
    for extra in runs:
        done = run_cli(cli, options, extra, [], cwd, jobs)
        # Given no article, the summary is an empty table, unless the run stopped before.
        stopped = done.returncode == 1 and "--summary" in extra and not done.stdout
        if done.returncode not in (0, 1) or stopped:
            return done.returncode, first_line(done.stderr)
    return None


def run_batch(cli, options, paths, cwd, jobs, runs):
    """Runs lumrask-cli on one batch of articles, on a worker. Returns its jsonl text, its
    summary (as --summary --format json writes it), its standard error and whether an article failed. A run that fails as
    a whole (no program, a crash) raises, for Dask to retry."""
    result = {"jsonl": None, "summary": None, "stderr": "", "failed": False}
    for index, extra in enumerate(runs):
        done = run_cli(cli, options, extra, paths, cwd, jobs)
        if done.returncode not in (0, 1):
            line = first_line(done.stderr)
            raise RuntimeError(f"{cli} exited with status {done.returncode}" +
                               (f": {line}" if line else ""))
        result["failed"] |= done.returncode == 1
        if index == 0:  # the runs read the same articles and say the same of them
            result["stderr"] = done.stderr.decode("utf-8", "surrogateescape")
        result["summary" if "--summary" in extra else "jsonl"] = done.stdout
    return result


# ---- merging -----------------------------------------------------------------------------


def merge_summaries(args, summaries, jsonl, out, err):
    """The summary and the IDF table of the batches' summaries, taken in the batches' order, as
    lumrask-cli --merge-summaries writes them: what one run over the whole corpus writes.
    Returns whether it failed."""
    options = []
    if args.summary:
        options += ["--format", args.format or "tsv"] + (["--top", str(args.top)] if args.top else [])
    elif jsonl:
        # The articles' results went out already; asking for a table too (not written) keeps
        # the merge from the line of what the IDF table holds, as one run leaves it out.
        options += ["--format", "tsv"]
    if args.make_idf:
        # lumrask_dask writes a file: "-" names one here.
        options += ["--make-idf", os.path.join(".", args.make_idf) if args.make_idf == "-"
                    else args.make_idf] + (["--force"] if args.force else [])
    with tempfile.TemporaryDirectory(prefix="lumrask-dask-") as folder:
        parts = []
        for index, summary in enumerate(summaries):
            parts.append(os.path.join(folder, f"{index}.json"))
            with open(parts[-1], "wb") as f:
                f.write(summary)
        try:
            done = subprocess.run([args.cli, "--merge-summaries", *options, "--", *parts],
                                  stdin=subprocess.DEVNULL, capture_output=True)
        except OSError as e:
            raise Failure(f"cannot run {args.cli}: {e.strerror}") from e
    if done.returncode not in (0, 1):
        line = first_line(done.stderr)
        raise Failure(f"{args.cli} exited with status {done.returncode}" +
                      (f": {line}" if line else ""))
    if args.summary:
        out.buffer.write(done.stdout)
        out.flush()
    # Its messages are lumrask_dask's own.
    for line in done.stderr.decode("utf-8", "surrogateescape").splitlines(keepends=True):
        err.write(line.replace("lumrask-cli: ", f"{PROGRAM}: ", 1)
                  if line.startswith("lumrask-cli: ") else line)
    return done.returncode == 1


# ---- the client --------------------------------------------------------------------------


def parse_arguments(argv):
    p = argparse.ArgumentParser(
        prog=PROGRAM, description="lumrask-cli over the workers of a Dask cluster; writes what "
        "one lumrask-cli run over all the articles writes.")
    where = p.add_mutually_exclusive_group(required=True)
    where.add_argument("--scheduler", metavar="ADDRESS", help="the Dask scheduler, "
                       "tcp://HOST:8786 (started by `dask scheduler`)")
    where.add_argument("--local", metavar="N", type=int,
                       help="start a cluster of N worker processes on this machine instead")
    p.add_argument("--cli", default="lumrask-cli",
                   help="lumrask-cli on the workers, and on the client for the summary and the "
                   "IDF table (default: the one on their PATH)")
    p.add_argument("--batch-size", type=int, default=100, metavar="N",
                   help="articles per batch (default 100)")
    p.add_argument("--retries", type=int, default=2, metavar="N",
                   help="times Dask runs a failed batch again (default 2)")
    p.add_argument("--cli-jobs", type=int, default=1, metavar="N",
                   help="lumrask-cli's --jobs per batch (default 1: a worker thread a batch)")
    p.add_argument("-f", "--format", choices=["tsv", "csv", "json", "jsonl"],
                   help="jsonl (the default: each article's results) or, with --summary, tsv "
                   "(the default), csv or json")
    p.add_argument("--summary", action="store_true", help="one table over all articles")
    p.add_argument("--top", type=int, metavar="N", help="only the first N keywords")
    p.add_argument("--make-idf", metavar="OUT", help="write the articles' IDF table into OUT; "
                   "alone, only the table and a line of what it holds, the results too with "
                   "-f or --summary")
    p.add_argument("--force", action="store_true",
                   help="replace the file OUT of --make-idf when it exists")
    p.add_argument("--include", action="append", metavar="GLOB",
                   help="the files to read in a folder (default: "
                   + " ".join(DEFAULT_INCLUDE) + ")")
    p.add_argument("--files-from", metavar="LIST", help="the articles named in LIST, one a line")
    p.add_argument("-0", "--null", action="store_true", help="LIST's names end with NUL bytes")
    for names, value in PASSED_ON:
        if value:
            p.add_argument(*names, metavar="VALUE", help="as lumrask-cli takes it")
        else:
            p.add_argument(*names, action="store_true", help="as lumrask-cli takes it")
    p.add_argument("files", nargs="*", metavar="FILE|FOLDER")
    args = p.parse_args(argv)
    if args.summary and args.format == "jsonl":
        p.error("--summary writes tsv, csv or json")
    if not args.summary and args.format not in (None, "jsonl"):
        p.error("each article's results come as jsonl; tsv, csv and json need --summary")
    if args.batch_size < 1 or args.cli_jobs < 1 or (args.local is not None and args.local < 1):
        p.error("--batch-size, --cli-jobs and --local take 1 or more")
    if not args.files and not args.files_from:
        p.error("name the articles: FILE, FOLDER or --files-from")
    return args


def cli_options(args):
    options = []
    for names, value in PASSED_ON:
        name = names[-1]
        given = getattr(args, name[2:].replace("-", "_"))
        if value and given is not None:
            options.append(f"{name}={given}")
        elif not value and given:
            options.append(name)
    return options


def open_client(args):
    from dask.distributed import Client, LocalCluster
    if args.local is not None:
        # The workers' warnings of a failed batch (its arguments, its exception) would come
        # here, once a try; the client names it in one line. The scheduler's HTTP server, there
        # even without a dashboard, takes a free port rather than warn that 8787 is taken.
        cluster = LocalCluster(n_workers=args.local, threads_per_worker=1, processes=True,
                               host="127.0.0.1", dashboard_address=None,
                               scheduler_kwargs={"dashboard_address": "127.0.0.1:0"},
                               silence_logs=logging.ERROR)
        return Client(cluster), cluster
    return Client(args.scheduler), None


def run(args, client, out, err):
    """Runs the batches on the client's cluster and writes their merged results; returns the
    exit status."""
    if args.make_idf:  # checked before the long part of the work, as lumrask-cli checks it
        folder = os.path.dirname(args.make_idf) or "."
        if not os.path.isdir(folder) or os.path.isdir(args.make_idf):
            raise Failure(f"Cannot write file {args.make_idf}: "
                          + ("Is a directory" if os.path.isdir(args.make_idf)
                             else "No such file or directory"))
        # lumrask-cli writes the table by all of OUT's rules (FIFOs and devices written
        # through, links kept); a file already there, which only --force replaces, is refused
        # here, before the work rather than after it.
        if not args.force and os.path.isfile(args.make_idf):
            raise Failure(f"{args.make_idf} already exists (use --force to replace it)")
    paths = corpus_paths(args.files, args.include or DEFAULT_INCLUDE, args.files_from, args.null)
    # As lumrask-cli: --make-idf alone writes only the table.
    jsonl = not args.summary and (args.format is not None or not args.make_idf)
    summarise = args.summary or bool(args.make_idf)
    options = cli_options(args)
    if jsonl and args.top:
        options.append(f"--top={args.top}")
    runs = batch_runs(jsonl, summarise)
    run_id = uuid.uuid4().hex
    # What every batch would fail on fails once, in lumrask-cli's words, before any batch.
    check = client.submit(check_options, args.cli, options, os.getcwd(), args.cli_jobs, runs,
                          key=f"lumrask-check-{run_id}", pure=False)
    try:
        refused = check.result()
    except OSError as e:  # no such program on the worker
        raise Failure(f"cannot run {args.cli}: {e.strerror}") from e
    except Exception as e:  # the worker lost
        raise Failure(f"cannot check the options on a worker: {e}") from e
    finally:
        check.release()
    if refused:
        status, line = refused
        if not line or status < 0:  # a crash, not a message
            raise Failure(f"{args.cli} exited with status {status}" + (f": {line}" if line else ""))
        err.write(line + "\n")
        return status
    batches = [paths[i:i + args.batch_size] for i in range(0, len(paths), args.batch_size)]
    futures = [client.submit(run_batch, args.cli, options, batch, os.getcwd(), args.cli_jobs,
                             runs, key=f"lumrask-batch-{run_id}-{i}", retries=args.retries,
                             pure=False)
               for i, batch in enumerate(batches)]
    failed = False
    shown = set()  # the lexicons' warnings come from every batch: each line once
    summaries = []
    # Taken in order, each batch once: its results are written as soon as it and all before
    # it are done, and a batch run twice (retried) counts once.
    for index, future in enumerate(futures):
        try:
            result = future.result()
        except Exception as e:  # the batch failed every time Dask ran it
            err.write(f"{PROGRAM}: batch {index + 1} failed ({e}); its articles are left out: "
                      + ", ".join(batches[index]) + "\n")
            err.flush()
            failed = True
            continue
        finally:
            future.release()
        for line in result["stderr"].splitlines(keepends=True):
            if line not in shown:
                shown.add(line)
                err.write(line)
        err.flush()
        failed |= result["failed"]
        if jsonl:
            out.buffer.write(result["jsonl"])
            out.flush()
        if summarise:
            summaries.append(result["summary"])
    if summarise:
        failed |= merge_summaries(args, summaries, jsonl, out, err)
    return 1 if failed else 0


def main(argv=None, out=None, err=None):
    out = out or sys.stdout
    err = err or sys.stderr
    args = parse_arguments(argv)
    try:
        client, cluster = open_client(args)
    except OSError as e:
        err.write(f"{PROGRAM}: cannot reach the scheduler: {e}\n")
        return 1
    try:
        return run(args, client, out, err)
    except Failure as e:
        err.write(f"{PROGRAM}: {e}\n")
        return 1
    finally:
        client.close()
        if cluster is not None:
            cluster.close()


if __name__ == "__main__":
    sys.exit(main())
else:
    # The workers need not have this module: run_batch goes to them by value.
    import cloudpickle
    cloudpickle.register_pickle_by_value(sys.modules[__name__])
