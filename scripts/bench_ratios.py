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
    ("main window language pass / small file read", "BM_MainWindowLanguagePass", "BM_SmallFileRead", "-"),
    ("1.1 MB result shown / bare setHtml", "BM_ShowResult/iterations:3", "BM_BareSetHtml/oneParagraph:0/iterations:3",
     "<= 2.5"),
    ("result shown / as one <br> paragraph (before)", "BM_ShowResult/iterations:3",
     "BM_BareSetHtml/oneParagraph:1/iterations:3", "< 1"),
]

# (what, benchmark, goal in seconds of CPU): costs held to a figure of their own.
COSTS = [
    ("translate a 1.1 MB answer, click to laid out", "BM_TranslateBigAnswer/iterations:3/process_time", 0.4),
    ("1.1 MB result shown", "BM_ShowResult/iterations:3", 0.4),
]


# The offline engine's pairs, measured in turns within one benchmark (bench_offline.cpp): (what,
# benchmark, our counter, the floor's counter, goal of the ratio, goal of our figure in ms).
OFFLINE = [
    ("one sentence, warm pipeline / bare null-flush pipeline", "BM_OfflineWarmSentence/iterations:300/real_time",
     "warm_ms", "bare_ms", 3.0, 20.0),
    ("first translation, cold / apertium -u eng-spa", "BM_OfflineColdSentence/iterations:15/real_time", "cold_ms",
     "apertium_ms", 1.1, None),
    # Two stages, each answer crossing from the engine's thread to the caller's: the figure counts.
    ("dictionary lookup, warm / bare lt-proc pair", "BM_DictionaryWarmLookup/iterations:300/real_time", "warm_ms",
     "bare_ms", None, 20.0),
    ("first dictionary lookup, cold / lt-proc | lt-proc -b", "BM_DictionaryColdLookup/iterations:15/real_time",
     "cold_ms", "shell_ms", 1.1, None),
]
# The popup by the cursor: (what, benchmark, our counter, the floor's counter, goal of the ratio).
POPUP = ("shortcut to popup painted with an offline translation / the popup with a fixed text",
         "popupOfflineTranslation/iterations:40/real_time", "translated_ms", "fixed_ms", 1.5)
DICTIONARY_MEMORY = "BM_DictionaryMemory/iterations:1/real_time"
MEMORY = "BM_OfflinePipelineMemory/iterations:1/real_time"
PREWARM = "BM_OfflinePrewarm/iterations:10/real_time"


def main():
    cpu = {}
    counters = {}
    for path in sys.argv[1:]:
        with open(path) as f:
            for b in json.load(f).get("benchmarks", []):
                if b.get("run_type", "iteration") == "iteration" and "error_occurred" not in b:
                    cpu[b["name"]] = b["cpu_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
                    counters[b["name"]] = b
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
    offline = [row for row in OFFLINE if row[1] in counters]
    if offline:
        print("%-56s %9s %9s %6s %6s" % ("offline engine, wall-clock medians", "ours ms", "floor ms", "ratio", "goal"))
        for what, name, ours, floor, goal, ms_goal in offline:
            b = counters[name]
            print("%-56s %9.2f %9.2f %6.2f %6s" % (what, b[ours], b[floor], b[ours] / b[floor],
                                                    "-" if goal is None else "<= %g" % goal))
            if ms_goal is not None:
                print("%-56s %9.2f %9s %6s %6s" % ("  (" + ours + ")", b[ours], "", "", "<= %g" % ms_goal))
    if POPUP[1] in counters:
        what, name, ours, floor, goal = POPUP
        b = counters[name]
        print("%-56s %9.2f %9.2f %6.2f %6s" % (what, b[ours], b[floor], b[ours] / b[floor], "<= %g" % goal))
        if "apertium_alone_ms" in b:
            # Apertium's own stages answering the sentence as `apertium -u` does, with no window at all.
            print("%-56s %9.2f %9.2f %6.2f %6s" % ("  Apertium alone (a fresh tagger, bare harness) / fixed popup",
                                                    b["apertium_alone_ms"], b[floor],
                                                    b["apertium_alone_ms"] / b[floor], "-"))
    if PREWARM in counters:
        b = counters[PREWARM]
        print("offline Prewarm(): the call %.0f us; the caller's event loop held up at most %.1f ms while the stages "
              "start (a cold translation: %.1f ms; nothing to do: %.1f ms)"
              % (b["call_us"], b["prewarm_stall_ms"], b["cold_start_stall_ms"], b["idle_stall_ms"]))
    if MEMORY in counters:
        b = counters[MEMORY]
        print("offline pipelines' memory: eng-spa RSS %.0f MiB (PSS %.0f), spa-eng RSS %.0f MiB (PSS %.0f), "
              "both PSS %.0f MiB" % (b["eng_spa_rss_MiB"], b["eng_spa_pss_MiB"], b["spa_eng_rss_MiB"],
                                     b["spa_eng_pss_MiB"], b["both_pss_MiB"]))
    if DICTIONARY_MEMORY in counters:
        b = counters[DICTIONARY_MEMORY]
        print("offline dictionary's memory (eng-spa analyser and bilingual dictionary): RSS %.0f MiB, PSS %.0f MiB"
              % (b["rss_MiB"], b["pss_MiB"]))


if __name__ == "__main__":
    main()
