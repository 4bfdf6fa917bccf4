# Shared by the run and test commands. Sourced, not run.
set -euo pipefail

ORDWELL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building the program needs, and what the tests need on top of it.
ORDWELL_BUILD_PACKAGES=(cmake make g++ qt6-base-dev libgl-dev fonts-wine)
ORDWELL_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev xvfb xauth xdotool imagemagick
                       clang libclang-rt-14-dev pxlib-dev)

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
