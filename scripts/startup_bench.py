#!/usr/bin/env python3
"""Cold start of parlivo to its window painted for the first time (when the user sees it), against
a bare Qt 6 label window of the same size: on the xcb platform under an Xvfb server of its own (as
users run it) and on the offscreen platform. For each: median time from the launch to the first
paint (read from the start-up marks), median time from the launch to the end of the process
(PARLIVO_QUIT_WHEN_SHOWN: the program leaves once painted), median CPU time (user + system),
median peak resident memory, and their ratios to the bare window. The programs take turns run by
run, so a machine that gets busier or quieter during the measurement weighs on all alike. The
marks also split the time into phases. Both programs run in a session with a private D-Bus session
bus, as a desktop session has: without one, libdbus tries to start a bus through dbus-launch each
time a program connects (the window's accessibility does, and parlivo's single-instance check and
service), so that both would fork and exec on every start, which no desktop user pays (--no-bus
measures that too).

usage: startup_bench.py BUILD [RUNS] [--platform xcb|offscreen|both] [--no-bus] [--also NAME=DIR ...]

--also adds a portable folder installed from another build (cmake --install OTHER --prefix DIR)
to the same turns, so that two versions of the program are measured side by side in one run."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "blackbox"))
import xsession  # noqa: E402  (the Xvfb helper of the black-box tests)

PHASES = [
    ("libraries loaded", "libraries loaded, before main"),
    ("application", "QApplication made"),
    ("window built", "window built"),
    ("window shown", "show()"),
    ("window painted", "first paint"),
    ("event loop left", "leaving the event loop"),
    (None, "shutdown to process end"),
]


def run(binary, cwd, env, trace):
    """One start: wall and CPU time in ms, peak RSS in KiB, and the marks (name -> ms) if traced."""
    env = dict(env, PARLIVO_QUIT_WHEN_SHOWN="1")
    if trace:
        env["PARLIVO_STARTUP_TRACE"] = "1"
    start_ms = time.monotonic() * 1000  # the clock the marks are read on
    start = time.perf_counter()
    child = subprocess.Popen([binary], cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE if trace else subprocess.DEVNULL)
    err = child.stderr.read().decode(errors="replace") if trace else ""
    # wait4 rather than Popen.wait: it also gives the child's own resource usage.
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    end_ms = time.monotonic() * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("%s exited with status %d" % (binary, os.waitstatus_to_exitcode(status)))
    marks = {"": start_ms}
    for line in err.splitlines():
        if line.startswith("startup-mark "):
            _, ms, name = line.split(" ", 2)
            marks[name] = float(ms)
    marks[None] = end_ms
    return elapsed, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss, marks


def phase_times(marks):
    """Milliseconds spent in each phase, from the previous mark to this one."""
    result, previous = {}, marks[""]
    for name, _ in PHASES:
        if name in marks:
            result[name] = marks[name] - previous
            previous = marks[name]
    return result


def measure(programs, env, runs):
    """Every figure of every program, the programs taking turns (in an order reversed each round)."""
    figures = {name: {"painted": [], "exit": [], "cpu": [], "rss": [], "phases": {}} for name in programs}
    order = list(programs)
    for trace in (False, True):
        for _ in range(runs):
            for name in order:
                binary, cwd = programs[name]
                elapsed, cpu, peak, marks = run(binary, cwd, env, trace)
                mine = figures[name]
                if trace:
                    for phase, ms in phase_times(marks).items():
                        mine["phases"].setdefault(phase, []).append(ms)
                    mine["painted"].append(marks["window painted"] - marks[""])
                else:
                    mine["exit"].append(elapsed)
                    mine["cpu"].append(cpu)
                    mine["rss"].append(peak / 1024)
            order.reverse()
    return figures


def report(title, figures):
    med = {name: {key: statistics.median(values) for key, values in f.items() if key != "phases"}
           for name, f in figures.items()}
    bare = med["bare"]
    print("== %s" % title)
    print("%-34s %11s %11s %11s %11s" % ("start-up (medians)", "painted ms", "exit ms", "CPU ms", "RSS MiB"))
    for name, m in med.items():
        label = "bare Qt QLabel window" if name == "bare" else name
        print("%-34s %11.1f %11.1f %11.1f %11.1f" % (label, m["painted"], m["exit"], m["cpu"], m["rss"]))
    for name, m in med.items():
        if name == "bare":
            continue
        print("%-34s %11.2f %11.2f %11.2f %11.2f" % (
            name + " / bare", m["painted"] / bare["painted"], m["exit"] / bare["exit"],
            m["cpu"] / bare["cpu"], m["rss"] / bare["rss"]))
        # Each start against the bare start next to it: a machine whose load comes and goes
        # during the runs moves this less than the ratio of the medians.
        paired = [a / b for a, b in zip(figures[name]["exit"], figures["bare"]["exit"])]
        print("%-34s %11s %11.2f" % ("  median of start-by-start ratios", "", statistics.median(paired)))
    print("goals: exit <= 1.3, CPU <= 1.3, RSS <= 1.2 of the bare window")
    print()
    names = list(figures)
    print("%-34s" % "phases, median ms (traced runs)" + "".join("%12s" % n[:11] for n in names))
    for phase, label in PHASES:
        cells = [statistics.median(figures[n]["phases"][phase]) if figures[n]["phases"].get(phase)
                 else float("nan") for n in names]
        print("%-34s" % label + "".join("%12.1f" % c for c in cells))
    print()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("runs", nargs="?", type=int, default=15)
    parser.add_argument("--platform", choices=("xcb", "offscreen", "both"), default="both")
    parser.add_argument("--also", action="append", default=[], metavar="NAME=DIR")
    parser.add_argument("--no-bus", action="store_true", help="no session bus, as outside a desktop session")
    args = parser.parse_args()
    # Absolute, since the binaries run in the installed program's directory.
    build = os.path.abspath(args.build)
    with tempfile.TemporaryDirectory() as app:
        subprocess.run(["cmake", "--install", build, "--prefix", app], check=True, capture_output=True)
        programs = {"parlivo": (os.path.join(app, "parlivo"), app)}
        for extra in args.also:
            name, folder = extra.split("=", 1)
            folder = os.path.abspath(folder)
            programs[name] = (os.path.join(folder, "parlivo"), folder)
        programs["bare"] = (os.path.join(build, "bench", "bare_label"), app)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(app, "config"))
        bus = None
        if args.no_bus:
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        else:
            bus = xsession.Bus()
            env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        try:
            if args.platform in ("xcb", "both"):
                server = xsession.Xvfb(screen="1280x1024")
                try:
                    xcb = dict(env, QT_QPA_PLATFORM="xcb", DISPLAY=server.display)
                    xcb.pop("WAYLAND_DISPLAY", None)
                    report("xcb under Xvfb", measure(programs, xcb, args.runs))
                finally:
                    server.close()
            if args.platform in ("offscreen", "both"):
                report("offscreen", measure(programs, dict(env, QT_QPA_PLATFORM="offscreen"), args.runs))
        finally:
            if bus:
                bus.close()

if __name__ == "__main__":
    main()
