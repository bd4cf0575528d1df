#!/usr/bin/env python3
"""Start-up of a second parlivo that hands its verb to the running one (`parlivo --show`), against a
bare QCoreApplication that sends the same one D-Bus call (bench/bare_dbus_call), side by side:
the two take turns run by run against one running instance (offscreen platform) on a private
session bus started for the measurement. Prints the median wall and CPU times and their ratio.

usage: handover_bench.py BUILD [RUNS]   (BUILD configured with -DPARLIVO_BUILD_BENCH=ON)"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def timed(argv, env):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    status = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    wall = (time.perf_counter() - start) * 1000
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) * 1000
    if status != 0:
        sys.exit(f"{argv[0]} failed with status {status}")
    return wall, cpu


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    parlivo = os.path.join(build, "parlivo")
    bare = os.path.join(build, "bench", "bare_dbus_call")
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                              stdout=subprocess.PIPE, text=True)
    running = None
    try:
        address = daemon.stdout.readline().strip()
        with tempfile.TemporaryDirectory() as home:
            env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address, QT_QPA_PLATFORM="offscreen", HOME=home,
                       XDG_CONFIG_HOME=os.path.join(home, ".config"))
            running = subprocess.Popen([parlivo], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.time() + 30
            while subprocess.run([bare], env=env).returncode != 0:
                if time.time() > deadline:
                    sys.exit("the running instance did not come up")
                time.sleep(0.2)
            results = {"parlivo --show": [], "bare_dbus_call": []}
            for _ in range(runs):
                results["parlivo --show"].append(timed([parlivo, "--show"], env))
                results["bare_dbus_call"].append(timed([bare], env))
    finally:
        if running:
            running.terminate()
            running.wait(10)
        daemon.terminate()
        daemon.wait(10)
    medians = {name: (statistics.median(w for w, _ in r), statistics.median(c for _, c in r))
               for name, r in results.items()}
    for name, (wall, cpu) in medians.items():
        print(f"{name:16} wall {wall:7.1f} ms   cpu {cpu:7.1f} ms")
    wall_ratio = medians["parlivo --show"][0] / medians["bare_dbus_call"][0]
    cpu_ratio = medians["parlivo --show"][1] / medians["bare_dbus_call"][1]
    print(f"ratio            wall {wall_ratio:7.2f}      cpu {cpu_ratio:7.2f}   (goal: wall <= 1.2)")


if __name__ == "__main__":
    main()
