#!/usr/bin/env python3
"""Black-box test of the tray icon, the installed program on xcb under Xvfb with "Keep running in
the tray" on, against the two kinds of tray a desktop has:
- a StatusNotifierWatcher with a host (fake_tray_host.py) on a private session bus, as KDE and
  GNOME's AppIndicator extension offer it: the icon registers with its title and the five menu
  items in the interface language; closing the window hides it and the program goes on; a click on
  the icon brings the window back; Quit in the icon's menu ends the program;
- an XEmbed tray (trayer) where no watcher runs: the icon is docked in it, and a click on it brings
  the closed window back."""
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import (Bus, Program, Xvfb, press_close_box, program_env, report, run, wait_for,  # noqa: E402
                      windows_named)

SKIP = 77
BUILD_DIR = sys.argv[1]
HOST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_tray_host.py")
TITLE = "FREE Parlivo"
ITEMS = ["Translate selection", "Translate clipboard", "Show Parlivo", "Options", "Quit"]


class TrayHost:
    """fake_tray_host.py on the bus; the items that register come in `items`."""

    def __init__(self, env):
        self.proc = subprocess.Popen(["/usr/bin/python3", HOST], env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        self.items = queue.Queue()
        ready = queue.Queue()

        def read():
            for line in self.proc.stdout:
                if line.startswith("item "):
                    self.items.put(line.split()[1:3])
                elif line.strip() == "ready":
                    ready.put(True)
        threading.Thread(target=read, daemon=True).start()
        ready.get(timeout=20)

    def close(self):
        self.proc.terminate()
        self.proc.wait(10)


def gdbus(env, dest, path, method, *args):
    r = subprocess.run(["gdbus", "call", "--session", "--dest", dest, "--object-path", path, "--method", method,
                        "--"] + list(args), env=env, capture_output=True, text=True, timeout=30)
    if r.returncode != 0:
        raise AssertionError("%s failed: %s" % (method, r.stderr.strip()))
    return r.stdout


def menu_items(env, service, menu):
    """The menu's items as (id, label), separators left out."""
    layout = gdbus(env, service, menu, "com.canonical.dbusmenu.GetLayout", "0", "-1", "@as []")
    return [(int(i), label) for i, label in re.findall(r"<\((\d+), \{[^}]*'label': <'([^']*)'>", layout)]


def icon_windows(env):
    """The tray icons docked in an XEmbed tray: the program's windows of an icon's size, inside
    another's (xdotool's search by name does not look there)."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
    return [window for window, w, h in re.findall(r'(0x[0-9a-f]+) "Parlivo": \("parlivo" "Parlivo"\)\s+(\d+)x(\d+)',
                                                  tree) if 16 <= int(w) <= 64 and 16 <= int(h) <= 64]


def xembed_tray(failures, app, tmp):
    """The icon in trayer, with no StatusNotifierWatcher on the bus."""
    server = Xvfb()
    bus = Bus()
    tray = None
    try:
        env = program_env(server.display, QT_QPA_PLATFORM="xcb", DBUS_SESSION_BUS_ADDRESS=bus.address,
                          XDG_CONFIG_HOME=os.path.join(tmp, "config-xembed"), HOME=tmp)
        tray = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                                 "--width", "100", "--height", "24"], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        wait_for(lambda: subprocess.run(["xdotool", "search", "--class", "trayer"], env=env,
                                        capture_output=True).returncode == 0, 20, "trayer")
        program = Program(os.path.join(app, "parlivo"), env, app)
        icon = wait_for(lambda: icon_windows(env), 20, "the icon docked in the tray")[0]
        press_close_box(server.display, program.window)
        wait_for(lambda: not windows_named(env, TITLE), 10, "the window to hide")
        if program.exited():
            failures.append("XEmbed: closing the window ended the program")
            return
        run(["xdotool", "mousemove", "--window", icon, "10", "10", "click", "1"], env=env)
        wait_for(lambda: windows_named(env, TITLE) or program.exited(), 10, "the window to come back")
        if program.exited():
            failures.append("XEmbed: the click on the icon ended the program")
    finally:
        Program.kill_all()
        if tray:
            tray.terminate()
            tray.wait(10)
        bus.close()
        server.close()


def main():
    for tool in ("Xvfb", "dbus-daemon", "gdbus", "xdotool", "trayer"):
        if shutil.which(tool) is None:
            print(tool + " is missing; skipped")
            return SKIP
    if subprocess.run(["/usr/bin/python3", "-c", "import dbus, gi"], capture_output=True).returncode != 0:
        print("python3-dbus or python3-gi is missing; skipped")
        return SKIP

    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        server = Xvfb()
        bus = Bus()
        host = None
        program = None
        try:
            app = os.path.join(tmp, "app")
            run(["cmake", "--install", BUILD_DIR, "--prefix", app])
            with open(os.path.join(app, "Parlivo.ini"), "w") as f:
                f.write("[General]\nDisplayLanguage=English\nKeepInTray=1\n")
            env = program_env(server.display, QT_QPA_PLATFORM="xcb", DBUS_SESSION_BUS_ADDRESS=bus.address,
                              XDG_CONFIG_HOME=os.path.join(tmp, "config"), HOME=tmp)
            host = TrayHost(env)
            program = Program(os.path.join(app, "parlivo"), env, app)

            service, path = host.items.get(timeout=30)
            item = "org.kde.StatusNotifierItem"
            title = gdbus(env, service, path, "org.freedesktop.DBus.Properties.Get", item, "Title")
            if "'Parlivo'" not in title:
                failures.append("the icon's title is %s" % title.strip())
            menu = re.search(r"'(/[^']*)'", gdbus(env, service, path, "org.freedesktop.DBus.Properties.Get",
                                                  item, "Menu")).group(1)
            items = menu_items(env, service, menu)
            if [label for _, label in items] != ITEMS:
                failures.append("the icon's menu holds %r" % items)

            # Closed with "Keep running in the tray" on: hidden, still running.
            press_close_box(server.display, program.window)
            wait_for(lambda: not windows_named(env, TITLE), 10, "the window to hide")
            if program.exited():
                failures.append("closing the window ended the program (exit %s)" % program.proc.returncode)
            # A click on the icon brings it back.
            gdbus(env, service, path, item + ".Activate", "0", "0")
            wait_for(lambda: windows_named(env, TITLE) or program.exited(), 10, "the window to come back")
            if program.exited():
                failures.append("the click on the icon ended the program")

            # Quit in the icon's menu ends it, with its window's place saved.
            quit_id = dict((label, i) for i, label in items).get("Quit")
            if quit_id is not None:
                gdbus(env, service, menu, "com.canonical.dbusmenu.Event", str(quit_id), "clicked",
                      "<int32 0>", "0")
                try:
                    program.proc.wait(timeout=15)
                    if program.proc.returncode != 0:
                        failures.append("Quit ended the program with exit %s" % program.proc.returncode)
                except subprocess.TimeoutExpired:
                    failures.append("Quit in the icon's menu did not end the program")
        finally:
            Program.kill_all()
            if host:
                host.close()
            bus.close()
            server.close()
        xembed_tray(failures, app, tmp)
    return report("tray", failures)


if __name__ == "__main__":
    sys.exit(main())
