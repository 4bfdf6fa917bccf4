#!/usr/bin/env bash
# Installs what is missing, builds Ordwell with its tests and runs every test
# (without the real-table corpus beside the checkout, every test but those that
# read it): on Linux, and the core and ordwell-cli.exe cross-built for Windows
# under Wine, where ordwell-cli.exe is compared with the Linux ordwell-cli
# built first.
source "$(dirname "$0")/lib.sh"
require_corpus_in_ci
ensure_packages "${ORDWELL_BUILD_PACKAGES[@]}" "${ORDWELL_TEST_PACKAGES[@]}" \
    "${ORDWELL_WINDOWS_PACKAGES[@]}" "${ORDWELL_WINE_PACKAGES[@]}"
configure_and_build "$ORDWELL_ROOT/build/test" RelWithDebInfo
# The engine reads other people's damaged files: a minute of fuzzing on top.
fuzz_engine 60
configure_and_build_windows "$ORDWELL_ROOT/build/windows-test" RelWithDebInfo
export QT_QPA_PLATFORM=offscreen
# The Windows build's test programs run under Wine, in a Wine prefix made anew
# in its build folder first (its CTest test wine_prefix).
run_tests "$ORDWELL_ROOT/build/test" "$ORDWELL_ROOT/build/windows-test"
