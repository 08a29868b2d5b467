#!/bin/sh
# Starts Quorvin from its program directory, wherever that was installed.
here="$(dirname "$(readlink -f "$0")")"
exec "$here/quorvin" "$@"
