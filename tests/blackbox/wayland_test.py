#!/usr/bin/env python3
"""Black-box test on Wayland: installs Parlivo into a portable folder and runs it on Qt's Wayland
platform under a headless weston, on a private session bus, against a local translation service on
127.0.0.1. The window paints; the D-Bus service answers Translate; a second start hands over and
exits; where no desktop portal runs, the program goes on without a global shortcut."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Bus, Service, report, run, wait_for  # noqa: E402

SKIP = 77
BUILD_DIR = sys.argv[1]
BUS_NAME = "org.parlivo.Parlivo"


class Weston:
    """A headless weston with its socket in a runtime folder of its own."""

    def __init__(self, runtime):
        self.runtime = runtime
        self.socket = "wayland-parlivo"
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(["weston", "--backend=headless-backend.so", "--socket=" + self.socket,
                                      "--idle-time=0"], env=dict(os.environ, XDG_RUNTIME_DIR=runtime),
                                     stdout=self.log, stderr=self.log)
        wait_for(lambda: os.path.exists(os.path.join(runtime, self.socket)) or self.proc.poll() is not None, 20,
                 "weston's socket")
        if self.proc.poll() is not None:
            self.log.seek(0)
            raise AssertionError("weston exited: " + self.log.read().decode(errors="replace"))

    def close(self):
        self.proc.terminate()
        self.proc.wait(10)


def gdbus(env, method, *args, timeout=20):
    return subprocess.run(["gdbus", "call", "--session", "--dest", BUS_NAME, "--object-path", "/",
                           "--method", "org.parlivo.Parlivo1." + method, "--timeout", str(timeout)] + list(args),
                          env=env, capture_output=True, text=True, timeout=timeout + 10)


def has_owner(env):
    r = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                        "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", BUS_NAME],
                       env=env, capture_output=True, text=True)
    return "true" in r.stdout


def main():
    for tool in ("weston", "dbus-daemon", "gdbus"):
        if shutil.which(tool) is None:
            print(tool + " is missing; skipped")
            return SKIP
    plugins = subprocess.run(["qtpaths6", "--query", "QT_INSTALL_PLUGINS"], capture_output=True, text=True)
    if not os.path.exists(os.path.join(plugins.stdout.strip(), "platforms", "libqwayland-generic.so")):
        print("Qt's Wayland platform (qt6-wayland) is missing; skipped")
        return SKIP

    failures = []
    service = Service('{"sentences":[{"trans":"Hola "},{"trans":"mundo"}]}')
    running = None
    with tempfile.TemporaryDirectory() as tmp:
        runtime = os.path.join(tmp, "runtime")
        os.mkdir(runtime, 0o700)
        weston = Weston(runtime)
        bus = Bus()
        try:
            app = os.path.join(tmp, "app")
            run(["cmake", "--install", BUILD_DIR, "--prefix", app])
            parlivo = os.path.join(app, "parlivo")
            env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
            env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=weston.socket, DBUS_SESSION_BUS_ADDRESS=bus.address,
                       XDG_CONFIG_HOME=os.path.join(tmp, "config"), XDG_DATA_HOME=os.path.join(tmp, "data"),
                       HOME=tmp, LANG="en_US.UTF-8", PARLIVO_SERVICE_URL=service.url)

            # With no platform named, Qt picks Wayland: the window is painted, and the program leaves.
            painted = subprocess.run([parlivo], env=dict(env, PARLIVO_QUIT_WHEN_SHOWN="1"), capture_output=True,
                                     text=True, timeout=60)
            if painted.returncode != 0:
                failures.append("on Wayland the window was not painted (exit %s): %s"
                                % (painted.returncode, painted.stderr))

            log = tempfile.TemporaryFile()
            running = subprocess.Popen([parlivo], env=env, stdout=log, stderr=log)
            wait_for(lambda: has_owner(env) or running.poll() is not None, 30, "the D-Bus service")
            if running.poll() is not None:
                log.seek(0)
                raise AssertionError("parlivo exited with %s on Wayland:\n%s"
                                     % (running.returncode, log.read().decode(errors="replace")))

            answer = gdbus(env, "Translate", "Hello world", "en", "es")
            if answer.returncode != 0 or "Hola mundo" not in answer.stdout:
                failures.append("Translate on Wayland answered %r %r" % (answer.stdout, answer.stderr))
            if not any("Hello" in path for path, _ in service.requests):
                failures.append("the service never got the text: %r" % service.requests)

            started = time.monotonic()
            second = subprocess.run([parlivo, "--show"], env=env, capture_output=True, text=True, timeout=30)
            if second.returncode != 0:
                failures.append("a second start on Wayland did not hand over (exit %s): %s"
                                % (second.returncode, second.stderr))
            if time.monotonic() - started > 10:
                failures.append("the hand-over took %.1f s" % (time.monotonic() - started))
            if running.poll() is not None:
                failures.append("the running instance ended after the hand-over")
            if gdbus(env, "Show").returncode != 0:
                failures.append("Show failed on Wayland")
            # The popup on Wayland (centred, as the compositor places it): an empty clipboard says
            # "Nothing selected" and closes; the program goes on answering.
            if gdbus(env, "TranslateClipboard").returncode != 0:
                failures.append("TranslateClipboard failed on Wayland")
            time.sleep(2.5)
            answer = gdbus(env, "Translate", "Hello world", "en", "es")
            if running.poll() is not None or answer.returncode != 0:
                failures.append("after the popup the program did not answer (%r)" % answer.stderr)
        finally:
            if running and running.poll() is None:
                running.terminate()
                try:
                    running.wait(10)
                except subprocess.TimeoutExpired:
                    running.kill()
                    running.wait()
                    failures.append("parlivo did not end on SIGTERM")
            bus.close()
            weston.close()
            service.close()
    return report("wayland", failures)


if __name__ == "__main__":
    sys.exit(main())
