"""Helpers for driving the real program on an X server of its own: starting Xvfb, waiting, finding
windows with xdotool, and taking a window's picture (xwd) as a PNG file."""
import os
import struct
import subprocess
import time
import zlib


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

    def __init__(self, verbose=False):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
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


def find_window(env, name):
    r = subprocess.run(["xdotool", "search", "--name", "^%s$" % name], env=env, capture_output=True, text=True)
    ids = r.stdout.split()
    return ids[0] if ids else None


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
