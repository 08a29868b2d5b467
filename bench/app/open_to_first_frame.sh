#!/bin/bash
# Opening a 10,000-atom CIF from the command line to the first frame that shows its atoms.
#
#   bench/app/open_to_first_frame.sh [build-dir] [runs]
#
# Writes a P1 CIF of 10,000 carbon atoms (a 1.5 Å grid, one finite fragment inside a 40 Å cell),
# starts build/bin/quorvin on it (software GPU, under xvfb-run when there is no display, in a
# temporary HOME) and reads two lines of its log: the import's own time ("Opened file … s") and
# the first image with the structure's atoms ("First image of … shown … s after start"). The
# program is then asked to close. Each run is a fresh process; the first run also fills the
# driver's shader cache.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-3}
program="$build/bin/quorvin"
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$build" "$runs"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/grid_cif.py" "$work/atoms10k.cif" --name grid10k --side 22 --step 1.5 --cell 40 --atoms 10000 --operators

for run in $(seq 1 "$runs"); do
    home="$work/home-$run"
    mkdir -p "$home"
    log="$home/.config/Quorvin/Logs/Quorvin.log"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$work/cache" \
        VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json QT_QPA_PLATFORM=xcb \
        "$program" --software-GPU "$work/atoms10k.cif" > "$work/run-$run.out" 2>&1 &
    pid=$!
    waited=0
    until grep -s -q 'First image of' "$log"; do
        sleep 0.2; waited=$((waited + 1))
        if [ $waited -gt 1500 ]; then echo "run $run: no image after 300 s" >&2; kill -9 $pid; exit 1; fi
    done
    opened=$(grep -s -o "Opened file[^']*'[^']*'.*" "$log" | grep -o '[0-9.]* s$' | head -1)
    shown=$(grep -s -o 'shown [0-9.]* s after start ([0-9]* atoms)' "$log" | head -1)
    echo "run $run: import ${opened:-?}; first image with atoms $shown"
    kill -TERM $pid 2> /dev/null || true
    wait $pid 2> /dev/null || true
done
