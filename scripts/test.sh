#!/usr/bin/env bash
# Installs what is missing, builds Ordwell with its tests and runs every test
# (without the real-table corpus beside the checkout, every test but those that
# read it).
source "$(dirname "$0")/lib.sh"
require_corpus_in_ci
ensure_packages "${ORDWELL_BUILD_PACKAGES[@]}" "${ORDWELL_TEST_PACKAGES[@]}"
configure_and_build "$ORDWELL_ROOT/build/test" RelWithDebInfo
# The engine reads other people's damaged files: a minute of fuzzing on top.
fuzz_engine 60
export QT_QPA_PLATFORM=offscreen
run_tests "$ORDWELL_ROOT/build/test"
