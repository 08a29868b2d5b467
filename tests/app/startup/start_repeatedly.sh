#!/bin/bash
# Starts the program many times, each on a fresh X server, and reports every start that did
# not bring up its window (a crash or an abort during set-up). Not part of the suite: a rare
# fault at start needs hundreds of starts.
#   start_repeatedly.sh PROGRAM COUNT [PARALLEL] [FILE...]
set -u
program=$1; count=$2; parallel=${3:-4}; shift 3 || shift $#
files=("$@")
out=$(mktemp -d /tmp/start-repeatedly.XXXXXX)
export VK_ICD_FILENAMES=${VK_ICD_FILENAMES:-/usr/share/vulkan/icd.d/lvp_icd.x86_64.json}
export QT_QPA_PLATFORM=xcb

one() {
    local i=$1 dir=$out/run$1
    mkdir -p "$dir/home"
    exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null & echo "pid $!")
    local xpid display
    read -r _ xpid <&3
    read -r display <&3
    (
        export DISPLAY=:$display HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_DATA_HOME=$dir/home/.local/share \
               XDG_CACHE_HOME=$dir/home/.cache
        ulimit -c unlimited
        cd "$dir" || exit 1
        "$program" "${files[@]}" >"$dir/out.txt" 2>&1 &
        local pid=$!
        for _ in $(seq 1 600); do
            if ! kill -0 "$pid" 2>/dev/null; then
                wait "$pid"; echo "run $i: ended before its window, status $?" >>"$out/failures.txt"
                kill "$xpid" 2>/dev/null; exit 0
            fi
            if xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; then break; fi
            sleep 0.1
        done
        sleep 0.5
        kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
        rm -rf "$dir/home"
    )
    kill "$xpid" 2>/dev/null
}

for i in $(seq 1 "$count"); do
    one "$i" &
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 0.2; done
done
wait
if [ -s "$out/failures.txt" ]; then cat "$out/failures.txt"; echo "details in $out"; exit 1; fi
echo "$count starts, every one brought up its window"; rm -rf "$out"
