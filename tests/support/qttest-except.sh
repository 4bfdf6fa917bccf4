#!/usr/bin/env bash
# Runs every test function of a Qt Test program but the ones named: Qt Test
# can only be told which functions to run.
# Usage: qttest-except.sh <Qt Test program> <function>...
set -euo pipefail
program=$1
shift
listed=$("$program" -functions)
mapfile -t functions < <(sed 's/()$//' <<<"$listed" | grep -vxF -f <(printf '%s\n' "$@"))
# Given no names, Qt Test would run them all.
[ ${#functions[@]} -eq 0 ] && exit 0
exec "$program" "${functions[@]}"
