#!/usr/bin/env python3
"""Cold start of parlivo to its window shown, against a bare Qt 6 label window, on the offscreen
platform: median wall time over several runs and peak resident memory of each."""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def measure(binary, cwd, runs):
    times, peaks = [], []
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", PARLIVO_QUIT_WHEN_SHOWN="1")
    for _ in range(runs):
        start = time.perf_counter()
        child = subprocess.Popen([binary], cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # wait4 rather than Popen.wait: it also gives the child's own resource usage.
        _, status, usage = os.wait4(child.pid, 0)
        times.append(time.perf_counter() - start)
        peaks.append(usage.ru_maxrss)
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            raise SystemExit("%s exited with status %d" % (binary, child.returncode))
    return statistics.median(times), max(peaks)


def main():
    # Absolute, since the binaries run in the installed program's directory.
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    with tempfile.TemporaryDirectory() as app:
        subprocess.run(["cmake", "--install", build, "--prefix", app], check=True, capture_output=True)
        env_home = os.path.join(app, "config")
        os.environ["XDG_CONFIG_HOME"] = env_home
        parlivo = measure(os.path.join(app, "parlivo"), app, runs)
        bare = measure(os.path.join(build, "bench", "bare_label"), app, runs)
    print("%-28s %12s %14s" % ("start-up to window shown", "median ms", "peak RSS MiB"))
    print("%-28s %12.1f %14.1f" % ("parlivo", parlivo[0] * 1000, parlivo[1] / 1024))
    print("%-28s %12.1f %14.1f" % ("bare Qt QLabel window", bare[0] * 1000, bare[1] / 1024))
    print("%-28s %12.2f %14.2f" % ("ratio", parlivo[0] / bare[0], parlivo[1] / bare[1]))


if __name__ == "__main__":
    main()
