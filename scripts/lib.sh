# Shared by the run and test commands. Sourced, not run.
set -euo pipefail

ORDWELL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Real Paradox tables beside the checkout: the tests labelled corpus read them
# and the fuzzer starts from them.
ORDWELL_CORPUS=$(dirname "$ORDWELL_ROOT")/shared/corpus

# What building the program needs, and what the tests need on top of it.
ORDWELL_BUILD_PACKAGES=(cmake make g++ qt6-base-dev libgl-dev fonts-wine)
ORDWELL_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev xvfb xauth xdotool imagemagick openbox x11-utils
                       dbus-daemon libglib2.0-bin at-spi2-core gir1.2-atspi-2.0 python3-gi qt6ct
                       clang libclang-rt-14-dev pxlib-dev desktop-file-utils appstream groff-base
                       nlohmann-json3-dev bindfs bash-completion)
# What the benchmarks need on top of the build; the tests do not.
ORDWELL_BENCH_PACKAGES=(libbenchmark-dev)
# What building and checking the Debian package needs on top of the build.
ORDWELL_PACKAGE_PACKAGES=(build-essential debhelper lintian)
# What the Windows cross builds (64 and 32 bits) and their zips need, and what
# running the tests under Wine and checking the zips needs on top of it.
ORDWELL_WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix zip)
ORDWELL_WINE_PACKAGES=(wine64 fonts-wine googletest xvfb xauth xdotool imagemagick unzip)

# Every time in the Windows files and zips is the last commit's, so that two
# builds of one commit give the same bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git -C "$ORDWELL_ROOT" rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git -C "$ORDWELL_ROOT" log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
fi

# Installs the Debian packages that are missing; says nothing when none is.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# configure_and_build <build folder> <build type> [cmake options...]
configure_and_build() {
    local dir=$1 type=$2
    shift 2
    # Configured every time, so that a folder configured by an older version
    # of these scripts takes today's options.
    cmake -S "$ORDWELL_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)" -- --no-print-directory >/dev/null
}

# configure_and_build_windows <build folder> <build type> <x86_64|i686> [cmake options...]:
# cross-built for 64-bit or 32-bit Windows, the window on the Win32 API.
configure_and_build_windows() {
    local dir=$1 type=$2 machine=$3
    shift 3
    configure_and_build "$dir" "$type" -DCMAKE_TOOLCHAIN_FILE="$ORDWELL_ROOT/cmake/mingw-w64-$machine.cmake" \
        -DORDWELL_GUI=ON "$@"
}

# fuzz_seeds <folder> <seed maker>: the fuzz target's seeds besides the corpus
# tables themselves. Each corpus table with its primary index, the index after
# the target's marker, so that the index's reader starts from real ones too;
# and, made by the seed maker from a real table, a large encrypted table whose
# chain jumps, alone and with its index.
fuzz_seeds() {
    local folder=$1 maker=$2 table index
    rm -rf "$folder"
    mkdir -p "$folder"
    while IFS= read -r -d '' table; do
        index=$(find "$(dirname "$table")" -maxdepth 1 -type f -iname "$(basename "${table%.*}").px" -print -quit)
        [ -n "$index" ] || continue
        { cat "$table"; printf '\nORDWELL-FUZZ-PX\n'; cat "$index"; } >"$folder/$(echo "$table" | md5sum | cut -c1-16)"
    done < <(find "$ORDWELL_CORPUS" -iname '*.db' -type f -print0)
    "$maker" "$ORDWELL_CORPUS/paradox-reader-net/zakazky.db" "$ORDWELL_CORPUS/paradox-reader-net/zakazky.PX" \
        "$folder/encrypted-large"
}

# fuzz_engine <seconds> [libFuzzer options...]: builds the engine's fuzz target
# with clang in build/fuzz and runs it for that long, seeded with the corpus
# tables where there is a corpus. No seed is cut: the longest input is as long
# as the longest seed, and at least 1 MiB, past the 256 KiB up to which a
# table is read whole. Fails on any crash, hang, leak or undefined behaviour;
# the input that caused it is left in build/fuzz/crashes/.
fuzz_engine() {
    local seconds=$1
    shift
    local dir="$ORDWELL_ROOT/build/fuzz"
    # Configured every time: a build folder from before a target was added
    # knows no rule for it until CMake has run again.
    CC=clang CXX=clang++ cmake -S "$ORDWELL_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DORDWELL_GUI=OFF -DORDWELL_TESTS=OFF -DORDWELL_FUZZ=ON >/dev/null
    cmake --build "$dir" --target engine_fuzzer engine_fuzz_seed -j"$(nproc)" -- --no-print-directory >/dev/null
    mkdir -p "$dir/found" "$dir/crashes"
    local seeds=() longest=$((1024 * 1024)) size seed
    if [ -d "$ORDWELL_CORPUS" ]; then
        fuzz_seeds "$dir/seeds" "$dir/bin/engine_fuzz_seed"
        { find "$ORDWELL_CORPUS" -iname '*.db' -type f; find "$dir/seeds" -type f; } >"$dir/seeds.list"
        while IFS= read -r seed; do
            size=$(stat -c %s "$seed")
            [ "$size" -le "$longest" ] || longest=$size
        done <"$dir/seeds.list"
        paste -sd, - <"$dir/seeds.list" >"$dir/seeds.txt"
        seeds=(-seed_inputs=@"$dir/seeds.txt")
    fi
    echo "Fuzzing the engine for $seconds seconds"
    if ! "$dir/bin/engine_fuzzer" -max_total_time="$seconds" -timeout=10 -detect_leaks=1 -max_len="$longest" \
            "${seeds[@]}" -artifact_prefix="$dir/crashes/" "$@" "$dir/found" \
            >"$dir/last-run.log" 2>&1; then
        tail -n 60 "$dir/last-run.log"
        return 1
    fi
}

# Fails under CI when the corpus is missing: CI always has it. Elsewhere its
# absence only leaves out the tests that read it (run_tests says so).
require_corpus_in_ci() {
    if [ "${CI:-}" = true ] && [ ! -d "$ORDWELL_CORPUS" ]; then
        echo "No real-table corpus at $ORDWELL_CORPUS, which CI always has: failing." >&2
        return 1
    fi
}

# run_tests <build folder>...: runs every test of each; without the corpus
# every test but those labelled corpus, and then says so in one line.
run_tests() {
    local status=0 dir
    local options=(--output-on-failure -j"$(nproc)")
    [ -d "$ORDWELL_CORPUS" ] || options+=(--label-exclude corpus)
    for dir in "$@"; do
        ctest --test-dir "$dir" "${options[@]}" || status=$?
    done
    [ -d "$ORDWELL_CORPUS" ] ||
        echo "Skipped the tests that read real tables (label corpus): there is no $ORDWELL_CORPUS."
    return $status
}
