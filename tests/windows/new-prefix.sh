#!/usr/bin/env bash
# new-prefix.sh <wine64> <prefix folder>: makes a fresh Wine prefix there,
# with nothing left from earlier runs, waits until Wine has written it, and
# starts the server and the system services that the tests share.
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
# One server for the whole run, until wine_server_stop: a test program that
# starts just as an idle server goes away fails with a reset connection.
"$(dirname "$wine64")/wineserver" -p </dev/null >/dev/null 2>&1
# Starts the services here, with no descriptor of a test's output: they live as
# long as the server, and CTest waits for every holder of a test's output.
"$wine64" wineboot </dev/null >/dev/null 2>&1
