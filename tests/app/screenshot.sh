#!/usr/bin/env bash
# Starts the real program on a private X server and saves a picture of its window
# for review.  Usage: screenshot.sh <ordwell executable> <output .png>
set -euo pipefail

program=$1
output=$2
work=$(mktemp -d)
server=
app=

stop() {
    local pid
    for pid in $app $server; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop EXIT

# The server picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

QT_QPA_PLATFORM=xcb "$program" 2>"$work/ordwell.log" &
app=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ordwell$' | head -n1) || {
    echo "The Ordwell window did not appear"; cat "$work/ordwell.log"; exit 1; }
sleep 1  # let the first paint finish
import -window "$window" "$output"
echo "Saved $output"
