#!/usr/bin/env bash
# Installs what is missing, builds the Debian package and its debug symbols
# into build/package/ and checks them with lintian, which must find no error.
source "$(dirname "$0")/lib.sh"
ensure_packages "${ORDWELL_BUILD_PACKAGES[@]}" "${ORDWELL_PACKAGE_PACKAGES[@]}"

out=$ORDWELL_ROOT/build/package
# dpkg-buildpackage writes beside the source folder and into it, so it works
# on a copy inside build/package/ and leaves the checkout as it was.
source_copy=$out/ordwell
rm -rf "$out"
mkdir -p "$source_copy"
tar -C "$ORDWELL_ROOT" --exclude=./build --exclude=./.git --exclude=./Testing -cf - . | tar -C "$source_copy" -xf -
if ! (cd "$source_copy" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1; then
    tail -n 40 "$out/build.log"
    exit 1
fi
ls "$out"/*.deb
lintian --fail-on error "$out"/*.changes
