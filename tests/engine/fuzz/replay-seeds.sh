#!/usr/bin/env bash
# replay-seeds.sh <seed maker> <replay> <ordwell-cli>: makes the fuzz target's
# seeds as a fuzzing run does and runs the target once over each, whole, and
# over each corpus table; then reads the made encrypted table with the command
# line: refused without the password, and with it what the real table it was
# made from holds.
source "$(dirname "$0")/../../../scripts/lib.sh"
maker=$1 replay=$2 cli=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fuzz_seeds "$work/seeds" "$maker"
mapfile -t -d '' inputs < <(find "$ORDWELL_CORPUS" -iname '*.db' -type f -print0; find "$work/seeds" -type f -print0)
"$replay" "${inputs[@]}"

table="$work/seeds/encrypted-large.db"
size=$(stat -c %s "$table")
[ "$size" -gt $((256 * 1024)) ] || { echo "the encrypted seed has $size bytes, no more than 256 KiB"; exit 1; }
without=$("$cli" check --no-index "$table" || true)
[[ "$without" == "$table: needs a password: "* ]] || { echo "without the password: $without"; exit 1; }
printf '%s\n' 123 >"$work/password"
# paradox-reader-net/zakazky.db in the corpus's MANIFEST.tsv: counter, last and highest 3988.
with=$("$cli" check --no-index --password-file "$work/password" "$table")
[ "$with" = "$table: ok (counter 3988, last 3988, highest 3988)
1 table: 1 ok." ] || { echo "with the password: $with"; exit 1; }
