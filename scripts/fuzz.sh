#!/usr/bin/env bash
# Fuzzes the engine for the given number of seconds (600 unless told); any
# further arguments go to libFuzzer, for example -jobs=4 -workers=4.
source "$(dirname "$0")/lib.sh"
ensure_packages cmake make clang libclang-rt-14-dev
fuzz_engine "${1:-600}" "${@:2}"
