#!/usr/bin/env python3
"""The offline engine's cost on the command line against running Apertium by hand on the same
text: one sentence and about 10 KB, each pair run in turns, median wall time of several runs; and
200 lines through `parlivo --translate --lines --engine offline` (one warm pipeline) against 200
runs of `apertium -u eng-spa`, one a line, as a script translating line by line would; and a long
text (a licence text Debian ships, sixty times over: about 2 MB) through both, side by side, with
the wall time and the peak of the memory (RSS) of each whole process tree, sampled."""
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


def tree_rss(root):
    """The RSS in bytes of `root` and every process below it."""
    children = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(pid))
        except OSError:
            continue
    total, todo = 0, [root]
    page = os.sysconf("SC_PAGE_SIZE")
    while todo:
        pid = todo.pop()
        todo.extend(children.get(pid, []))
        try:
            with open("/proc/%d/statm" % pid) as f:
                total += int(f.read().split()[1]) * page
        except OSError:
            continue
    return total


def timed_with_memory(command, path, cwd):
    """Wall time and peak tree RSS of `command` reading the file `path`, its output thrown away."""
    with open(path, "rb") as text:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdin=text, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, cwd=cwd)
        peak = 0
        while process.poll() is None:
            peak = max(peak, tree_rss(process.pid))
            time.sleep(0.05)
        elapsed = time.perf_counter() - start
    if process.returncode != 0:
        raise SystemExit("%s failed: %s" % (command[0], process.stderr.read().decode(errors="replace")))
    return elapsed, peak


def long_text(program_dir, ours, theirs):
    licence = "/usr/share/common-licenses/GPL-3"
    if not os.path.exists(licence):
        print("offline long text: %s is missing; skipped" % licence)
        return
    path = os.path.join(program_dir, "long.txt")
    with open(licence, encoding="utf-8") as f, open(path, "w", encoding="utf-8") as out:
        out.write(f.read() * 60)
    size = os.path.getsize(path) / 1e6
    # Turn about: whatever else the machine does weighs on both alike.
    (ta, ma), (tb, mb) = timed_with_memory(ours, path, program_dir), timed_with_memory(theirs, path, program_dir)
    print("offline %.1f MB: parlivo %.1f s, peak RSS %.0f MiB / apertium %.1f s, peak RSS %.0f MiB"
          " = time %.2f, memory %.2f" % (size, ta, ma / 2**20, tb, mb / 2**20, ta / tb, ma / mb))


def short_texts(program_dir, ours, theirs):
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


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    build = os.path.abspath(arguments[0] if arguments else "build/bench")
    if not shutil.which("apertium"):
        print("apertium is not installed; skipped")
        return
    with tempfile.TemporaryDirectory() as program_dir:
        # A program folder of its own, so that no settings file of the build is read.
        shutil.copy(os.path.join(build, "parlivo"), program_dir)
        ours = [os.path.join(program_dir, "parlivo"), "--translate", "--engine", "offline"]
        theirs = ["apertium", "-u", "eng-spa"]
        if "--long-only" not in sys.argv:
            short_texts(program_dir, ours, theirs)
        long_text(program_dir, ours, theirs)


if __name__ == "__main__":
    main()
