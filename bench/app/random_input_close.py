#!/usr/bin/env python3
# Random input at a fixed seed into the program's window (clicks, drags, wheel, keys and
# shortcuts), then a close request as a window manager sends it; reports whether the process
# ended within 60 s and, when it did not, writes a screenshot (the exit question belongs there when
# the input left unsaved changes) and a gdb stack of every thread.
#
#   xvfb-run -a -s "-screen 0 1280x1024x24" bench/app/random_input_close.py BUILD SEED SECONDS OUT [FILE…]
#
# The close sender is the one of idle_and_close.sh, compiled into OUT.
import os, random, re, subprocess, sys, time
build, seed, seconds, out = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
files = sys.argv[5:]
here = os.path.dirname(os.path.abspath(__file__))
os.makedirs(out, exist_ok=True)
script = open(os.path.join(here, "idle_and_close.sh")).read()
closer_source = re.search(r"<<'CSRC'\n(.*?)\nCSRC\n", script, re.S).group(1)
open(os.path.join(out, "closewin.c"), "w").write(closer_source)
closer = os.path.join(out, "closewin")
subprocess.run(["cc", "-O2", "-o", closer, os.path.join(out, "closewin.c"), "-lX11"], check=True)
rng = random.Random(seed)
env = dict(os.environ)
home = os.path.join(out, f"home{seed}")
subprocess.run(["rm", "-rf", home])
for k, sub in [("HOME", ""), ("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"), ("XDG_CACHE_HOME", ".cache")]:
    env[k] = os.path.join(home, sub); os.makedirs(env[k], exist_ok=True)
env["VK_ICD_FILENAMES"] = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"; env["QT_QPA_PLATFORM"] = "xcb"
log = open(os.path.join(out, f"output{seed}.txt"), "w")
p = subprocess.Popen([os.path.join(build, "bin", "quorvin"), "--software-GPU"] + files, env=env, stdout=log, stderr=log)
time.sleep(6)
keys = ["Escape", "Return", "Tab", "space", "Delete", "BackSpace", "Up", "Down", "Left", "Right", "a", "b", "1", "2",
        "ctrl+z", "ctrl+y", "ctrl+a", "ctrl+s", "ctrl+o", "ctrl+n", "ctrl+w", "ctrl+c", "ctrl+v", "F1", "F2", "F5", "alt+f", "shift+Tab"]
end = time.time() + seconds
n = 0
def xdo(*a):
    subprocess.run(["xdotool"] + list(a), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
while time.time() < end and p.poll() is None:
    r = rng.random(); x = rng.randrange(0, 1280); y = rng.randrange(0, 1024)
    try:
        if r < 0.45:
            xdo("mousemove", str(x), str(y), "click", str(rng.choice([1, 1, 1, 3, 4, 5])))
        elif r < 0.55:
            xdo("mousemove", str(x), str(y), "mousedown", "1", "mousemove", str(rng.randrange(0, 1280)), str(rng.randrange(0, 1024)), "mouseup", "1")
        elif r < 0.6:
            xdo("mousemove", str(x), str(y), "click", "--repeat", "2", "1")
        else:
            xdo("key", rng.choice(keys))
    except subprocess.TimeoutExpired:
        pass
    n += 1
    time.sleep(0.05)
print("inputs", n, "alive", p.poll() is None, flush=True)
if p.poll() is not None:
    print("ended during input", p.returncode); sys.exit(0)
subprocess.run([closer, str(p.pid)], env=env)
t0 = time.time()
while time.time() - t0 < 60 and p.poll() is None:
    time.sleep(0.5)
if p.poll() is None:
    subprocess.run(["import", "-window", "root", os.path.join(out, f"screen{seed}.png")], env=env)
    stacks = subprocess.run(["gdb", "-p", str(p.pid), "-batch", "-ex", "thread apply all bt"], capture_output=True, text=True)
    open(os.path.join(out, f"stacks{seed}.txt"), "w").write(stacks.stdout)
    print("not ended 60 s after the close (with unsaved changes the exit question is expected: see the screenshot);", "stacks in", os.path.join(out, f"stacks{seed}.txt"))
    p.kill()
else:
    print("ended", time.time() - t0, "s after the close, code", p.returncode)
