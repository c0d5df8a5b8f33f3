#!/usr/bin/env python3
"""The real vorna under Xvfb, driven with xdotool: Ctrl+F5 shots equal
vorna-replay's screen memory through its DAC; a recording of the title is a
GIF of >= 100 frames whose first frame is the title under its wave; the
program sees none of these keys; a recording ends whole on SIGTERM and on a
closed window; the mouse wheel ends the title and turns pages.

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


for tool in ("Xvfb", "xdotool", "convert", "identify"):
    if shutil.which(tool) is None:
        print("skipped: %s is missing" % tool)
        sys.exit(77)

scratch = tempfile.mkdtemp(prefix="vorna-capture-")
children = []


def cleanup():
    for p in children:
        if p.poll() is None:
            p.kill()
            p.wait()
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
    return frames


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
        frames = finished_gif(gif, 100)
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
        print("ok: %d frames in the recording" % frames)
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
    else:
        fail("no such case: " + case)
finally:
    cleanup()
