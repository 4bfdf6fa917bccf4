#!/usr/bin/env bash
# Installs what is missing, cross-builds Ordwell's core and ordwell-cli.exe for
# 64-bit Windows in Release and packs build/windows/ordwell-<version>-win64.zip.
source "$(dirname "$0")/lib.sh"
ensure_packages "${ORDWELL_WINDOWS_PACKAGES[@]}"
dir="$ORDWELL_ROOT/build/windows"
configure_and_build_windows "$dir" Release -DORDWELL_TESTS=OFF
cmake --build "$dir" --target windows_zip -- --no-print-directory >/dev/null
ls "$dir"/ordwell-*-win64.zip
