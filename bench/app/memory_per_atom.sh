#!/bin/bash
# The running program's resident memory per atom, and where it goes.
#
#   bench/app/memory_per_atom.sh [build-dir] [atoms ...]      (default: 100000)
#
# For each size writes an MgO grid of about that many atoms (2.105 Å, six bonds per atom, the
# grid of BM_MemoryPerAtom) as XYZ, starts build/bin/quorvin on it (software GPU, under xvfb-run
# when there is no display, in a temporary HOME), waits for the first image with the atoms and
# then until the resident set stops growing, and reads the process's resident set: VmRSS and, from smaps, the
# anonymous memory, the file-backed pages and the shared-memory mappings. One empty start is
# measured first; the per-atom figures are the growth over it. The program is then closed.
#
# With QUORVIN_MEMORY_HEAP=1 the largest size is run once more under heaptrack, and the heap
# after the first frames is split by who asked for it (model and bonds, undo, frame-data instance arrays, the
# software GPU's device memory, GUI); this run is slow (minutes at 100,000 atoms).
#
# A million atoms takes several GB (before the visible lists held indices, 9–10 GB): run it
# alone on a shared machine.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
shift || true
sizes=("${@:-100000}")
program="$build/bin/quorvin"
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "${sizes[@]}"
fi

work=$(mktemp -d)
[ -n "${QUORVIN_MEMORY_KEEP:-}" ] && echo "files kept in $work"
trap '[ -n "${QUORVIN_MEMORY_KEEP:-}" ] || rm -rf "$work"' EXIT

grid() { # path atoms → the atom count written
    python3 - "$1" "$2" <<'PY'
import sys
side = round(int(sys.argv[2]) ** (1 / 3))
with open(sys.argv[1], "w") as out:
    out.write(f"{side ** 3}\nMgO grid\n")
    for x in range(side):
        for y in range(side):
            out.write("".join(f"{'Mg' if (x + y + z) % 2 == 0 else 'O'} {x * 2.105:.3f} {y * 2.105:.3f} {z * 2.105:.3f}\n"
                              for z in range(side)))
print(side ** 3)
PY
}

# The program's own pid in $measured: $pid, or under a wrapper the child that runs the program.
find_program() {
    measured=$pid
    for child in $(pgrep -P $pid || true); do
        [ "$(readlink "/proc/$child/exe")" = "$program" ] && measured=$child
    done
}

# Starts the program (with an optional wrapper), waits for the first image with atoms (or, for
# an empty start, for the GPU's line in the log), sleeps and writes "rss anon file shmem" in
# bytes to $work/<name>.rss; the started pid is left in $pid, the program's own (the wrapper's
# child) in $measured, its log in $log.
measure() { # name wrapper file
    local name=$1 wrapper=$2 file=$3 home="$work/home-$1"
    mkdir -p "$home"
    log="$home/.config/Quorvin/Logs/Quorvin.log"
    local args=(--software-GPU)
    [ -n "$file" ] && args+=("$file")
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$work/cache" \
        VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json QT_QPA_PLATFORM=xcb \
        $wrapper "$program" "${args[@]}" > "$work/$name.out" 2>&1 &
    pid=$!
    # Now and then (with and without heaptrack) the first image does not come at all after the
    # open, the GUI idle and the structure's slots empty: such a run is given up after a while
    # and started again (attempt).
    local pattern='First image of' waited=0 limit=600
    [ -z "$file" ] && pattern='GPU'
    until grep -s -q "$pattern" "$log"; do
        sleep 0.5; waited=$((waited + 1))
        # Under heaptrack a frame may not follow the open on its own: move the pointer over the
        # window now and then, which asks for one.
        if [ -n "$wrapper" ] && [ $((waited % 20)) = 0 ] && command -v xdotool > /dev/null; then
            xdotool mousemove $((300 + waited % 40)) 300 2> /dev/null || true
        fi
        if ! kill -0 $pid 2> /dev/null || [ $waited -gt $limit ]; then
            if kill -0 $pid 2> /dev/null; then
                echo "$name: no image after $((limit / 2)) s; starting it again" >&2
            else
                echo "$name: the program ended before its first image (see $work/$name.out); starting it again" >&2
            fi
            find_program
            kill -KILL "$measured" $pid 2> /dev/null
            wait $pid 2> /dev/null || true
            rm -rf "$home"
            return 1
        fi
    done
    # heaptrack runs the program as its child: measure the program, not the wrapper.
    find_program
    # Then until the resident set settles (a large structure's undo snapshot and slow software
    # frames come after the first image): six samples 2 s apart within 0.5 % of each other, so
    # that a pause of ten seconds (a million atoms' first frames) is not taken for the end.
    sleep 5
    local previous=0 steady=0 samples=0 now
    while [ $steady -lt 6 ] && [ $samples -lt 300 ]; do
        now=$(awk '/^VmRSS:/ {print $2}' "/proc/$measured/status")
        if [ $((now > previous ? now - previous : previous - now)) -le $((now / 200)) ]; then
            steady=$((steady + 1))
        else
            steady=0
        fi
        previous=$now; samples=$((samples + 1))
        sleep 2
    done
    # (%.0f, not %d: mawk's %d stops at 2^31 − 1, which read every size past 2 GB as 2,147 MB.)
    awk '/^Rss:/ {rss += $2} /^Anonymous:/ {anon += $2}
         /^[0-9a-f]+-[0-9a-f]+ / {shm = ($0 ~ /memfd:|\/dev\/shm|SYSV|\/dev\/dri/)}
         /^Rss:/ && shm {shmem += $2}
         END {printf "%.0f %.0f %.0f %.0f\n", rss * 1024, anon * 1024, (rss - anon - shmem) * 1024, shmem * 1024}' \
        "/proc/$measured/smaps" > "$work/$name.rss"
}

attempt() { # the arguments of measure; three tries
    local try
    for try in 1 2 3; do
        measure "$@" && return 0
    done
    echo "$1: no image in three runs" >&2
    exit 1
}

finish() {
    kill -TERM $pid 2> /dev/null || true
    wait $pid 2> /dev/null || true
}

attempt empty "" ""
finish
read -r rss0 anon0 file0 shm0 < "$work/empty.rss"
printf 'empty start: resident %.0f MB (anonymous %.0f MB, file pages %.0f MB, shared memory %.0f MB)\n' \
    "$(bc <<< "$rss0 / 1000000")" "$(bc <<< "$anon0 / 1000000")" "$(bc <<< "$file0 / 1000000")" "$(bc <<< "$shm0 / 1000000")"

for n in "${sizes[@]}"; do
    atoms=$(grid "$work/grid-$n.xyz" "$n")
    attempt "grid-$n" "" "$work/grid-$n.xyz"
    finish
    read -r rss anon file shm < "$work/grid-$n.rss"
    printf '%d atoms: resident %.0f MB; per atom over the empty start %.0f B (anonymous %.0f B, file pages %.0f B, shared memory %.0f B)\n' \
        "$atoms" "$(bc <<< "$rss / 1000000")" "$(bc <<< "($rss - $rss0) / $atoms")" \
        "$(bc <<< "($anon - $anon0) / $atoms")" "$(bc <<< "($file - $file0) / $atoms")" "$(bc <<< "($shm - $shm0) / $atoms")"
done

# Runs the program under heaptrack, kills it after the first frames (what it holds then is what
# heaptrack counts as never freed: the heap as it stands) and writes every stack with its bytes.
heap_stacks() { # name file
    attempt "heap-$1" "heaptrack -o $work/heap-$1" "$2"
    kill -KILL "$measured" 2> /dev/null || true
    wait $pid 2> /dev/null || true
    sleep 2
    local profile
    profile=$(compgen -G "$work/heap-$1*.zst" || compgen -G "$work/heap-$1*.gz" || true)
    [ -n "$profile" ] || { echo "heaptrack wrote no profile" >&2; exit 1; }
    heaptrack_print -f "$profile" --print-peaks 0 --print-allocators 0 --print-temporary 0 --print-leaks 0 \
        --print-flamegraph "$work/stacks-$1.txt" --flamegraph-cost-type leaked > /dev/null 2>&1
}

if [ "${QUORVIN_MEMORY_HEAP:-0}" = 1 ]; then
    command -v heaptrack > /dev/null || { echo "heaptrack is not installed" >&2; exit 1; }
    n=${sizes[-1]}
    atoms=$(grep -m1 . "$work/grid-$n.xyz")
    heap_stacks empty ""
    heap_stacks "grid-$n" "$work/grid-$n.xyz"
    # Each stack goes to the first group that one of its frames names (the order matters: the
    # driver's allocations are made inside our calls); the figures are the growth over the
    # empty start.
    python3 - "$work/stacks-empty.txt" "$work/stacks-grid-$n.txt" "$atoms" <<'PY'
import re, sys
atoms = int(sys.argv[3])
groups = [
    ("frame data: visible lists (GPU)", r"RenderView::syncBuffers.*SurfaceBuffer::create"),
    ("frame data: instance arrays (GPU)", r"GpuArrayBuffer<>::create|GpuBuffer::uploadData"),
    ("frame data: instance arrays (CPU)", r"gatherInParallel|RecordSink|FrameDataTask"),
    ("render targets and transparency store", r"RenderTarget::create|AlphaBuffer::create|createSwapchain"),
    ("other GPU objects", r"vmaCreate|vkCreate|lvp_|llvmpipe|libvulkan"),
    ("undo snapshots", r"UndoHistory|SnapshotSink"),
    ("bonds", r"Bond"),
    ("model (atoms, lists, molecules, import)", r"importFile|runPostImportSteps|Structure|EntityLists|entt::"),
    ("GUI (windows, lists, fonts)", r"ImGui|Tolmerand::UI::|ImFont|FreeType|FT_"),
]
def split(path):
    totals = {}
    for line in open(path):
        stack, _, value = line.rstrip("\n").rpartition(" ")
        if value.isdigit():
            name = next((label for label, pattern in groups if re.search(pattern, stack)), "other (Qt, libraries, start-up)")
            totals[name] = totals.get(name, 0) + int(value)
    return totals
empty, full = split(sys.argv[1]), split(sys.argv[2])
growth = {name: full.get(name, 0) - empty.get(name, 0) for name in set(empty) | set(full)}
print(f"heap after the first frames under heaptrack, growth over the empty start ({atoms} atoms):")
for name, value in sorted(growth.items(), key=lambda kv: -kv[1]):
    print(f"  {name}: {value / 1e6:.0f} MB, {value / atoms:.0f} B per atom")
print(f"  total: {sum(growth.values()) / 1e6:.0f} MB, {sum(growth.values()) / atoms:.0f} B per atom")
PY
fi
