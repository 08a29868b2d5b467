#!/bin/bash
# The running program's idle processor use and the time it takes to close.
#
#   bench/app/idle_and_close.sh [build-dir]
#
# Starts build/bin/quorvin (software GPU, under xvfb-run when there is no display, in a
# temporary HOME) with each case below, waits until its log says every file is open and a few
# seconds more, measures the process's user+system CPU time over 10 s of doing nothing, then opens
# File › Save File As… and times the click to the shown dialog, then asks its window to close
# (WM_DELETE_WINDOW) and times both the moment its window is no longer shown and the end of the
# process. Cases: one 10,000-atom structure, 20 ordinary structures, 1,000
# one-atom structures, 20,000 atoms at one point, and the large ones, skipped with
# QUORVIN_BENCH_SMALL=1: 195,000 atoms and 1,000,000 atoms (about 6 GB of memory);
# QUORVIN_BENCH_LARGE_ONLY=1 runs these two alone.
#
# QUORVIN_BENCH_DRAWING=1 runs instead the cases closed while frames are still drawn: 20,000
# atoms at one point, a P 1 cell of 195,112 atoms on a 0.9 Å grid and 1,000,000 atoms. Each waits
# for the first image and 2 s more, times File › Save File As… from the click on the item to the
# dialog (at most 120 s), then the close as above.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
program="$build/bin/quorvin"
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
data="$here/../../tests/data"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
closer="$work/closewin"
# A small X client that asks the windows of a process to close, as a window manager does.
cat > "$work/closewin.c" <<'CSRC'
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <stdlib.h>
static int found = 0;
static Window windows[64];
static void walk(Display* d, Window w, long pid, Atom pidAtom)
{
    Atom type; int format; unsigned long count, after; unsigned char* value = 0;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &value) == Success && value) {
        if (count == 1 && *(long*)value == pid && found < 64) windows[found++] = w;
        XFree(value);
    }
    Window root, parent, *children; unsigned int n;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) walk(d, children[i], pid, pidAtom);
        if (children) XFree(children);
    }
}
int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    Display* d = XOpenDisplay(0);
    if (!d) return 2;
    walk(d, DefaultRootWindow(d), atol(argv[1]), XInternAtom(d, "_NET_WM_PID", False));
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False), del = XInternAtom(d, "WM_DELETE_WINDOW", False);
    for (int i = 0; i < found; ++i) {
        XEvent e = {0};
        e.xclient.type = ClientMessage; e.xclient.window = windows[i]; e.xclient.message_type = protocols;
        e.xclient.format = 32; e.xclient.data.l[0] = del; e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, windows[i], False, NoEventMask, &e);
    }
    XFlush(d);
    XCloseDisplay(d);
    return found ? 0 : 1;
}
CSRC
cc -O2 -o "$closer" "$work/closewin.c" -lX11

python3 - "$work" <<'PY'
import sys, os
work = sys.argv[1]
def grid(path, n):
    side = round(n ** (1 / 3)) + 1
    lines = []
    for i in range(side):
        for j in range(side):
            for k in range(side):
                if len(lines) < n:
                    lines.append(f"C {i * 1.5:.2f} {j * 1.5:.2f} {k * 1.5:.2f}")
    with open(path, "w") as out:
        out.write(f"{n}\ngrid\n" + "\n".join(lines) + "\n")
grid(os.path.join(work, "atoms10k.xyz"), 10000)
grid(os.path.join(work, "atoms195k.xyz"), 195000)
grid(os.path.join(work, "atoms1m.xyz"), 1000000)
with open(os.path.join(work, "coincident20k.xyz"), "w") as out:
    out.write("20000\nsame point\n" + "C 0 0 0\n" * 20000)
os.makedirs(os.path.join(work, "one"))
for i in range(1000):
    with open(os.path.join(work, "one", f"{i}.xyz"), "w") as out:
        out.write("1\none\nC 0 0 0\n")
PY
python3 "$here/grid_cif.py" "$work/dense195k.cif" --name dense --side 58 --step 0.9 --space-group-first
mkdir -p "$work/twenty"
for i in $(seq 1 20); do cp "$data/cif/caffeine.cif" "$work/twenty/$i.cif"; done

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# run NAME EXPECTED-FILES FILE...
run() {
    local name=$1 expected=$2
    shift 2
    local home="$work/home-$name"
    mkdir -p "$home"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json QT_QPA_PLATFORM=xcb \
        "$program" --software-GPU "$@" > "$work/$name.out" 2>&1 &
    local pid=$! log="$home/.config/Quorvin/Logs/Quorvin.log" waited=0 opened=0 awaited='Opened file'
    [ "$drawing" = 1 ] && awaited='First image of'
    until [ "$opened" -ge "$expected" ]; do
        sleep 1; waited=$((waited + 1))
        opened=$(grep -s -c "$awaited" "$log" || true)
        opened=${opened:-0}
        if [ $waited -gt 300 ]; then echo "$name: files not open after 300 s" >&2; kill -9 $pid; return 1; fi
    done
    local t0=0 t1=0 quiet=0 q0 q1 limit=600
    if [ "$drawing" = 1 ]; then
        sleep 2; limit=2400; quiet=90
    else
        sleep 5
        t0=$(cpu_ticks $pid); sleep 10; t1=$(cpu_ticks $pid)
    fi
    # File › Save File As… (the menu's place in a fresh layout), timed from the click on the item
    # to the shown dialog, which Escape then closes; each move gets a moment to be drawn first.
    # Large structures go on drawing their first frames for a while: the click waits until the
    # program has used less than a fifth of a core over 2 s (at most 180 s).
    while [ $quiet -lt 90 ]; do
        q0=$(cpu_ticks $pid); sleep 2; q1=$(cpu_ticks $pid); quiet=$((quiet + 1))
        [ $((5 * (q1 - q0))) -lt $((2 * ticks)) ] && break
    done
    local dialog="none" clicked
    xdotool search --pid $pid windowfocus > /dev/null 2>&1 || true
    xdotool mousemove 23 20; sleep 2; xdotool click 1; sleep 2; xdotool mousemove 50 212; sleep 2
    clicked=$(date +%s.%N)
    xdotool click 1
    for _ in $(seq 1 $limit); do
        if xdotool search --onlyvisible --name '^Save File' > /dev/null 2>&1; then
            dialog=$(awk -v a=$clicked -v b=$(date +%s.%N) 'BEGIN { printf "%.2f s", b - a }'); break
        fi
        sleep 0.05
    done
    sleep 1; xdotool key Escape; sleep 2
    local start end hidden=""
    start=$(date +%s.%N)
    "$closer" $pid > /dev/null || true
    while kill -0 $pid 2> /dev/null; do
        if [ -z "$hidden" ] && ! xdotool search --onlyvisible --pid $pid > /dev/null 2>&1; then hidden=$(date +%s.%N); fi
        sleep 0.02
    done
    end=$(date +%s.%N)
    hidden=${hidden:-$end}
    wait $pid || true
    awk -v n="$name" -v t0=$t0 -v t1=$t1 -v hz=$ticks -v s=$start -v h=$hidden -v e=$end \
        -v d="$dialog" -v q=$((2 * quiet)) -v w=$drawing 'BEGIN { if (w) printf "%-34s clicked 2 s after the first image; Save As dialog after %s; window gone in %.2f s, process ended in %.2f s\n", n, d, h - s, e - s; else printf "%-22s idle CPU %5.1f %% of one core over 10 s; quiet after %d s more; Save As dialog after %s; window gone in %.2f s, process ended in %.2f s\n", n, 100 * (t1 - t0) / hz / 10, q, d, h - s, e - s }'
}

drawing=0
if [ "${QUORVIN_BENCH_DRAWING:-0}" = 1 ]; then
    drawing=1
    run "20,000 at one point, drawing" 1 "$work/coincident20k.xyz"
    run "195,112 in a dense cell, drawing" 1 "$work/dense195k.cif"
    [ "${QUORVIN_BENCH_SMALL:-0}" != 1 ] && run "1,000,000 atoms, drawing" 1 "$work/atoms1m.xyz"
    exit 0
fi
if [ "${QUORVIN_BENCH_LARGE_ONLY:-0}" != 1 ]; then
    run "10,000 atoms" 1 "$work/atoms10k.xyz"
    run "20 structures" 20 "$work"/twenty/*.cif
    run "1,000 structures" 1000 "$work"/one/*.xyz
    run "20,000 at one point" 1 "$work/coincident20k.xyz"
fi
if [ "${QUORVIN_BENCH_SMALL:-0}" != 1 ]; then
    run "195,000 atoms" 1 "$work/atoms195k.xyz"
    run "1,000,000 atoms" 1 "$work/atoms1m.xyz"
fi
