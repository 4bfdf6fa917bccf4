#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release and runs them: the
# scan against the least I/O its job needs, then a short table of the ratios
# and the peak memory. Arguments go to Google Benchmark, for example
# --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
source "$(dirname "$0")/lib.sh"
ensure_packages "${ORDWELL_BUILD_PACKAGES[@]}" "${ORDWELL_BENCH_PACKAGES[@]}"
configure_and_build "$ORDWELL_ROOT/build/bench" Release -DORDWELL_TESTS=OFF -DORDWELL_GUI=OFF -DORDWELL_BENCH=ON
"$ORDWELL_ROOT/build/bench/bin/ordwell_bench" "$@"
