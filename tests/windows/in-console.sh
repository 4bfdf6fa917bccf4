#!/usr/bin/env bash
# in-console.sh <wine64> <program> [arguments...]: runs a Windows program under
# Wine with a console. Wine gives a program one only when its standard input
# is a terminal, so script(1) runs it on a pseudo-terminal of its own. What the
# program writes goes to a file, shown when it has ended, free of what the
# console draws on the terminal; its exit status is the script's.
set -euo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
script --quiet --return --command "$(printf '%q ' "$@") >$(printf '%q' "$log") 2>&1" /dev/null \
    </dev/null >/dev/null || status=$?
cat "$log"
exit "$status"
