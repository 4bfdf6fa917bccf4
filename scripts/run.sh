#!/usr/bin/env bash
# Installs what is missing, builds Ordwell in Release and starts it.
source "$(dirname "$0")/lib.sh"
ensure_packages "${ORDWELL_BUILD_PACKAGES[@]}"
configure_and_build "$ORDWELL_ROOT/build/release" Release -DORDWELL_TESTS=OFF
exec "$ORDWELL_ROOT/build/release/bin/ordwell"
