# Shared by the run and test commands. Sourced, not run.
set -euo pipefail

ORDWELL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building the program needs, and what the tests need on top of it.
ORDWELL_BUILD_PACKAGES=(cmake make g++ qt6-base-dev libgl-dev fonts-wine)
ORDWELL_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev xvfb xauth xdotool imagemagick
                       clang libclang-rt-14-dev pxlib-dev nlohmann-json3-dev bindfs groff-base)
# What the benchmarks need on top of the build; the tests do not.
ORDWELL_BENCH_PACKAGES=(libbenchmark-dev)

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
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$ORDWELL_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    fi
    cmake --build "$dir" -j"$(nproc)" -- --no-print-directory >/dev/null
}

# fuzz_engine <seconds> [libFuzzer options...]: builds the engine's fuzz target
# with clang in build/fuzz and runs it, seeded with the corpus tables, for that
# long. Fails on any crash, hang, leak or undefined behaviour; the input that
# caused it is left in build/fuzz/crashes/.
fuzz_engine() {
    local seconds=$1
    shift
    local dir="$ORDWELL_ROOT/build/fuzz"
    local corpus="$ORDWELL_ROOT/../shared/corpus"
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        CC=clang CXX=clang++ cmake -S "$ORDWELL_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DORDWELL_GUI=OFF -DORDWELL_TESTS=OFF -DORDWELL_FUZZ=ON >/dev/null
    fi
    cmake --build "$dir" --target engine_fuzzer -j"$(nproc)" -- --no-print-directory >/dev/null
    mkdir -p "$dir/found" "$dir/crashes"
    find "$corpus" -iname '*.db' -type f | paste -sd, - >"$dir/seeds.txt"
    echo "Fuzzing the engine for $seconds seconds"
    if ! "$dir/bin/engine_fuzzer" -max_total_time="$seconds" -timeout=10 -detect_leaks=1 -max_len=65536 \
            -seed_inputs=@"$dir/seeds.txt" -artifact_prefix="$dir/crashes/" "$@" "$dir/found" \
            >"$dir/last-run.log" 2>&1; then
        tail -n 60 "$dir/last-run.log"
        return 1
    fi
}
