#!/usr/bin/env python3
"""Cold start of parlivo to its window painted for the first time (when the user sees it), against
a bare Qt 6 label window, on the offscreen platform: median time from the launch to the first paint
(read from the start-up marks), median time to the end of the process, peak resident memory, and
the ratios. The two programs take turns run by run, so a machine that gets busier or quieter during
the measurement weighs on both alike. The marks also split the time into phases."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

PHASES = [
    ("libraries loaded", "libraries loaded, before main"),
    ("application", "QApplication made"),
    ("window built", "window built"),
    ("window shown", "show()"),
    ("window painted", "first paint"),
    ("event loop left", "leaving the event loop"),
    (None, "shutdown to process end"),
]


def run(binary, cwd, trace):
    """One start: wall time in seconds, peak RSS in KiB, and the marks (name -> ms) if traced."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", PARLIVO_QUIT_WHEN_SHOWN="1")
    if trace:
        env["PARLIVO_STARTUP_TRACE"] = "1"
    start_ms = time.monotonic() * 1000  # the clock the marks are read on
    start = time.perf_counter()
    child = subprocess.Popen([binary], cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE if trace else subprocess.DEVNULL)
    err = child.stderr.read().decode(errors="replace") if trace else ""
    # wait4 rather than Popen.wait: it also gives the child's own resource usage.
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    end_ms = time.monotonic() * 1000
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit("%s exited with status %d" % (binary, child.returncode))
    marks = {"": start_ms}
    for line in err.splitlines():
        if line.startswith("startup-mark "):
            _, ms, name = line.split(" ", 2)
            marks[name] = float(ms)
    marks[None] = end_ms
    return elapsed, usage.ru_maxrss, marks


def phase_times(marks):
    """Milliseconds spent in each phase, from the previous mark to this one."""
    result, previous = {}, marks[""]
    for name, _ in PHASES:
        if name in marks:
            result[name] = marks[name] - previous
            previous = marks[name]
    return result


def main():
    # Absolute, since the binaries run in the installed program's directory.
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    with tempfile.TemporaryDirectory() as app:
        subprocess.run(["cmake", "--install", build, "--prefix", app], check=True, capture_output=True)
        os.environ["XDG_CONFIG_HOME"] = os.path.join(app, "config")
        programs = {"parlivo": os.path.join(app, "parlivo"),
                    "bare": os.path.join(build, "bench", "bare_label")}
        times = {name: [] for name in programs}
        painted = {name: [] for name in programs}
        peaks = {name: [] for name in programs}
        phases = {name: {} for name in programs}
        order = list(programs)
        for trace in (False, True):
            for _ in range(runs):
                for name in order:
                    elapsed, peak, marks = run(programs[name], app, trace)
                    if trace:
                        for phase, ms in phase_times(marks).items():
                            phases[name].setdefault(phase, []).append(ms)
                        painted[name].append(marks["window painted"] - marks[""])
                    else:
                        times[name].append(elapsed)
                        peaks[name].append(peak)
                order.reverse()

    shown = {name: statistics.median(painted[name]) for name in programs}
    ended = {name: statistics.median(times[name]) * 1000 for name in programs}
    peak = {name: max(peaks[name]) / 1024 for name in programs}
    print("%-30s %14s %14s %14s" % ("start-up", "to painted ms", "to exit ms", "peak RSS MiB"))
    print("%-30s %14.1f %14.1f %14.1f" % ("parlivo", shown["parlivo"], ended["parlivo"], peak["parlivo"]))
    print("%-30s %14.1f %14.1f %14.1f" % ("bare Qt QLabel window", shown["bare"], ended["bare"], peak["bare"]))
    print("%-30s %14.2f %14.2f %14.2f" % ("ratio (goals <= 1.2, <= 1.3)", shown["parlivo"] / shown["bare"],
                                          ended["parlivo"] / ended["bare"], peak["parlivo"] / peak["bare"]))
    # Each start of parlivo against the bare start next to it: a machine whose load comes and goes
    # during the runs moves this less than the ratio of the medians.
    paired = [a / b for a, b in zip(painted["parlivo"], painted["bare"])]
    print("%-30s %14.2f" % ("median of start-by-start ratios", statistics.median(paired)))
    print()
    print("%-34s %12s %14s" % ("phases, median ms (traced runs)", "parlivo", "bare"))
    for name, title in PHASES:
        cells = [statistics.median(phases[p][name]) if phases[p].get(name) else float("nan")
                 for p in ("parlivo", "bare")]
        print("%-34s %12.1f %14.1f" % (title, cells[0], cells[1]))


if __name__ == "__main__":
    main()
