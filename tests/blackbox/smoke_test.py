#!/usr/bin/env python3
"""Black-box smoke test: installs Parlivo into a portable folder, runs the real binary under Xvfb
against a local translation service on 127.0.0.1, types text, presses Alt+T and checks the request
the service received; then checks start-up effects on the settings file from outside."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import (Program, Service, Xvfb, program_env, read, report, run, wait_for,  # noqa: E402
                      windows_named)

SKIP = 77
BUILD_DIR = sys.argv[1]


def check_scale_factor_two(parlivo, app, tmp, failures):
    """At a scale factor of 2 on a 1280x1024 screen the main window opens whole on the screen."""
    big = Xvfb(screen="1280x1024")
    try:
        env = program_env(big.display, XDG_CONFIG_HOME=os.path.join(tmp, "config"), QT_SCALE_FACTOR="2")
        program = Program(parlivo, env, app)
        time.sleep(0.5)
        out = subprocess.run(["xdotool", "getwindowgeometry", program.window], env=env, capture_output=True,
                             text=True).stdout
        position = re.search(r"Position: (-?\d+),(-?\d+)", out)
        size = re.search(r"Geometry: (\d+)x(\d+)", out)
        if not position or not size:
            failures.append("no geometry for the window at scale factor 2: " + out)
        else:
            x, y = int(position.group(1)), int(position.group(2))
            w, h = int(size.group(1)), int(size.group(2))
            if x < 0 or y < 0 or x + w > 1280 or y + h > 1024:
                failures.append("at scale factor 2 the window is %dx%d at %d,%d on a 1280x1024 screen" % (w, h, x, y))
        program.close()
    finally:
        big.close()


def main():
    for tool in ("Xvfb", "xdotool", "xdpyinfo"):
        if shutil.which(tool) is None:
            print(tool + " is missing; skipped")
            return SKIP

    service = Service('{"sentences":[{"trans":"Hola "},{"trans":"mundo"}]}')
    xvfb = Xvfb(verbose=bool(os.environ.get("PARLIVO_SMOKE_VERBOSE")))

    failures = []
    try:
        with tempfile.TemporaryDirectory() as tmp:
            app = os.path.join(tmp, "app")
            run(["cmake", "--install", BUILD_DIR, "--prefix", app])
            for needed in ("parlivo", "libparlivo-app.so", "Languages/English.lng", "MorvaneSys.DLL"):
                if not os.path.exists(os.path.join(app, needed)):
                    failures.append("install lacks " + needed)
            env = program_env(xvfb.display, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                              PARLIVO_SERVICE_URL=service.url)
            parlivo = os.path.join(app, "parlivo")
            ini = os.path.join(app, "Parlivo.ini")

            # First start: no settings file; the display language is chosen and written.
            program = Program(parlivo, env, app)
            if "DisplayLanguage=English" not in read(ini):
                failures.append("first start did not write DisplayLanguage=English: " + read(ini))
            # Type into the source pane and press Alt+T.
            run(["xdotool", "mousemove", "--window", program.window, "100", "100", "click", "1"], env=env)
            run(["xdotool", "type", "--delay", "20", "Hello world"], env=env)
            run(["xdotool", "key", "alt+t"], env=env)
            wait_for(lambda: service.requests, 30, "the translation request")
            path, headers = service.requests[0]
            if path != "/translate_a/t?client=o&text=Hello+world&sl=en&tl=es":
                failures.append("request path was " + path)
            if headers.get("User-Agent", "").endswith("Safari/534") is False:
                failures.append("user agent was " + headers.get("User-Agent", ""))
            program.close()

            # Direction 2 is shown as Spanish to English and written back as 1.
            with open(ini, "w", encoding="utf-8") as f:
                f.write("[General]\nDisplayLanguage=English\nDirection=2\n")
            program = Program(parlivo, env, app)
            wait_for(lambda: "Direction=1" in read(ini), 10, "Direction rewritten as 1")
            program.close()

            # A read-only settings file that already holds what the program would write: no
            # message at start-up, and the window closes.
            os.chmod(ini, 0o444)
            before = read(ini)
            program = Program(parlivo, env, app)
            time.sleep(1.5)
            if windows_named(env, "Parlivo"):
                failures.append("a message box came up at start-up with a read-only settings file")
            if not program.close():
                failures.append("the main window did not close with a read-only settings file")
            if read(ini) != before:
                failures.append("the read-only settings file changed")
            os.chmod(ini, 0o644)
            check_scale_factor_two(parlivo, app, tmp, failures)
    finally:
        Program.kill_all()
        xvfb.close()
        service.close()

    return report("blackbox smoke", failures)


if __name__ == "__main__":
    sys.exit(main())
