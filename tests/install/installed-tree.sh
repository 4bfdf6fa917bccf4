#!/usr/bin/env bash
# Installs the build into a scratch folder and checks what was installed: each
# program with its manual page, the engine where the programs look for it, the
# menu entry, the catalogue entry and the icons through the desktop's own
# validators, and the licence. Programs with a command line are started with
# --version.
# Usage: installed-tree.sh <build folder> <version> <bin dir> <data dir> <man dir>
#        <doc dir> <program>... -- <program answering --version>...
set -euo pipefail
build=$1 version=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bindir=$work$1 datadir=$work$2 mandir=$work$3 docdir=$work$4
shift 4
programs=()
while [ "$1" != -- ]; do
    programs+=("$1")
    shift
done
shift
version_programs=("$@")

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

DESTDIR=$work cmake --install "$build" >/dev/null

for program in "${programs[@]}"; do
    [ -x "$bindir/$program" ] || fail "$program is not installed in $bindir"
    page=$mandir/man1/$program.1
    if [ ! -f "$page" ]; then
        fail "$program has no manual page $page"
    elif warnings=$(groff -man -ww -z "$page" 2>&1) && [ -n "$warnings" ]; then
        fail "manual page $program.1: $warnings"
    fi
done

# The programs load the engine from lib/ordwell beside their own folder.
engine=$bindir/../lib/ordwell/libordwell-engine.so
if [ ! -f "$engine" ]; then
    fail "no engine at $engine"
elif ! nm -D --defined-only "$engine" | grep -qw OrdwellEngineEntry; then
    fail "the engine at $engine does not export its entry"
fi

desktop-file-validate "$datadir/applications/ordwell.desktop" || fail "desktop-file-validate refused ordwell.desktop"
metainfo=$datadir/metainfo/com.example.ordwell.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null ||
    fail "appstreamcli refused the metainfo: $(appstreamcli validate --no-net --pedantic "$metainfo")"
newest=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" || true)
[ "$newest" = "<release version=\"$version\"" ] || fail "the newest release in the metainfo is not $version: $newest"

icons=$datadir/icons/hicolor
[ -f "$icons/scalable/apps/ordwell.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
    icon=$icons/${size}x$size/apps/ordwell.png
    got=$(identify -format '%m %wx%h' "$icon" 2>&1) || true
    [ "$got" = "PNG ${size}x$size" ] || fail "$icon: $got"
done

[ -f "$docdir/LICENSE" ] || fail "no licence in $docdir"

# Every manual page carries the version and the date of the newest release.
released=$(grep -m1 -o '<release version="[^"]*" date="[^"]*"' "$metainfo" | sed 's/.*date="\([^"]*\)"/\1/' || true)
for program in "${programs[@]}"; do
    heading=$(head -n1 "$mandir/man1/$program.1")
    [[ $heading == *" $released \"Ordwell $version\" "* ]] ||
        fail "$program.1 does not carry the date $released and version $version: $heading"
done

for program in "${version_programs[@]}"; do
    if ! output=$("$bindir/$program" --version 2>&1); then
        fail "installed $program --version failed: $output"
    elif [[ $output != *"$version"* ]]; then
        fail "installed $program --version does not say $version: $output"
    fi
done

# The command line reaches the engine where it was installed: a file of zeros
# is refused by the engine itself (exit 4), not for want of an engine (exit 8).
if [[ " ${programs[*]} " == *" ordwell-cli "* ]]; then
    head -c 2048 /dev/zero >"$work/zeros.db"
    status=0
    output=$("$bindir/ordwell-cli" check --quiet "$work/zeros.db" 2>&1) || status=$?
    [ "$status" = 4 ] || fail "installed ordwell-cli did not reach its engine (exit $status): $output"
fi

if [[ " ${programs[*]} " == *" ordwell-cli "* ]]; then
    completion=$datadir/bash-completion/completions/ordwell-cli
    [ -f "$completion" ] || fail "no bash completion at $completion"
fi

[ "$failures" -eq 0 ]
