#!/usr/bin/python3
# The whole road of a teacher who has no mouse, on a real X display: from the start of the program to a
# saved worksheet, its printed sheet and key, and the end of the program, by keys alone (xdotool), with a
# screen reader's view of every window on the way (AT-SPI): every window has a title, every control a
# name that says what it is for, and the keyboard lands where the keys say. Started by run-desktop.sh.
# Usage: keyboard-road.py PROGRAM WORKDIR
import os
import pwd
import re
import subprocess
import sys
import time

import pyatspi
from Xlib import X, display

program, work = sys.argv[1], sys.argv[2]
theme = os.environ.get("TW_THEME", "fusion")
wm = os.environ.get("TW_WM", "none")
started = time.monotonic()
checks = 0


def say(text):
    print(f"[{time.monotonic() - started:6.1f} s] {text}", flush=True)


def fail(text):
    say("FAILED: " + text)
    dump()
    sys.exit(1)


def check(condition, text):
    global checks
    checks += 1
    if not condition:
        fail(text)


def key(*keys):
    say("keys: " + " ".join(keys))
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)
    time.sleep(0.25)


def type_text(text):
    say(f"types: {text!r}")
    subprocess.run(["xdotool", "type", "--delay", "25", text], check=True)
    time.sleep(0.25)


def wait(predicate, what, seconds=20.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            value = predicate()
        except Exception:  # the tree changes under the reader while windows come and go
            value = None
        if value:
            return value
        time.sleep(0.1)
    fail("waited %.0f s for %s" % (seconds, what))


# --- The screen reader's view -------------------------------------------------------------------------

def applications():
    # Under the GTK theme the GTK library registers the program a second time, without windows.
    return [app for app in pyatspi.Registry.getDesktop(0) if app is not None and app.name == "tallyworks"]


def application():
    apps = applications()
    return apps[0] if apps else None


def showing(obj):
    states = obj.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def windows():
    return [w for app in applications() for w in app if w is not None and showing(w)]


def window_named(pattern):
    for w in windows():
        if re.search(pattern, w.name or ""):
            return w
    return None


def active(pattern):
    w = window_named(pattern)
    return w if w is not None and w.getState().contains(pyatspi.STATE_ACTIVE) else None


def descendants(root, depth=0):
    if depth > 30:
        return
    for child in root:
        if child is None:
            continue
        yield child
        yield from descendants(child, depth + 1)


def focused():
    for w in windows():
        for obj in descendants(w):
            if obj.getState().contains(pyatspi.STATE_FOCUSED):
                return obj
    return None


def focused_name():
    obj = focused()
    return obj.name if obj is not None else None


def wait_focus(name):
    wait(lambda: focused_name() == name, f"the keyboard on {name!r} (it is on {focused_name()!r})")
    say(f"focus: {name}")


def dump():
    for w in windows():
        print(f"  window {w.getRoleName()} {w.name!r}")
        for obj in descendants(w):
            if showing(obj):
                print(f"    {obj.getRoleName():16} {obj.name!r} {obj.description!r}")


# Controls a screen reader names when the keyboard reaches them.
CONTROLS = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
            pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_COMBO_BOX,
            pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE,
            pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM}
checked_windows = set()


def check_names(window):
    """Every window has a title of its own and every control a name that says what it is for."""
    title = window.name or ""
    check(title and title != "tallyworks", f"a window without a title of its own: {title!r}")
    check(window.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW),
          f"{title!r} does not tell a screen reader that it is a window ({window.getRoleName()})")
    for obj in descendants(window):
        if obj.getRole() not in CONTROLS or not showing(obj):
            continue
        name = (obj.name or "").strip()
        what = f"a {obj.getRoleName()} in {title!r}"
        check(name, f"{what} has no name")
        check(len(name) > 1, f"{what} is named only {name!r}")
        if obj.getRole() == pyatspi.ROLE_COMBO_BOX:
            entries = {(c.name or "") for c in descendants(obj)}
            check(name not in entries - {""}, f"{what} is named by its value {name!r}")
    if title not in checked_windows:
        checked_windows.add(title)
        say(f"named: {title!r}")


# --- What only the screen shows -----------------------------------------------------------------------

def pixel(x, y):
    screen = display.Display().screen()
    image = screen.root.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF)
    b, g, r = image.data[0], image.data[1], image.data[2]
    return r, g, b


def screen_size():
    screen = display.Display().screen()
    return screen.width_in_pixels, screen.height_in_pixels


# --- Printing -----------------------------------------------------------------------------------------

def cups_pdf_folder():
    user = pwd.getpwuid(os.getuid())
    folder = "/var/spool/cups-pdf/${USER}"
    try:
        with open("/etc/cups/cups-pdf.conf") as conf:
            for line in conf:
                if line.startswith("Out "):
                    folder = line[4:].strip()
    except OSError:
        return None
    return folder.replace("${HOME}", user.pw_dir).replace("${USER}", user.pw_name)


def cups_pdf_queue():
    try:
        out = subprocess.run(["lpstat", "-v"], capture_output=True, text=True, timeout=10).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None
    for line in out.splitlines():
        m = re.match(r"device for ([^:]+): cups-pdf:", line)
        if m:
            return m.group(1)
    return None


def pdfs(folder):
    try:
        return {f: os.path.getmtime(os.path.join(folder, f)) for f in os.listdir(folder) if f.endswith(".pdf")}
    except OSError:
        return {}


# --- The road -----------------------------------------------------------------------------------------

queue = cups_pdf_queue()
env = dict(os.environ)
if queue:
    env["PRINTER"] = queue  # the desktop's default printer
    env["LPDEST"] = queue
say(f"window manager {wm}, theme {theme}, screen {screen_size()}, printer {queue or 'none'}")
pdf_folder = cups_pdf_folder() if queue else None
pdfs_before = pdfs(pdf_folder) if pdf_folder else {}
log = open(os.path.join(work, "program.log"), "w")
proc = subprocess.Popen([program], env=env, stdout=log, stderr=subprocess.STDOUT)

try:
    # The splash, in front of its black backdrop also under a window manager that keeps full-screen
    # windows on top; any key ends it.
    splash = wait(lambda: window_named(r"^Tallyworks$") and application(), "the splash", 30)
    time.sleep(0.5)
    w, h = screen_size()
    centre = pixel(w // 2, h // 2)
    check(centre != (0, 0, 0), f"the splash is hidden behind its black backdrop (centre pixel {centre})")
    say(f"splash on the screen (centre pixel {centre})")
    key("space")

    menu = wait(lambda: window_named(r"^Tallyworks-- Fractions Edition$"), "the main menu")
    check_names(menu)
    # Tab goes through the activities row by row, then the toolbar, and round again.
    first = wait(focused_name, "the keyboard on the main menu", 5)
    say(f"focus: {first}")
    seen = [first]
    for _ in range(30):
        key("Tab")
        name = wait(focused_name, "the keyboard somewhere on the main menu")
        if name == first:
            break
        seen.append(name)
    say("Tab order: " + " | ".join(seen))
    for tool in ["Open Saved Worksheet", "Options", "About this Program", "Quit"]:
        check(tool in seen, f"Tab never reaches {tool!r} on the main menu")
    check(seen.index("Open Saved Worksheet") > seen.index("Reducing Fractions"),
          "the toolbar comes before the activities")

    # The standard keys and the mnemonics of the toolbar.
    key("ctrl+o")
    opened = wait(lambda: window_named(r"^Open a Saved Worksheet$"), "Ctrl+O's open dialog")
    # (the desktop's own file dialog: its names are the toolkit's)
    key("Escape")
    wait(lambda: not window_named(r"^Open a Saved Worksheet$"), "the open dialog to close")
    wait(lambda: active(r"^Tallyworks-- Fractions Edition$"), "the main menu active again")
    key("F1")
    about = wait(lambda: window_named(r"^About Tallyworks--Fractions$"), "F1's about window")
    check_names(about)
    key("Escape")
    wait(lambda: not window_named(r"^About Tallyworks--Fractions$"), "Escape to close the about window")
    key("alt+p")
    options = wait(lambda: window_named(r"^Auto ClipArt Options$"), "Alt+P's options")
    check_names(options)
    key("Escape")
    wait(lambda: not window_named(r"^Auto ClipArt Options$"), "Escape to close the options")
    wait(lambda: window_named(r"^Tallyworks-- Fractions Edition$") and focused_name(), "the menu's keyboard")

    # A pass with an option screen, there and back by the keyboard: Enter is Continue on an option button
    # (under the GTK theme it once did nothing), Shift+Tab reaches "<<Go Back" and Enter presses it.
    while focused_name() != "Fraction Strips Worksheets":
        key("Tab")
    key("Return")
    options_screen = wait(lambda: window_named(r"^Do you want students"), "the strips' option screen")
    check_names(options_screen)
    wait_focus("Students color in strip to match fraction")
    key("Return")
    # The levels screen of every pass: two choices, each under its question.
    levels = wait(lambda: window_named(r"^The same worksheet at several levels"),
                  "Enter on an option button going on")
    check_names(levels)
    wait_focus("One worksheet for the whole class")
    key("Return")
    wait(lambda: window_named(r"^Type or use the arrows"), "Enter on the levels screen going on")
    wait_focus("Minimum numerator")
    key("shift+Tab")
    wait_focus("<<Go Back")
    key("Return")
    wait(lambda: window_named(r"^The same worksheet at several levels"), "<<Go Back to the levels screen")
    wait_focus("One worksheet for the whole class")
    key("shift+Tab")
    wait_focus("<<Go Back")
    key("Return")
    wait(lambda: window_named(r"^Do you want students"), "<<Go Back to the option screen")
    wait_focus("Students color in strip to match fraction")
    key("shift+Tab")
    wait_focus("<<Go Back")
    key("Return")
    wait(lambda: active(r"^Tallyworks-- Fractions Edition$") and focused_name(), "<<Go Back to the main menu")

    # Enter on the focused activity starts it.
    while focused_name() != "Reducing Fractions":
        key("Tab")
    wait_focus("Reducing Fractions")
    key("Return")
    form = wait(lambda: window_named(r"^How do the students answer"), "the multiple-choice screen")
    check_names(form)
    wait_focus("Students write each answer")
    key("Return")
    wait(lambda: window_named(r"^The same worksheet at several levels"), "the levels screen")
    wait_focus("One worksheet for the whole class")
    key("Return")

    ranges = wait(lambda: window_named(r"^Type or use the arrows"), "the number-range screen")
    check_names(ranges)
    wait_focus("Minimum numerator")
    order = []
    for _ in range(12):
        key("Tab")
        order.append(wait(focused_name, "the keyboard on the range screen"))
        if order[-1] == "Defaults":
            break
    say("Tab order: " + " | ".join(order))
    check(order[-1] == "Defaults", "Tab never reaches Defaults")
    key("Return")  # the focused button: Defaults, which puts the boxes right and goes back to the first
    wait_focus("Minimum numerator")
    key("Return")  # Continue, and the question about improper fractions: Enter is its default, Yes
    question = wait(lambda: window_named(r"^Imporoper Fractions$"), "the improper-fractions question")
    key("Return")

    count = wait(lambda: window_named(r"^How many questions"), "the count screen")
    check_names(count)
    wait_focus("Number of questions")
    type_text("12")
    key("Return")
    heading = wait(lambda: window_named(r"^Type a heading"), "the heading screen")
    check_names(heading)
    wait_focus("Worksheet heading")
    type_text("Road Test")
    key("Return")

    blanks = wait(lambda: window_named(r"^Select the blanks"), "the blanks screen")
    check_names(blanks)
    wait_focus("Name")
    key("Return")  # Next>, under every theme; the Name blank stays ticked

    sheet = wait(lambda: window_named(r"^Road Test\*? . Tallyworks$"), "the worksheet window", 60)
    check_names(sheet)
    wait_focus("Worksheet text")
    text_obj = focused()
    text = text_obj.queryText().getText(0, 400)
    check("Name" in text and "Date" in text, f"the sheet lost its Name and Date blanks: {text[:120]!r}")
    check("Road Test" in text, "the sheet lost its heading")
    say("the sheet has its heading and its Name and Date blanks")

    # Ctrl+Tab leaves the sheet; Tab goes through the formatting bar and the toolbar, and back.
    key("ctrl+Tab")
    wait_focus("Text color")
    order = ["Text color"]
    for _ in range(20):
        key("Tab")
        order.append(wait(focused_name, "the keyboard in the worksheet window"))
        if order[-1] == "Worksheet text":
            break
    say("Tab order: " + " | ".join(order))
    for control in ["Font", "Font size", "Bold", "Italic", "Underline", "Align Left", "Center",
                    "Align Right", "Clipart", "QuickWord", "Answers", "New Version", "Quit"]:
        check(control in order, f"Tab never reaches {control!r} in the worksheet window")
    check(order[-1] == "Worksheet text", "Tab does not come back to the sheet")

    # The menus open by their letters.
    key("alt+e")
    wait(lambda: any(o.getRole() == pyatspi.ROLE_MENU_ITEM and o.name == "Undo" and showing(o)
                     for w in windows() for o in descendants(w)), "Alt+E's Edit menu")
    # Its item Add Clipart by its letter: the picture picker, its lists named; Escape closes it.
    key("l")
    picker = wait(lambda: window_named(r"^Add A Picture$"), "Edit > Add Clipart's picture picker")
    check_names(picker)
    key("Escape")
    wait(lambda: not window_named(r"^Add A Picture$"), "Escape to close the picture picker")
    wait(lambda: active(r"^Road Test\*? . Tallyworks$"), "the worksheet window active again")
    # The answer key and back, by the View menu's keys.
    key("ctrl+2")
    wait_focus("Answer key text")
    key("ctrl+1")
    wait_focus("Worksheet text")

    # Save: a new sheet asks for its name once.
    # A name of this run's own: the print jobs are named after it, and other runs may print meanwhile.
    stem = f"Road{os.getpid()}"
    saved = os.path.join(work, stem + ".rtf")
    key("ctrl+s")
    dialog = wait(lambda: window_named(r"^Save Worksheet$"), "Ctrl+S's save dialog")
    time.sleep(1.0)
    key("ctrl+a")
    type_text(saved)
    key("Return")
    wait(lambda: os.path.exists(saved) and os.path.exists(os.path.join(work, stem + "(Answer Key).rtf")),
         "the sheet and its key saved")
    wait(lambda: window_named(rf"^{stem}\.rtf . Tallyworks$"), "the window named after its file")
    say(f"saved {stem}.rtf and {stem}(Answer Key).rtf; the window is named after the file")
    wait_focus("Worksheet text")
    type_text("x")
    wait(lambda: window_named(rf"^{stem}\.rtf\* . Tallyworks$"), "the mark of unsaved work")
    key("ctrl+z")
    key("ctrl+s")  # back into its file, without a dialog
    time.sleep(1.0)
    check(not window_named(r"^Save Worksheet$"), "Ctrl+S asked again for a sheet that has its file")
    wait(lambda: window_named(rf"^{stem}\.rtf . Tallyworks$"), "the sheet saved into its file")

    # Print the sheet and its key.
    if queue:
        key("ctrl+p")
        wait(lambda: active(r"^Print$"), "Ctrl+P's print dialog")
        time.sleep(1.0)
        # Enter on the printer list opens the list under the GTK theme: the dialog's Print button has its
        # letter.
        key("alt+p")
        wait(lambda: window_named(r"^Print Answer Key\?$"), "the question about the key")
        key("Return")  # Yes
        wait(lambda: active(r"^Print$"), "the key's print dialog")
        time.sleep(1.0)
        key("alt+p")
        wait(lambda: window_named(r"^Activity Printed$"), "the message that both were sent", 60)
        key("Return")

        def printed():
            new = [f for f, t in pdfs(pdf_folder).items() if f.startswith(stem) and pdfs_before.get(f) != t]
            return new if len(new) >= 2 else None
        new = wait(printed, "the sheet's and the key's PDFs from the print queue", 90)
        say(f"printed: {sorted(new)}")
    else:
        say("no cups-pdf queue: the printing step is left out")

    key("ctrl+q")
    end = time.monotonic() + 20
    while proc.poll() is None and time.monotonic() < end:
        time.sleep(0.1)
    check(proc.poll() == 0, f"Ctrl+Q did not end the program (status {proc.poll()})")
    say(f"the program ended; {checks} checks passed, {len(checked_windows)} windows named")
    print("1 passed, 0 failed")
finally:
    if proc.poll() is None:
        proc.kill()
    log.close()
    with open(os.path.join(work, "program.log")) as out:
        lines = out.read().strip()
        if lines:
            print("program output:\n" + lines)
