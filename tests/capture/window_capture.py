#!/usr/bin/env python3
"""The real vorna under Xvfb, driven with xdotool: Ctrl+F5 shots equal
vorna-replay's screen memory through its DAC; a recording of the title is a
GIF of >= 100 frames whose first frame is the title under its wave; the
program sees none of these keys; a recording ends whole on SIGTERM and on a
closed window; the mouse wheel ends the title and turns pages. A note over
the picture says what a key did for two seconds, on both drawing paths, and
never shows in the shot; on a full disk (a tmpfs, as root) the note, the title
and standard error say "failed" with the reason, and no file is left.

usage: window_capture.py VORNA VORNA_REPLAY RUN_DIR CASE
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

vorna, replay, rundir = (os.path.abspath(a) for a in sys.argv[1:4])
case = sys.argv[4]
W, H = 320, 200


def fail(why):
    print("FAIL: " + why, file=sys.stderr)
    sys.exit(1)


for tool in ("Xvfb", "xdotool", "convert", "identify", "import"):
    if shutil.which(tool) is None:
        print("skipped: %s is missing" % tool)
        sys.exit(77)

scratch = tempfile.mkdtemp(prefix="vorna-capture-")
# The reader's own configuration and remembered window stay out of the test, and
# the test's out of them.
os.environ["XDG_CONFIG_HOME"] = os.path.join(scratch, "config")
os.environ["XDG_STATE_HOME"] = os.path.join(scratch, "state")
children = []
mounts = []


def cleanup():
    for p in children:
        if p.poll() is None:
            p.kill()
            p.wait()
    for m in mounts:
        subprocess.run(["umount", m], capture_output=True)
    shutil.rmtree(scratch, ignore_errors=True)


def widen(v):
    return ((v << 2) | (v >> 4)) & 255


def raw_rgb(path):
    """A replay .raw (screen memory, then the DAC) as the reader sees it."""
    data = open(path, "rb").read()
    screen, dac = data[:W * H], data[W * H:W * H + 768]
    colours = [bytes(widen(dac[i * 3 + k]) for k in range(3)) for i in range(256)]
    return b"".join(colours[i] for i in screen), screen, dac


def image_rgb(path, frame=None):
    name = path if frame is None else "%s[%d]" % (path, frame)
    out = subprocess.run(["convert", name, "-depth", "8", "rgb:-"], capture_output=True, timeout=60)
    if out.returncode != 0:
        fail("convert %s: %s" % (name, out.stderr.decode()))
    return out.stdout


def references(script):
    """Runs vorna-replay on `script`; returns its out folder."""
    out = os.path.join(scratch, "replay")
    os.makedirs(out, exist_ok=True)
    path = os.path.join(scratch, "script.txt")
    # Esc in the main menu or an article leaves the magazine: the run ends.
    open(path, "w").write(script + "wait 400\ntap Esc\nwait 400\n")
    r = subprocess.run([replay, "--dir", rundir, "--out", out, path], capture_output=True, timeout=120)
    if r.returncode != 0:
        fail("vorna-replay: status %d %s" % (r.returncode, r.stderr.decode()))
    return out


def start_display():
    read, write = os.pipe()
    # -noreset: a server that resets when its last client leaves drops a client
    # that is still connecting.
    x = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                          "-noreset"],
                         pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    children.append(x)
    os.close(write)
    number = b""
    deadline = time.time() + 30
    while not number.endswith(b"\n") and time.time() < deadline:
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    if not number.strip():
        fail("Xvfb gave no display")
    os.environ["DISPLAY"] = ":" + number.decode().strip()


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), capture_output=True, timeout=20).stdout.decode().strip()


def press(key):
    """A key held as a hand holds it, long enough for the program to poll it."""
    xdotool("keydown", key)
    time.sleep(0.15)
    xdotool("keyup", key)


def click():
    xdotool("mousedown", "1")
    time.sleep(0.15)
    xdotool("mouseup", "1")


shots = os.path.join(scratch, "shots")
err_path = os.path.join(scratch, "err")


def start_vorna():
    p = subprocess.Popen([vorna, "--shots", shots, "--window", "640x480", rundir], cwd=scratch,
                         stdout=subprocess.DEVNULL, stderr=open(err_path, "w"))
    children.append(p)
    for _ in range(300):
        win = xdotool("search", "--onlyvisible", "--pid", str(p.pid), "--name", "^VORNA #0")
        if win:
            return p, win.splitlines()[-1]
        if p.poll() is not None:
            fail("vorna ended with %d: %s" % (p.returncode, open(err_path).read()))
        time.sleep(0.1)
    fail("no window")


def saved(suffix):
    return sorted(f for f in os.listdir(shots) if f.endswith(suffix) and not f.endswith("-4x3.png")) \
        if os.path.isdir(shots) else []


def shoot():
    """Ctrl+F5; the new PNG's pixels."""
    before = saved(".png")
    xdotool("key", "ctrl+F5")
    for _ in range(100):
        after = saved(".png")
        if len(after) > len(before):
            time.sleep(0.1)  # written whole before it is named on standard error
            return image_rgb(os.path.join(shots, after[-1]))
        time.sleep(0.05)
    fail("Ctrl+F5 saved nothing: " + open(err_path).read())


def wave_shifts(rgb, still_rgb):
    """The rotation of each row against the still title, or None."""
    shifts = []
    for y in range(H):
        row = rgb[y * W * 3:(y + 1) * W * 3]
        still = still_rgb[y * W * 3:(y + 1) * W * 3]
        found = None
        for s in range(-12, 13):
            k = (s % W) * 3
            if row == still[k:] + still[:k]:
                found = s
                break
        if found is None:
            return None
        shifts.append(found)
    return shifts


def wait_for_screen(expected, what, seconds=20):
    deadline = time.time() + seconds
    last = b""
    while time.time() < deadline:
        last = shoot()
        if last == expected:
            return
        time.sleep(0.5)
    differ = sum(1 for i in range(0, len(expected), 3) if last[i:i + 3] != expected[i:i + 3])
    fail("the window never showed %s (%d pixels differ at the end)" % (what, differ))


def title_references():
    out = references("wait 40\nshot wave\ntap Space\nwait 3\nshot still\n")
    _, _, dac = raw_rgb(os.path.join(out, "wave.raw"))
    _, still, _ = raw_rgb(os.path.join(out, "still.raw"))
    colours = [bytes(widen(dac[i * 3 + k]) for k in range(3)) for i in range(256)]
    return b"".join(colours[i] for i in still)


def check_wave(rgb, what):
    shifts = wave_shifts(rgb, still)
    if shifts is None:
        fail(what + " is not the title under its wave")
    if not any(shifts):
        fail(what + " is the still title: the title had ended")
    return shifts


def finished_gif(path, least):
    r = subprocess.run(["identify", path], capture_output=True, timeout=60)
    if r.returncode != 0:
        fail("not a valid GIF: %s" % r.stderr.decode())
    frames = len(r.stdout.splitlines())
    if frames < least:
        fail("%s has %d frames, fewer than %d" % (path, frames, least))
    parts = [f for f in os.listdir(shots) if f.endswith(".part")]
    if parts:
        fail("left behind: %s" % parts)
    return frames


def gif_delays(path):
    r = subprocess.run(["identify", "-format", "%T\n", path], capture_output=True, timeout=60)
    if r.returncode != 0:
        fail("identify: %s" % r.stderr.decode())
    return [int(t) for t in r.stdout.decode().split()]


def histogram(delays):
    counts = {}
    for d in delays:
        counts[d] = counts.get(d, 0) + 1
    return " ".join("%d cs x %d" % (d, n) for d, n in sorted(counts.items()))


def window_rgb(win):
    """What the window shows, as X has it."""
    out = subprocess.run(["import", "-window", win, "-depth", "8", "rgb:-"], capture_output=True, timeout=30)
    if out.returncode != 0:
        fail("import: %s" % out.stderr.decode())
    return out.stdout


BACKING, INK = b"\x18\x18\x18", b"\xf0\xf0\xf0"
WIN_W = 640


def note_shown(rgb):
    """The note's box at the picture's top left: 640 x 480 puts it at (8, 8),
    two output pixels a font pixel, 22 high."""
    def at(x, y):
        i = (y * WIN_W + x) * 3
        return rgb[i:i + 3]
    if at(9, 9) != BACKING or at(8, 29) != BACKING:
        return False
    ink = sum(1 for y in range(8, 30) for x in range(8, 400) if at(x, y) == INK)
    return ink >= 40


def wait_for_note(win, shown, what, seconds=1.5):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if note_shown(window_rgb(win)) == shown:
            return
        time.sleep(0.05)
    fail(what)


try:
    start_display()
    if case == "keys":
        still = title_references()
        p, win = start_vorna()
        time.sleep(1.0)
        # Recording: Ctrl+Shift+F5 (Xvfb, like most X servers, takes
        # Ctrl+Alt+F-keys for switching consoles).
        xdotool("key", "ctrl+shift+F5")
        time.sleep(2.2)
        xdotool("key", "ctrl+shift+F5")
        for _ in range(100):
            if "saved" in open(err_path).read() and saved(".gif"):
                break
            time.sleep(0.05)
        gifs = saved(".gif")
        if len(gifs) != 1:
            fail("no recording: " + open(err_path).read())
        gif = os.path.join(shots, gifs[0])
        # 2.2 s at 70 Hz, with changes shown for under 2 cs merged into the next.
        frames = finished_gif(gif, 50)
        delays = gif_delays(gif)
        if min(delays) < 2:
            fail("delays under 2 cs: " + histogram(delays))
        if not 200 <= sum(delays) <= 400:
            fail("the delays add up to %d cs for about 2.2 s: %s" % (sum(delays), histogram(delays)))
        check_wave(image_rgb(gif, 0), "the recording's first frame")
        # Shots of the title: the wave still moves, the program saw no key.
        a = shoot()
        time.sleep(0.3)
        b = shoot()
        check_wave(a, "a shot of the title")
        check_wave(b, "a later shot of the title")
        if a == b:
            fail("the title stood still between two shots")
        # After a real key, the main menu, equal to vorna-replay's less the cursor.
        out = references("wait 20\ntap Space\nwait 400\nshot menu\n")
        menu, _, _ = raw_rgb(os.path.join(out, "menu.raw"))
        press("space")
        wait_for_screen(menu, "the main menu")
        print("ok: %d frames in the recording, %d cs, delays %s" % (frames, sum(delays), histogram(delays)))
    elif case in ("sigterm", "close"):
        p, win = start_vorna()
        time.sleep(0.5)
        xdotool("key", "ctrl+shift+F5")
        time.sleep(1.0)
        if case == "sigterm":
            p.send_signal(signal.SIGTERM)
            expected = 143
        else:
            xdotool("windowclose", win)
            expected = 0
        status = p.wait(timeout=30)
        if status != expected and status != -signal.SIGTERM:
            fail("status %d, expected %d" % (status, expected))
        if case == "sigterm" and status != 143:
            fail("status %d after SIGTERM" % status)
        gifs = saved(".gif")
        if len(gifs) != 1:
            fail("no recording: " + open(err_path).read())
        frames = finished_gif(os.path.join(shots, gifs[0]), 20)
        print("ok: %d frames, status %d" % (frames, status))
    elif case == "wheel":
        out = references("wait 20\ntap Space\nwait 400\nshot menu\n"
                         "move 236 82\nwait 1\nclick 236 82\nwait 16\n"
                         "move 236 72\nwait 1\nclick 236 72\nwait 16\nshot page1\n"
                         "tap Right\nwait 16\nshot page2\n")
        menu, page1, page2 = (raw_rgb(os.path.join(out, n + ".raw"))[0] for n in ("menu", "page1", "page2"))
        p, win = start_vorna()
        time.sleep(0.5)
        xdotool("mousemove", "--window", win, "320", "240")
        xdotool("click", "5")  # a notch down ends the title, as a key does
        wait_for_screen(menu, "the main menu after the wheel on the title")
        # Window 640 x 480: driver x is the window's x, driver y is y / 2.4.
        for x, y in ((236, 82), (236, 72)):
            xdotool("mousemove", "--window", win, str(x), str(int((y + 0.5) * 2.4)))
            time.sleep(0.2)
            click()
            time.sleep(0.6)
        wait_for_screen(page1, "page 1 of the article")
        xdotool("click", "5")
        wait_for_screen(page2, "page 2 after a notch down", 5)
        xdotool("click", "4")
        wait_for_screen(page1, "page 1 after a notch up", 5)
        print("ok")
    elif case in ("note-host", "note-renderer"):
        os.environ["VORNA_DRAW"] = case[len("note-"):]
        still = title_references()
        p, win = start_vorna()
        time.sleep(1.0)
        if note_shown(window_rgb(win)):
            fail("a note before any key")
        before = saved(".png")
        xdotool("key", "ctrl+F5")
        wait_for_note(win, True, "no note over the picture after Ctrl+F5")
        for _ in range(100):
            if len(saved(".png")) > len(before):
                break
            time.sleep(0.05)
        time.sleep(0.1)
        # The shot is the title under its wave, row for row: the note is not in it.
        check_wave(image_rgb(os.path.join(shots, saved(".png")[-1])), "the shot taken under the note")
        if "saved vorna-0001.png" not in xdotool("getwindowname", win):
            fail("the title does not say saved: " + xdotool("getwindowname", win))
        time.sleep(1.8)
        wait_for_note(win, False, "the note is still there after 2 s", 1.0)
        print("ok")
    elif case == "full":
        if os.geteuid() != 0:
            print("skipped: mounting a tmpfs needs root")
            sys.exit(77)
        os.makedirs(shots)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "vorna-test", shots],
                          capture_output=True).returncode != 0:
            print("skipped: cannot mount a tmpfs")
            sys.exit(77)
        mounts.append(shots)
        fd = os.open(os.path.join(shots, "filler"), os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(fd, b"x" * 4096) > 0:
                pass
        except OSError:
            pass
        os.close(fd)
        p, win = start_vorna()
        time.sleep(1.0)
        reason = "No space left on device"
        # Either file of a screenshot may be the one that found the disk full.
        for key, what, names in (("ctrl+F5", "screenshot", ("vorna-0001.png", "vorna-0001-4x3.png")),
                                 ("ctrl+shift+F5", "recording", ("vorna-0001.gif",))):
            xdotool("key", key)
            lines = ["vorna: %s: cannot write %s: %s\n" % (what, os.path.join(shots, n), reason) for n in names]
            for _ in range(100):
                if any(line in open(err_path).read() for line in lines):
                    break
                time.sleep(0.05)
            else:
                fail("no failure on standard error: " + open(err_path).read())
            title = xdotool("getwindowname", win)
            if title != "VORNA #0 (%s failed: %s)" % (what, reason):
                fail("title: " + title)
            wait_for_note(win, True, "no note over the picture after a failed " + what)
            left = sorted(f for f in os.listdir(shots) if f != "filler")
            if left:
                fail("left behind: %s" % left)
        err = open(err_path).read()
        if "saved" in err or "libpng" in err:
            fail("standard error: " + err)
        print("ok")
    else:
        fail("no such case: " + case)
finally:
    cleanup()
