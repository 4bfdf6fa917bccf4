#!/usr/bin/env bash
# Installs what is missing, builds Ordwell with its tests and runs every test:
# on Linux, then the core cross-built for Windows under Wine.
source "$(dirname "$0")/lib.sh"
ensure_packages "${ORDWELL_BUILD_PACKAGES[@]}" "${ORDWELL_TEST_PACKAGES[@]}" \
    "${ORDWELL_WINDOWS_PACKAGES[@]}" "${ORDWELL_WINE_PACKAGES[@]}"
configure_and_build "$ORDWELL_ROOT/build/test" RelWithDebInfo
# The engine reads other people's damaged files: a minute of fuzzing on top.
fuzz_engine 60
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$ORDWELL_ROOT/build/test" --output-on-failure -j"$(nproc)"
# Each test program of the Windows build runs under Wine, in a Wine prefix
# made anew in the build folder first (CTest's test wine_prefix).
configure_and_build_windows "$ORDWELL_ROOT/build/windows-test" RelWithDebInfo
ctest --test-dir "$ORDWELL_ROOT/build/windows-test" --output-on-failure -j"$(nproc)"
