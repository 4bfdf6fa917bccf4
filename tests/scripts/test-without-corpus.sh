#!/usr/bin/env bash
# The test command in a clone with no ../shared beside it: it runs every test
# but those labelled corpus and says so in one line, or fails under CI, which
# always has the corpus. The clone's cmake, ctest, fuzzer and the fuzzer's
# seed maker are stand-ins that note how they were called, so the command
# takes a second instead of a build.
# That the tests it keeps need no corpus shows in every run, which points them
# at a missing one; here the test programs also list their tests without it,
# as the build does.
# Usage: test-without-corpus.sh <source folder> <GoogleTest program>...
set -euo pipefail
source_folder=$1
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus=$work/shared/corpus
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Only the scripts look beside the checkout, so they make the clone.
mkdir -p "$work/clone/build/fuzz/bin" "$work/tools"
cp -r "$source_folder/scripts" "$work/clone/"
stand_in() {
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$(basename "$1")" "$work" >"$1"
    chmod +x "$1"
}
for tool in cmake ctest apt-get; do
    stand_in "$work/tools/$tool"
done
stand_in "$work/clone/build/fuzz/bin/engine_fuzzer"
stand_in "$work/clone/build/fuzz/bin/engine_fuzz_seed"

# run_case <name> <CI> <expected status> <expected output> <expected ctest call>
# <expected fuzzer seeds: yes/no/not run>
run_case() {
    local name=$1 ci=$2 status=$3 output=$4 ctest_call=$5 seeds=$6
    local got_output got_status=0
    : >"$work/calls"
    got_output=$(cd "$work" && CI=$ci PATH="$work/tools:$PATH" bash clone/scripts/test.sh 2>&1) || got_status=$?
    [ "$got_status" = "$status" ] || fail "$name: exit status $got_status, expected $status"
    [ "$got_output" = "$output" ] || fail "$name: printed"$'\n'"$got_output"$'\n'"expected"$'\n'"$output"
    local got_ctest
    got_ctest=$(grep '^ctest ' "$work/calls" || true)
    [ "$got_ctest" = "$ctest_call" ] || fail "$name: ctest called as '$got_ctest', expected '$ctest_call'"
    local fuzzer
    fuzzer=$(grep '^engine_fuzzer ' "$work/calls" || true)
    case $seeds in
        yes) [[ $fuzzer == *-seed_inputs=@* ]] || fail "$name: the fuzzer got no seeds: $fuzzer" ;;
        no) [[ -n $fuzzer && $fuzzer != *-seed_inputs* ]] || fail "$name: the fuzzer was called as '$fuzzer'" ;;
        "not run") [ -z "$fuzzer" ] || fail "$name: the fuzzer ran: $fuzzer" ;;
    esac
}

# The calls that run the tests of the Linux build and of the Windows build,
# each with the options given.
ctest_calls() {
    local build
    for build in test windows-test; do
        echo "ctest --test-dir $work/clone/build/$build --output-on-failure -j$(nproc)$1"
    done
}
run_case "no corpus" "" 0 \
    "Fuzzing the engine for 60 seconds
Skipped the tests that read real tables (label corpus): there is no $corpus." \
    "$(ctest_calls " --label-exclude corpus")" no
run_case "no corpus under CI" true 1 \
    "No real-table corpus at $corpus, which CI always has: failing." \
    "" "not run"
mkdir -p "$corpus"
touch "$corpus/TABLE.DB"
run_case "corpus beside the clone under CI" true 0 \
    "Fuzzing the engine for 60 seconds" \
    "$(ctest_calls "")" yes

# The build lists each program's tests; without a corpus that must still work.
for program in "$@"; do
    ORDWELL_CORPUS_DIR=$work/no-corpus "$program" --gtest_list_tests >/dev/null ||
        fail "$(basename "$program") cannot list its tests without a corpus"
done

[ "$failures" -eq 0 ]
