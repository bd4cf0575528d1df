#!/usr/bin/env python3
"""The offline engine's cost on the command line against running Apertium by hand on the same
text: one sentence and about 10 KB, each pair run in turns, median wall time of several runs; and
200 lines through `parlivo --translate --lines --engine offline` (one warm pipeline) against 200
runs of `apertium -u eng-spa`, one a line, as a script translating line by line would."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SENTENCE = "The house is big and the garden is green.\n"
RUNS = 5
LINES = 200
LINE_TEXTS = ["Line %d: the dog eats in the big house." % i for i in range(LINES)]


def timed(command, text, cwd):
    start = time.perf_counter()
    done = subprocess.run(command, input=text.encode(), cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        raise SystemExit("%s failed: %s" % (command[0], done.stderr.decode(errors="replace")))
    return elapsed


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bench")
    if not shutil.which("apertium"):
        print("apertium is not installed; skipped")
        return
    with tempfile.TemporaryDirectory() as program_dir:
        # A program folder of its own, so that no settings file of the build is read.
        shutil.copy(os.path.join(build, "parlivo"), program_dir)
        ours = [os.path.join(program_dir, "parlivo"), "--translate", "--engine", "offline"]
        theirs = ["apertium", "-u", "eng-spa"]
        for name, text in (("one sentence", SENTENCE), ("10 KB", SENTENCE * (10240 // len(SENTENCE)))):
            a, b = [], []
            for _ in range(RUNS):
                a.append(timed(ours, text, program_dir))
                b.append(timed(theirs, text, program_dir))
            ma, mb = statistics.median(a), statistics.median(b)
            print("offline %-12s parlivo %.3f s / apertium %.3f s = %.2f" % (name, ma, mb, ma / mb))
        lines = "\n".join(LINE_TEXTS) + "\n"
        ours_lines = timed(ours + ["--lines"], lines, program_dir)
        theirs_lines = sum(timed(theirs, line + "\n", program_dir) for line in LINE_TEXTS)
        print("offline %d lines: parlivo --lines %.2f s / %d runs of apertium %.2f s = %.3f (%.0fx faster)"
              % (LINES, ours_lines, LINES, theirs_lines, ours_lines / theirs_lines, theirs_lines / ours_lines))


if __name__ == "__main__":
    main()
