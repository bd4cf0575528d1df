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
]


def main():
    cpu = {}
    for path in sys.argv[1:]:
        with open(path) as f:
            for b in json.load(f).get("benchmarks", []):
                if b.get("run_type", "iteration") == "iteration" and "error_occurred" not in b:
                    cpu[b["name"]] = b["cpu_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    rows = [(what, cpu[a] / cpu[b], goal) for what, a, b, goal in PAIRS if a in cpu and b in cpu]
    if not rows:
        return
    print("%-44s %8s %8s" % ("ratio of CPU times", "ratio", "goal"))
    for what, ratio, goal in rows:
        print("%-44s %8.2f %8s" % (what, ratio, goal))


if __name__ == "__main__":
    main()
