#!/usr/bin/env bash
# new-prefix.sh <wine64> <prefix folder>: makes a fresh Wine prefix there,
# with nothing left from earlier runs, and waits until Wine has written it.
set -euo pipefail
wine64=$1
prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all
# The tests need neither .NET nor a web browser engine: no offer to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="
"$(dirname "$wine64")/wineserver" -k 2>/dev/null || true
rm -rf "$prefix"
"$wine64" wineboot --init >/dev/null 2>&1
"$(dirname "$wine64")/wineserver" -w
