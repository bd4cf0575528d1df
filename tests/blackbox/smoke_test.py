#!/usr/bin/env python3
"""Black-box smoke test: installs Parlivo into a portable folder, runs the real binary under Xvfb
against a local translation service on 127.0.0.1, types text, presses Alt+T and checks the request
the service received; then checks start-up effects on the settings file from outside."""
import ctypes
import http.server
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
BUILD_DIR = sys.argv[1]


class Service(http.server.BaseHTTPRequestHandler):
    requests = []

    def do_GET(self):
        Service.requests.append((self.path, dict(self.headers.items())))
        body = b'{"sentences":[{"trans":"Hola "},{"trans":"mundo"}]}'
        self.send_response(200)
        self.send_header("Content-Type", "application/json; charset=UTF-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw)


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def press_close_box(display, window):
    """Sends the window manager's close request (WM_DELETE_WINDOW), as a click on the close box does."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        return
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window)
    event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


def windows_named(env, name):
    """The visible windows whose title is exactly `name` (xdotool's search ignores case)."""
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env, capture_output=True, text=True)
    found = []
    for window in r.stdout.split():
        title = subprocess.run(["xdotool", "getwindowname", window], env=env, capture_output=True, text=True)
        if title.stdout.strip() == name:
            found.append(window)
    return found


def find_window(env):
    r = subprocess.run(["xdotool", "search", "--name", "FREE Parlivo"], env=env, capture_output=True, text=True)
    ids = r.stdout.split()
    return ids[0] if ids else None


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def start(app_dir, env):
    """Starts parlivo; a start that loses the race with a fresh X server is tried once more."""
    try:
        return Program(app_dir, env)
    except AssertionError as error:
        if "could not connect to display" not in str(error):
            raise
        time.sleep(1)
        return Program(app_dir, env)


class Program:
    def __init__(self, app_dir, env):
        self.env = env
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([os.path.join(app_dir, "parlivo")], cwd=app_dir, env=env,
                                     stdout=self.log, stderr=self.log)
        self.window = wait_for(lambda: find_window(env) or self.exited(), 30, "the main window")
        if self.proc.poll() is not None:
            self.log.seek(0)
            raise AssertionError("parlivo exited with %s before showing its window:\n%s"
                                 % (self.proc.returncode, self.log.read().decode(errors="replace")))

    def exited(self):
        return self.proc.poll() is not None

    def close(self):
        """Closes the main window by its close box; False when the program had to be ended by a signal."""
        press_close_box(self.env["DISPLAY"], self.window)
        try:
            self.proc.wait(timeout=10)
            return True
        except subprocess.TimeoutExpired:
            self.proc.send_signal(signal.SIGTERM)
            self.proc.wait(timeout=10)
            return False


def main():
    for tool in ("Xvfb", "xdotool", "xdpyinfo"):
        if shutil.which(tool) is None:
            print(tool + " is missing; skipped")
            return SKIP

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Service)
    threading.Thread(target=server.serve_forever, daemon=True).start()

    display = next(str(n) for n in range(90, 190) if not os.path.exists("/tmp/.X%d-lock" % n))
    xvfb = subprocess.Popen(["Xvfb", ":" + display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stderr=None if os.environ.get("PARLIVO_SMOKE_VERBOSE") else subprocess.DEVNULL)
    wait_for(lambda: subprocess.run(["xdpyinfo", "-display", ":" + display], capture_output=True).returncode == 0,
             30, "the X server :" + display)

    failures = []
    try:
        with tempfile.TemporaryDirectory() as tmp:
            app = os.path.join(tmp, "app")
            run(["cmake", "--install", BUILD_DIR, "--prefix", app])
            for needed in ("parlivo", "Languages/English.lng", "MorvaneSys.DLL", "imageformats/libqgif.so"):
                if not os.path.exists(os.path.join(app, needed)):
                    failures.append("install lacks " + needed)
            env = dict(os.environ, DISPLAY=":" + display, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                       PARLIVO_SERVICE_URL="http://127.0.0.1:%d" % server.server_address[1], LANG="en_US.UTF-8")
            env.pop("QT_QPA_PLATFORM", None)
            ini = os.path.join(app, "Parlivo.ini")

            # First start: no settings file; the display language is chosen and written.
            program = start(app, env)
            if "DisplayLanguage=English" not in read(ini):
                failures.append("first start did not write DisplayLanguage=English: " + read(ini))
            # Type into the source pane and press Alt+T.
            run(["xdotool", "mousemove", "--window", program.window, "100", "100", "click", "1"], env=env)
            run(["xdotool", "type", "--delay", "20", "Hello world"], env=env)
            run(["xdotool", "key", "alt+t"], env=env)
            wait_for(lambda: Service.requests, 30, "the translation request")
            path, headers = Service.requests[0]
            if path != "/translate_a/t?client=o&text=Hello+world&sl=en&tl=es":
                failures.append("request path was " + path)
            if headers.get("User-Agent", "").endswith("Safari/534") is False:
                failures.append("user agent was " + headers.get("User-Agent", ""))
            program.close()

            # Direction 2 is shown as Spanish to English and written back as 1.
            with open(ini, "w", encoding="utf-8") as f:
                f.write("[General]\nDisplayLanguage=English\nDirection=2\n")
            program = start(app, env)
            wait_for(lambda: "Direction=1" in read(ini), 10, "Direction rewritten as 1")
            program.close()

            # A read-only settings file that already holds what the program would write: no
            # message at start-up, and the window closes.
            os.chmod(ini, 0o444)
            before = read(ini)
            program = start(app, env)
            time.sleep(1.5)
            if windows_named(env, "Parlivo"):
                failures.append("a message box came up at start-up with a read-only settings file")
            if not program.close():
                failures.append("the main window did not close with a read-only settings file")
            if read(ini) != before:
                failures.append("the read-only settings file changed")
    finally:
        xvfb.terminate()
        xvfb.wait()
        server.shutdown()

    for failure in failures:
        print("FAIL: " + failure)
    print("blackbox smoke: %d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
