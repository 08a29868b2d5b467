#!/usr/bin/env python3
# How long the program takes to catch up with a burst of input while its view is slow to draw:
# a carbon grid (22³ = 10,648 atoms by default) on the software GPU, then for each case a burst
# and at once a click on File; the figure is the time from the click until the open menu is on
# the screen (photographed every 0.1 s). Cases: a click alone; Right held 3 s and 5 s; a line of
# 40 characters typed into the Inspector's Name row with the pointer resting on an atom of the
# view; forty wheel notches; ten notches. Give several builds to measure them in one run, in
# turn, on the same machine.
#
#   xvfb-run -a -s "-screen 0 1920x1080x24" bench/app/input_catch_up.py OUT BUILD [BUILD…] [--side N]
import argparse, os, shutil, subprocess, sys, time

here = os.path.dirname(os.path.abspath(__file__))
parser = argparse.ArgumentParser()
parser.add_argument("out")
parser.add_argument("builds", nargs="+")
parser.add_argument("--side", type=int, default=22)
parser.add_argument("--limit", type=float, default=300, help="seconds a case may wait for the menu")
args = parser.parse_args()
os.makedirs(args.out, exist_ok=True)
grid = os.path.join(args.out, "grid.cif")
subprocess.run([sys.executable, os.path.join(here, "grid_cif.py"), grid, "--name", "grid", "--side", str(args.side),
                "--step", "1.6"], check=True)


def xdo(*a):
    subprocess.run(["xdotool"] + [str(x) for x in a], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)


def shot(path):
    subprocess.run(["import", "-window", "root", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def differing(a, b, crop):
    # Pixels that differ between two screenshots within the crop ("WxH+X+Y").
    out = subprocess.run(["compare", "-metric", "AE", "-extract", crop, a, b, "null:"], capture_output=True, text=True).stderr
    try:
        return float(out.split()[0])
    except (ValueError, IndexError):
        return 0.0


# The open File menu covers most of the panels below its title.
UNDER_FILE = "190x250+2+50"


def wait_menu(path, closed, limit):
    start = time.time()
    while time.time() - start < limit:
        shot(path)
        if differing(path, closed, UNDER_FILE) > 190 * 250 / 3:
            return time.time() - start
        time.sleep(0.1)
    return None


def settle(path, seconds=120):
    # Two pictures a second apart that agree.
    prev = path + ".prev.png"
    shot(prev)
    start = time.time()
    while time.time() - start < seconds:
        time.sleep(1)
        shot(path)
        if subprocess.run(["compare", "-metric", "AE", path, prev, "null:"], capture_output=True).stderr.strip() == b"0":
            return
        shutil.copy(path, prev)


def run(build, label):
    env = dict(os.environ)
    home = os.path.join(args.out, "home-" + label)
    shutil.rmtree(home, ignore_errors=True)
    for k, sub in [("HOME", ""), ("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"), ("XDG_CACHE_HOME", ".cache")]:
        env[k] = os.path.join(home, sub)
        os.makedirs(env[k], exist_ok=True)
    env["VK_ICD_FILENAMES"] = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"
    env["QT_QPA_PLATFORM"] = "xcb"
    log = open(os.path.join(args.out, label + ".log"), "w")
    p = subprocess.Popen([os.path.join(build, "bin", "quorvin"), "--software-GPU", grid], env=env, stdout=log, stderr=log)
    wid = ""
    for _ in range(120):
        wid = subprocess.run(["xdotool", "search", "--pid", str(p.pid)], capture_output=True, text=True).stdout.split()
        if wid:
            break
        time.sleep(0.5)
    if not wid:
        print(label, "no window")
        p.kill()
        return
    xdo("windowfocus", "--sync", wid[0])
    pic = os.path.join(args.out, label + ".png")
    view = (1100, 500)
    xdo("mousemove", *view, "click", "1")
    settle(pic)

    closed = os.path.join(args.out, label + "-closed.png")

    def case(name, burst):
        xdo("mousemove", *view)
        settle(pic)
        shutil.copy(pic, closed)
        t0 = time.time()
        burst()
        burst_seconds = time.time() - t0
        xdo("mousemove", 23, 20, "mousedown", "1", "mouseup", "1")
        seconds = wait_menu(pic, closed, args.limit)
        shown = "not within %.0f s" % args.limit if seconds is None else "%.1f s" % seconds
        print(f"{label:>10}  {name:<28} burst {burst_seconds:4.1f} s  menu after the click: {shown}", flush=True)
        xdo("key", "Escape")
        settle(pic)

    def held(seconds):
        xdo("keydown", "Right")
        time.sleep(seconds)
        xdo("keyup", "Right")

    def typed():
        xdo("mousemove", 235, 564, "click", "1")
        time.sleep(0.5)
        xdo("key", "ctrl+a")
        xdo("mousemove", *view)
        time.sleep(3)
        xdo("type", "--delay", "25", "a grid of carbon atoms, renamed quickly")
        xdo("key", "Return")

    case("click alone", lambda: None)
    case("Right held 3 s", lambda: held(3))
    case("Right held 5 s", lambda: held(5))
    # Before the wheel turns, which zoom out until the pointer rests on no atom.
    case("a typed line over an atom", typed)
    case("40 wheel notches", lambda: xdo("click", "--repeat", "40", "--delay", "15", "5"))
    case("10 wheel notches", lambda: xdo("click", "--repeat", "10", "--delay", "15", "4"))
    p.kill()
    p.wait()


for i, build in enumerate(args.builds):
    run(build, f"build{i + 1}")
