#!/bin/sh
# Runs a test program on an X server of its own, so that window tests run side by side without
# one grabbing, photographing or walking another's windows: usage own-display.sh PROGRAM ARGS...
# Xvfb picks a free display number itself (-displayfd), so processes started at the same moment
# never race for one. Listing the tests needs no display; without Xvfb the program runs on
# whatever $DISPLAY names (the window tests then skip or share it).
set -u
screen="1280x1024x24"   # the screen of scripts/test's xvfb-run

case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;
esac
command -v Xvfb > /dev/null 2>&1 || exec "$@"

dir=$(mktemp -d "${TMPDIR:-/tmp}/own-display-XXXXXX") || exit 2
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3> "$dir/display" 2> "$dir/server.log" &
server=$!
stop() {
    # A TERM that reaches the server while it still starts up is lost (it clears what it was
    # asked when it begins serving clients), and the wait would last for ever: send it again
    # until the server has ended, and kill it after 5 s.
    tries=0
    while kill "$server" 2> /dev/null; do
        state=$(sed 's/.*) //' "/proc/$server/stat" 2> /dev/null | cut -c1)
        if [ -z "$state" ] || [ "$state" = Z ]; then
            break
        fi
        tries=$((tries + 1))
        if [ "$tries" -gt 50 ]; then
            kill -9 "$server" 2> /dev/null
            break
        fi
        sleep 0.1
    done
    wait "$server" 2> /dev/null
    rm -rf "$dir"
}
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM

# The number is written once the server listens; a loaded machine may take seconds.
tries=0
until grep -q '^[0-9][0-9]*$' "$dir/display" 2> /dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ] || ! kill -0 "$server" 2> /dev/null; then
        echo "own-display.sh: Xvfb did not start:" >&2
        cat "$dir/server.log" >&2
        stop
        exit 2
    fi
    sleep 0.1
done
DISPLAY=":$(cat "$dir/display")"
export DISPLAY

"$@"
status=$?
stop
exit "$status"
