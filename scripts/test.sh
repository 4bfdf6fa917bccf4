#!/usr/bin/env bash
# Installs what is missing, builds Ordwell with its tests and runs every test.
source "$(dirname "$0")/lib.sh"
ensure_packages "${ORDWELL_BUILD_PACKAGES[@]}" "${ORDWELL_TEST_PACKAGES[@]}"
configure_and_build "$ORDWELL_ROOT/build/test" RelWithDebInfo
# The engine reads other people's damaged files: a minute of fuzzing on top.
fuzz_engine 60
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$ORDWELL_ROOT/build/test" --output-on-failure -j"$(nproc)"
