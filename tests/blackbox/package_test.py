#!/usr/bin/env python3
"""Package test: makes the Debian package of the test build with `scripts/package --from`, runs
lintian on it (any error or warning fails), checks its control fields, unpacks it with dpkg-deb -x
into a temporary root (no root install), checks the tree, the changelog and the manual page, runs
the desktop-entry and AppStream validators on it, then starts the unpacked program under Xvfb with a
temporary HOME: it must write its settings under that HOME's config folder and nothing into its
own tree, find its shipped and the user's language files, and show the application icon on its
windows. The main window (with a translation from a local service on 127.0.0.1) and the Options
dialog are saved as screenshots in the build folder; with PARLIVO_UPDATE_SCREENSHOTS=1 they also
replace the committed ones in docs/screenshots.

    package_test.py SOURCE_DIR BUILD_DIR
"""
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402
from xsession import Program, read, report, run  # noqa: E402

SKIP = 77
SOURCE_DIR, BUILD_DIR = sys.argv[1], sys.argv[2]
DESKTOP_ID = "net.parlivo.Parlivo"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SCREENSHOTS = ("main-window.png", "options.png", "main-window-2x-chinese.png", "options-2x-chinese.png")
# The main categories of freedesktop.org's application menus; an entry with two shows in two menus.
MAIN_CATEGORIES = {"AudioVideo", "Audio", "Video", "Development", "Education", "Game", "Graphics", "Network",
                   "Office", "Science", "Settings", "System", "Utility"}


def snapshot(root):
    """Every entry under root with its kind, size and modification time."""
    entries = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            entries[os.path.relpath(path, root)] = (st.st_mode, st.st_size, st.st_mtime_ns)
    return entries


def check_control(deb, failures):
    fields = {}
    for name in ("Package", "Version", "Depends", "Recommends"):
        fields[name] = run(["dpkg-deb", "-f", deb, name]).stdout.strip()
    if fields["Package"] != "parlivo":
        failures.append("package name is " + fields["Package"])
    depends = [d.split()[0] for d in fields["Depends"].split(", ")]
    for needed in ("libqt6widgets6", "libqt6printsupport6", "libqt6svg6", "libcurl4", "libsodium23", "libc6",
                   "libqt6texttospeech6"):
        if needed not in depends:
            failures.append("Depends lacks %s: %s" % (needed, fields["Depends"]))
    recommends = [r.strip() for r in fields["Recommends"].split(",")]
    for wanted in ("apertium", "apertium-eng-spa", "fonts-wine", "qt6-translations-l10n",
                   "qt6-speech-speechd-plugin", "speech-dispatcher", "speech-dispatcher-espeak-ng", "espeak-ng"):
        if wanted not in recommends:
            failures.append("Recommends lacks %s: %s" % (wanted, fields["Recommends"]))
    control = subprocess.run(["dpkg-deb", "--ctrl-tarfile", deb], check=True, capture_output=True).stdout
    with tempfile.NamedTemporaryFile() as tar:
        tar.write(control)
        tar.flush()
        members = {os.path.basename(m) for m in run(["tar", "-tf", tar.name]).stdout.split() if os.path.basename(m)}
    if members - {"control", "md5sums"}:
        failures.append("unexpected maintainer scripts: " + ", ".join(sorted(members - {"control", "md5sums"})))
    return fields


def check_tree(root, version, failures):
    usr = os.path.join(root, "usr")
    needed = ["bin/parlivo", "share/parlivo/MorvaneSys.DLL",
              "share/applications/%s.desktop" % DESKTOP_ID, "share/metainfo/%s.metainfo.xml" % DESKTOP_ID,
              "share/icons/hicolor/scalable/apps/%s.svg" % DESKTOP_ID, "share/doc/parlivo/copyright",
              "share/doc/parlivo/changelog.gz", "share/man/man1/parlivo.1.gz"]
    needed += ["share/parlivo/Languages/%s.lng" % n for n in ("English", "Spanish", "Chinese-Simp", "Chinese-Trad")]
    needed += ["share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, DESKTOP_ID) for s in ICON_SIZES]
    for path in needed:
        if not os.path.isfile(os.path.join(usr, path)):
            failures.append("package lacks /usr/" + path)
    for size in ICON_SIZES:
        path = os.path.join(usr, "share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, DESKTOP_ID))
        if os.path.isfile(path) and xsession.png_size(path) != (size, size):
            failures.append("icon %s is %s" % (path, xsession.png_size(path)))
    for folder, _, files in os.walk(root):
        if "Parlivo.ini" in files:
            failures.append("package ships a settings file in " + folder)
    if not os.access(os.path.join(usr, "bin/parlivo"), os.X_OK):
        failures.append("/usr/bin/parlivo is not executable")
    # libcurl comes with the first request, not with the program; the windows' libraries come with
    # the module, which a second start that hands over never loads.
    modules = [os.path.join(folder, name) for folder, _, files in os.walk(os.path.join(usr, "lib"))
               for name in files if name == "libparlivo-app.so"]
    module = modules[0] if modules else ""
    if len(modules) != 1 or not re.fullmatch(r"lib/[a-z0-9_]+-linux-gnu[a-z0-9]*/parlivo/libparlivo-app\.so",
                                             os.path.relpath(module, usr)):
        failures.append("the program's module is not (only) in /usr/lib/<multiarch>/parlivo: %s" % modules)
    launcher = run(["readelf", "-d", os.path.join(usr, "bin/parlivo")]).stdout
    for library in ("libcurl", "libQt6Gui", "libQt6Widgets"):
        if library in launcher:
            failures.append("/usr/bin/parlivo links " + library)
    if os.path.isfile(module) and "libcurl" in run(["readelf", "-d", module]).stdout:
        failures.append("the program's module links libcurl")

    desktop = os.path.join(usr, "share/applications/%s.desktop" % DESKTOP_ID)
    r = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
    problems = [line for line in r.stdout.splitlines() if re.search(r": (error|warning):", line)]
    if r.returncode != 0 or problems:
        failures.append("desktop-file-validate: " + r.stdout + r.stderr)
    entry = read(desktop)
    for key in ["Name", "Comment"]:
        for lang in ("", "[es]", "[zh_CN]", "[zh_TW]"):
            if not re.search(r"^%s%s=.+$" % (key, re.escape(lang)), entry, re.M):
                failures.append("desktop entry lacks %s%s" % (key, lang))
    if "Icon=%s\n" % DESKTOP_ID not in entry or "Exec=parlivo\n" not in entry:
        failures.append("desktop entry names another icon or program")
    categories = re.search(r"^Categories=(.*)$", entry, re.M)
    categories = categories.group(1).split(";") if categories else []
    if [c for c in categories if c in MAIN_CATEGORIES] != ["Office"] or "Dictionary" not in categories:
        failures.append("desktop entry's categories are not Office (the one main category) and Dictionary: %s"
                        % ";".join(categories))
    if not re.search(r"^Keywords=.*translat", entry, re.M):
        failures.append("desktop entry lacks the translation keywords")

    metainfo = os.path.join(usr, "share/metainfo/%s.metainfo.xml" % DESKTOP_ID)
    r = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo], capture_output=True, text=True)
    if r.returncode != 0:
        failures.append("appstreamcli validate: " + r.stdout + r.stderr)
    info = read(metainfo)
    if '<release version="%s"' % version not in info:
        failures.append("metainfo has no release entry for version " + version)
    for name in SCREENSHOTS[:2]:  # the English ones
        if "screenshots/" + name not in info:
            failures.append("metainfo does not show " + name)


def run_lintian(deb, failures):
    r = subprocess.run(["lintian", "--allow-root", "--fail-on", "error,warning", deb], capture_output=True,
                       text=True)
    if r.returncode != 0:
        failures.append("lintian (exit status %d):\n%s%s" % (r.returncode, r.stdout, r.stderr))


def check_docs(root, version, failures):
    """The changelog's newest entry is this version's; the manual page renders and names every option
    the program's --help lists."""
    usr = os.path.join(root, "usr")
    changelog = os.path.join(usr, "share/doc/parlivo/changelog.gz")
    if os.path.isfile(changelog):
        with gzip.open(changelog, "rt", encoding="utf-8") as f:
            first = f.readline()
        if not first.startswith("parlivo (%s) " % version):
            failures.append("the changelog's newest entry is not version %s: %s" % (version, first.strip()))
    page = os.path.join(usr, "share/man/man1/parlivo.1.gz")
    if not os.path.isfile(page):
        return
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="100", MANPAGER="cat", PAGER="cat")
    text = run(["man", "-l", page], env=env).stdout
    for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES"):
        if not re.search(r"^%s$" % section, text, re.M):
            failures.append("the manual page has no section " + section)
    usage = run([os.path.join(usr, "bin/parlivo"), "--help"]).stdout
    # --help-all comes with Qt's help option and is not one of the program's own.
    options = set(re.findall(r"^\s+(?:-\w, )?(--[\w-]+)", usage, re.M)) - {"--help-all"}
    if "--translate" not in options:
        failures.append("parlivo --help lists no --translate: " + usage)
    described = re.search(r"^OPTIONS$(.*?)^\S", text, re.M | re.S)
    described = described.group(1) if described else ""
    for option in sorted(options):
        if not re.search(r"^\s+(?:-\w, )?%s\b" % re.escape(option), described, re.M):
            failures.append("the manual page's OPTIONS do not describe " + option)


def wait_for_result(program, blank):
    """Waits until the target pane (client 8,245 478x180) shows something other than it did."""
    def changed():
        return xsession.region(xsession.grab(program.env, program.window), 10, 247, 474, 176) != blank
    xsession.wait_for(changed, 15, "the translation in the target pane")


def run_program(root, tmp, service, failures):
    usr = os.path.join(root, "usr")
    binary = os.path.join(usr, "bin/parlivo")
    home = os.path.join(tmp, "home")
    os.makedirs(home)
    config = os.path.join(home, ".config/parlivo")
    ini = os.path.join(config, "Parlivo.ini")
    user_languages = os.path.join(home, ".local/share/parlivo/Languages")
    shots = os.path.join(BUILD_DIR, "screenshots")
    os.makedirs(shots, exist_ok=True)

    xvfb = xsession.Xvfb(verbose=bool(os.environ.get("PARLIVO_SMOKE_VERBOSE")))
    env = xsession.program_env(xvfb.display, HOME=home, PARLIVO_SERVICE_URL=service.url)
    before = snapshot(root)
    try:
        # First start: the settings file is made in HOME's config folder.
        program = Program(binary, env, tmp)
        xsession.wait_for(lambda: "DisplayLanguage=English" in read(ini), 10, "DisplayLanguage in " + ini)
        if not xsession.has_icon(env, program.window):
            failures.append("the main window has no icon")
        blank = xsession.region(xsession.grab(env, program.window), 10, 247, 474, 176)
        run(["xdotool", "mousemove", "--window", program.window, "100", "100", "click", "1"], env=env)
        run(["xdotool", "type", "--delay", "15", "Hello, world. How are you?"], env=env)
        program.key("alt+t")
        xsession.wait_for(lambda: service.requests, 30, "the translation request")
        wait_for_result(program, blank)
        size = xsession.screenshot(env, program.window, os.path.join(shots, SCREENSHOTS[0]))
        if size != (528, 545):
            failures.append("main window screenshot is %s" % (size,))

        # Options, from the Help menu: Alt+H opens it with its first entry ready for Enter.
        options = open_options(program, "alt+h", "Options")
        time.sleep(0.5)
        if not xsession.has_icon(env, options):
            failures.append("the Options dialog has no icon")
        xsession.screenshot(env, options, os.path.join(shots, SCREENSHOTS[1]))
        # OK closes it (and saves, into the same settings file).
        run(["xdotool", "windowfocus", "--sync", options, "key", "alt+o"], env=env)
        xsession.wait_for(lambda: not xsession.find_window(env, "Options"), 10, "the Options dialog to close")
        program.close()

        # A shipped language and one of the user's own: a file that is found keeps its name in
        # DisplayLanguage; one that is not becomes "English".
        os.makedirs(user_languages)
        with open(os.path.join(user_languages, "Pirate.lng"), "w", encoding="utf-8") as f:
            f.write("[TfrmMain]\nlabFrom_Caption=Arr, from :\n")
        for chosen, kept in (("Spanish", "Spanish"), ("Pirate", "Pirate"), ("Klingon", "Klingon")):  # a missing file shows English, the choice stays
            with open(ini, "w", encoding="utf-8") as f:
                f.write("[General]\nDisplayLanguage=%s\n" % chosen)
            program = Program(binary, env, tmp)
            time.sleep(0.5)
            program.close()
            if "DisplayLanguage=%s\n" % kept not in read(ini):
                failures.append("with DisplayLanguage=%s the settings hold: %s" % (chosen, read(ini)))
    finally:
        Program.kill_all()
        xvfb.close()

    after = snapshot(root)
    if after != before:
        changed = sorted(set(after) ^ set(before) | {p for p in after if p in before and after[p] != before[p]})
        failures.append("the program wrote into its own tree: " + ", ".join(changed))
    configs = sorted(os.listdir(os.path.join(home, ".config")))
    if configs != ["parlivo"]:
        failures.append("HOME's config folder holds " + ", ".join(configs))


def open_options(program, key, title):
    """Opens Options from the Help menu (`key`, then Enter on its first item). A loaded machine may
    show the menu later than Enter comes: then the two keys go again."""
    for _ in range(3):
        program.key(key)
        time.sleep(1)
        run(["xdotool", "key", "Return"], env=program.env)
        try:
            return xsession.wait_for(lambda: xsession.find_window(program.env, title), 10, "Options")
        except AssertionError:
            pass
    raise AssertionError("Options did not open with %s, Enter" % key)


def window_geometry(env, window):
    """(x, y, width, height) of `window` on the screen."""
    out = subprocess.run(["xdotool", "getwindowgeometry", window], env=env, capture_output=True, text=True).stdout
    position = re.search(r"Position: (-?\d+),(-?\d+)", out)
    size = re.search(r"Geometry: (\d+)x(\d+)", out)
    if not position or not size:
        raise AssertionError("no geometry for window %s: %s" % (window, out))
    return tuple(int(v) for v in position.groups() + size.groups())


def run_scaled_chinese(root, tmp, service, failures):
    """At scale factor 2 on a 1280x1024 screen, in Chinese: the main window opens on the screen,
    follows a resize with its panes, and Options opens whole; both are screenshots."""
    binary = os.path.join(root, "usr/bin/parlivo")
    home = os.path.join(tmp, "home-2x")
    config = os.path.join(home, ".config/parlivo")
    os.makedirs(config)
    with open(os.path.join(config, "Parlivo.ini"), "w", encoding="utf-8") as f:
        f.write("[General]\nDisplayLanguage=Chinese-Simp\n")
    shots = os.path.join(BUILD_DIR, "screenshots")
    screen = (1280, 1024)
    xvfb = xsession.Xvfb(screen="%dx%d" % screen)
    env = xsession.program_env(xvfb.display, HOME=home, PARLIVO_SERVICE_URL=service.url, QT_SCALE_FACTOR="2")
    try:
        program = Program(binary, env, tmp)
        x, y, w, h = window_geometry(env, program.window)
        if x < 0 or y < 0 or x + w > screen[0] or y + h > screen[1]:
            failures.append("at 2x the main window is %dx%d at %d,%d on a 1280x1024 screen" % (w, h, x, y))
        # Narrower and shorter than the screen, wider than it opened: the panes take the change.
        wanted = (1240, 900)
        # The program may still be placing its window as it finishes starting (on a loaded machine a
        # move made meanwhile is undone): the move and the resize go again until they hold.
        # Below the top by more than a title bar, which the program keeps room for when it opens.
        for _ in range(10):
            run(["xdotool", "windowmove", "--sync", program.window, "0", "100"], env=env)
            run(["xdotool", "windowsize", "--sync", program.window, str(wanted[0]), str(wanted[1])], env=env)
            time.sleep(0.5)
            if window_geometry(env, program.window) == (0, 100) + wanted:
                break
        run(["xdotool", "mousemove", "--window", program.window, "300", "250", "click", "1"], env=env)
        run(["xdotool", "type", "--delay", "15", "Hello, world. How are you?"], env=env)
        requests = len(service.requests)
        program.key("ctrl+Return")
        xsession.wait_for(lambda: len(service.requests) > requests, 30, "the translation request at 2x")
        time.sleep(1)
        size = xsession.screenshot(env, program.window, os.path.join(shots, SCREENSHOTS[2]))
        if size != wanted:
            failures.append("at 2x the resized main window is %s, not %s" % (size, wanted))

        options = open_options(program, "F1", "选项")
        time.sleep(0.5)
        x, y, w, h = window_geometry(env, options)
        if x < 0 or y < 0 or x + w > screen[0] or y + h > screen[1] or w < 2 * 457 or h < 2 * 307:
            failures.append("at 2x Options is %dx%d at %d,%d" % (w, h, x, y))
        xsession.screenshot(env, options, os.path.join(shots, SCREENSHOTS[3]))
        run(["xdotool", "windowfocus", "--sync", options, "key", "Escape"], env=env)
        xsession.wait_for(lambda: not xsession.find_window(env, "选项"), 10, "Options to close")
        placed = window_geometry(env, program.window)
        program.close()
        # At 2x too the window opens where it was left, at the size it had.
        program = Program(binary, env, tmp)
        time.sleep(1)
        again = window_geometry(env, program.window)
        # Within a device pixel or two: the place is kept in the program's own (logical) pixels.
        if any(abs(a - b) > 2 for a, b in zip(again, placed)):
            failures.append("at 2x the window left at %s opened at %s" % (placed, again))
        program.close()
    finally:
        Program.kill_all()
        xvfb.close()


def run_as_a_user_starts(root, tmp, service, failures, window_manager):
    """Started as a user starts it, with no click first (under openbox when `window_manager`): the
    first keystrokes land in the source pane; a place the window was moved to comes back at the
    next start."""
    binary = os.path.join(root, "usr/bin/parlivo")
    label = "with openbox" if window_manager else "without a window manager"
    home = os.path.join(tmp, "home-user-" + ("wm" if window_manager else "bare"))
    os.makedirs(home)
    xvfb = xsession.Xvfb()
    env = xsession.program_env(xvfb.display, HOME=home, PARLIVO_SERVICE_URL=service.url)
    wm = None
    try:
        if window_manager:
            wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            xsession.wait_for(lambda: subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                                     capture_output=True, text=True).stdout.count("window id"),
                              10, "openbox")
        program = Program(binary, env, tmp)
        time.sleep(1)
        requests = len(service.requests)
        run(["xdotool", "type", "--delay", "15", "First keys"], env=env)
        run(["xdotool", "key", "ctrl+Return"], env=env)
        try:
            xsession.wait_for(lambda: len(service.requests) > requests, 15, "the translation request")
            if "First+keys" not in service.requests[-1][0]:
                failures.append("%s the first keystrokes were not the source: %s" % (label, service.requests[-1][0]))
        except AssertionError:
            failures.append("%s the first keystrokes did not reach the source pane" % label)
        # Moved, closed and started again: it opens where it was left.
        for _ in range(10):
            run(["xdotool", "windowmove", "--sync", program.window, "150", "110"], env=env)
            time.sleep(0.5)
            if window_geometry(env, program.window)[:2] == (150, 110):
                break
        placed = window_geometry(env, program.window)
        program.close()
        program = Program(binary, env, tmp)
        time.sleep(1)
        again = window_geometry(env, program.window)
        if abs(again[0] - placed[0]) > 2 or abs(again[1] - placed[1]) > 2 or again[2:] != placed[2:]:
            failures.append("%s the window left at %s opened at %s" % (label, placed, again))
        program.close()
    finally:
        Program.kill_all()
        if wm:
            wm.terminate()
            wm.wait()
        xvfb.close()


def check_screenshots(failures):
    committed = os.path.join(SOURCE_DIR, "docs/screenshots")
    for name in SCREENSHOTS:
        fresh = os.path.join(BUILD_DIR, "screenshots", name)
        if not os.path.isfile(fresh):
            continue
        if os.environ.get("PARLIVO_UPDATE_SCREENSHOTS") == "1":
            os.makedirs(committed, exist_ok=True)
            shutil.copyfile(fresh, os.path.join(committed, name))
        kept = os.path.join(committed, name)
        if not os.path.isfile(kept):
            failures.append("docs/screenshots/%s is missing (PARLIVO_UPDATE_SCREENSHOTS=1 makes it)" % name)
        elif xsession.png_size(kept) != xsession.png_size(fresh):
            failures.append("docs/screenshots/%s is %s, the window now %s" % (name, xsession.png_size(kept),
                                                                               xsession.png_size(fresh)))


def main():
    for tool in ("Xvfb", "xdotool", "xdpyinfo", "xprop", "xwd", "dpkg-deb", "desktop-file-validate",
                 "appstreamcli", "lintian", "man"):
        if shutil.which(tool) is None:
            print(tool + " is missing; skipped")
            return SKIP

    build = subprocess.run([os.path.join(SOURCE_DIR, "scripts/package"), "--from", BUILD_DIR],
                           capture_output=True, text=True)
    if build.returncode != 0:
        print(build.stdout + build.stderr)
        print("FAIL: scripts/package")
        return 1
    deb = build.stdout.strip().splitlines()[-1]
    if not (os.path.isabs(deb) and os.path.isfile(deb) and os.path.basename(deb).startswith("parlivo_")):
        print("FAIL: scripts/package printed %r" % build.stdout)
        return 1
    print("package: " + deb)

    service = xsession.Service('{"sentences":[{"trans":"Hola, mundo. "},{"trans":"¿Cómo estás?"}]}')
    failures = []
    try:
        with tempfile.TemporaryDirectory() as tmp:
            run_lintian(deb, failures)
            fields = check_control(deb, failures)
            root = os.path.join(tmp, "root")
            run(["dpkg-deb", "-x", deb, root])
            check_tree(root, fields["Version"], failures)
            check_docs(root, fields["Version"], failures)
            run_program(root, tmp, service, failures)
            run_scaled_chinese(root, tmp, service, failures)
            run_as_a_user_starts(root, tmp, service, failures, window_manager=False)
            if shutil.which("openbox"):
                run_as_a_user_starts(root, tmp, service, failures, window_manager=True)
            else:
                failures.append("openbox is missing (scripts/deps installs it)")
        check_screenshots(failures)
    finally:
        service.close()

    return report("package test", failures)


if __name__ == "__main__":
    sys.exit(main())
