#!/usr/bin/env python3
"""Ratios between benchmarks measured in the same run: each goal is a cost set against the floor
it is held to. Reads the JSON files Google Benchmark wrote (--benchmark_out) and prints the ratio
of CPU times for every pair whose two benchmarks are there."""
import json
import sys

# (what, benchmark, floor benchmark, goal): the ratio is benchmark / floor.
PAIRS = [
    ("language key read / small file read", "BM_LanguageKeyRead/present:1", "BM_SmallFileRead", "about 1"),
    ("absent key (whole section) / file read", "BM_LanguageKeyRead/present:0", "BM_SmallFileRead", "about 1"),
    ("1.1 MB result shown / bare setHtml", "BM_ShowResult/iterations:3", "BM_BareSetHtml/oneParagraph:0/iterations:3",
     "<= 2.5"),
    ("result shown / as one <br> paragraph (before)", "BM_ShowResult/iterations:3",
     "BM_BareSetHtml/oneParagraph:1/iterations:3", "< 1"),
]

# (what, benchmark, goal in seconds of CPU): costs held to a figure of their own.
COSTS = [
    ("translate a 1.1 MB answer, click to laid out", "BM_TranslateBigAnswer/iterations:3/process_time", 0.4),
    ("1.1 MB result shown and cleaned", "BM_ShowResult/iterations:3", 0.4),
]


def main():
    cpu = {}
    for path in sys.argv[1:]:
        with open(path) as f:
            for b in json.load(f).get("benchmarks", []):
                if b.get("run_type", "iteration") == "iteration" and "error_occurred" not in b:
                    cpu[b["name"]] = b["cpu_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    rows = [(what, cpu[a] / cpu[b], goal) for what, a, b, goal in PAIRS if a in cpu and b in cpu]
    if rows:
        print("%-48s %8s %8s" % ("ratio of CPU times", "ratio", "goal"))
        for what, ratio, goal in rows:
            print("%-48s %8.2f %8s" % (what, ratio, goal))
    costs = [(what, cpu[name], goal) for what, name, goal in COSTS if name in cpu]
    if costs:
        print("%-48s %8s %8s" % ("CPU time", "seconds", "goal"))
        for what, seconds, goal in costs:
            print("%-48s %8.3f %8s" % (what, seconds, "<= %g" % goal))


if __name__ == "__main__":
    main()
