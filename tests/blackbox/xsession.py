"""Helpers for driving the real program on an X server of its own: starting Xvfb, a local
translation service on 127.0.0.1, starting and closing the program, waiting, finding windows with
xdotool, and taking a window's picture (xwd) as a PNG file."""
import ctypes
import http.server
import os
import signal
import struct
import subprocess
import tempfile
import threading
import time
import zlib


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw)


def read(path):
    """A text file's contents, or "" when it does not exist."""
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def report(test, failures):
    """Prints each failure and the count; the exit status of the test."""
    for failure in failures:
        print("FAIL: " + failure)
    print("%s: %d failed" % (test, len(failures)))
    return 1 if failures else 0


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


class Xvfb:
    """An X server on a display number it picks itself (-displayfd), so that servers started at
    the same moment by other test runs never collide. -noreset keeps it from restarting (and
    refusing connections for a moment) each time its last client leaves. Stopped by close()."""

    def __init__(self, verbose=False, screen="1024x768"):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24",
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                                     stderr=None if verbose else subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()  # written once the server accepts connections
        if not number:
            self.proc.wait()
            raise AssertionError("Xvfb exited with %s before it had a display" % self.proc.returncode)
        self.display = ":" + number

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class Bus:
    """A private session bus."""

    def __init__(self):
        self.proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.proc.stdout.readline().strip()

    def close(self):
        self.proc.terminate()
        self.proc.wait(10)


class Service:
    """A translation service on 127.0.0.1 that answers every request with `answer` (JSON) and keeps
    each request's path and headers in `requests`. Stopped by close()."""

    def __init__(self, answer):
        self.requests = []
        requests = self.requests
        body = answer.encode()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                requests.append((self.path, dict(self.headers.items())))
                self.send_response(200)
                self.send_header("Content-Type", "application/json; charset=UTF-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()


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


class Program:
    """The real program, started with its own environment in `cwd`, up to its main window shown.
    Every program started stays in `running` so that a failing test can end them all (kill_all)."""
    running = []

    def __init__(self, binary, env, cwd):
        self.env = env
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([binary], cwd=cwd, env=env, stdout=self.log, stderr=self.log)
        Program.running.append(self.proc)
        self.window = wait_for(lambda: find_window(env, "FREE Parlivo") or self.exited(), 30, "the main window")
        if self.proc.poll() is not None:
            self.log.seek(0)
            raise AssertionError("parlivo exited with %s before showing its window:\n%s"
                                 % (self.proc.returncode, self.log.read().decode(errors="replace")))

    def exited(self):
        return self.proc.poll() is not None

    def key(self, *keys):
        run(["xdotool", "key", "--window", self.window] + list(keys), env=self.env)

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

    @classmethod
    def kill_all(cls):
        for proc in cls.running:
            if proc.poll() is None:
                proc.kill()
                proc.wait()


def program_env(display, **values):
    """The environment the program runs with on `display`: this one without the offscreen platform
    and the XDG folders, in English, with `values` added."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR")}
    env.update(DISPLAY=display, LANG="en_US.UTF-8", **values)
    return env


def windows_named(env, name):
    """The visible windows whose title is exactly `name` (xdotool's search ignores case)."""
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env, capture_output=True, text=True)
    found = []
    for window in r.stdout.split():
        title = subprocess.run(["xdotool", "getwindowname", window], env=env, capture_output=True, text=True)
        if title.stdout.strip() == name:
            found.append(window)
    return found


def find_window(env, name):
    """The first window titled `name`. xdotool's pattern misses non-Latin titles: those are compared
    here."""
    pattern = "^%s$" % name if name.isascii() else "."
    r = subprocess.run(["xdotool", "search", "--name", pattern], env=env, capture_output=True, text=True)
    for window in r.stdout.split():
        if name.isascii():
            return window
        title = subprocess.run(["xdotool", "getwindowname", window], env=env, capture_output=True, text=True)
        # Qt adds " — <program name>" to the title it gives the window manager.
        if title.stdout.rstrip("\n") in (name, name + " — Parlivo"):
            return window
    return None


def has_icon(env, window):
    """Whether the window carries an icon for the desktop (_NET_WM_ICON)."""
    r = subprocess.run(["xprop", "-id", window, "-notype", "_NET_WM_ICON"], env=env, capture_output=True, text=True)
    return r.returncode == 0 and "Icon (" in r.stdout


def decode_xwd(data):
    """The picture of an xwd file (ZPixmap, 24 or 32 bits per pixel, true colour) as
    (width, height, rows), each row width * 3 bytes of red, green and blue."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height, _, byte_order, _, _, _, bits_per_pixel, bytes_per_line = \
        fields[:13]
    masks = fields[14:17]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("unexpected xwd format %d with %d bits per pixel" % (pixmap_format, bits_per_pixel))
    step = bits_per_pixel // 8
    # Which byte of a pixel holds each channel, from the channel masks and the byte order.
    positions = []
    for mask in masks:
        byte = (mask.bit_length() - 1) // 8
        positions.append(byte if byte_order == 0 else step - 1 - byte)
    start = header_size + ncolors * 12
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line: start + y * bytes_per_line + width * step]
        row = bytearray(width * 3)
        for channel, position in enumerate(positions):
            row[channel::3] = line[position::step]
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def grab(env, window):
    """The window's picture as decode_xwd gives it."""
    data = subprocess.run(["xwd", "-silent", "-id", window], env=env, capture_output=True, check=True).stdout
    return decode_xwd(data)


def region(picture, left, top, width, height):
    _, _, rows = picture
    return b"".join(row[left * 3:(left + width) * 3] for row in rows[top:top + height])


def screenshot(env, window, path):
    """Saves the window's picture as a PNG file; returns its (width, height)."""
    width, height, rows = grab(env, window)
    write_png(path, width, height, rows)
    return width, height


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    return struct.unpack(">II", head[16:24])
