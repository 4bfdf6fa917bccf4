#!/usr/bin/env bash
# same-as-linux.sh <wine64> <ordwell-cli.exe> <Linux ordwell-cli> <broken tables folder>:
# runs each command line below through ordwell-cli.exe under Wine and through
# the Linux ordwell-cli, each over its own copy of the tables, and fails unless
# both write the same bytes to standard output and standard error, exit with
# the same status and leave the same bytes in every file.
set -euo pipefail
wine64=$1
windows_cli=$2
linux_cli=$3
corpus=$4

# Both run from the folder that holds their copy and name it alike, with '/',
# which Windows takes too; the reports join found names with the separator of
# the path given. The names are not ASCII, so that the arguments travel as
# UTF-8 both ways.
tables=./Tabulky-ČŘ€
passwords=hesla-ř.txt
# Wine takes the bytes of the arguments in the locale's encoding.
export LC_ALL=C.UTF-8

# Each with the status the Linux program is known to give, so that the two
# cannot agree by both failing: the tables need repair, all can be repaired
# (two keyed ones came without their index, a problem left either way), a
# path that is not there stops the run before it starts, and so does a log
# that would be a table or another file. Of the indexes, one is made out of
# step and one is taken away, so that a rebuild writes a new index over an
# old one and one where there was none: the same bytes on both systems.
runs=(
    "4 check --format text -r --password-file $passwords $tables"
    "4 check --format json -r --password-file $passwords $tables"
    "4 check --format tsv -r --password-file $passwords $tables"
    "5 repair --format text -r --password-file $passwords $tables"
    "5 repair --format json -r --password-file $passwords $tables"
    "5 repair --format tsv -r --password-file $passwords $tables"
    "4 check -r --exclude Daterate* --exclude */relatorio.db --password-file $passwords $tables"
    "8 check $tables/nothing-here $tables"
    "4 check --problems-only -r --password-file $passwords $tables"
    "4 check --format json -r --password-file $passwords -"
    "4 check --format json -r --password-file $passwords -0 -"
    "5 repair -r --password-file $passwords --log changes.log $tables"
    "16 repair -r --log $tables/changes.db $tables"
    "16 repair -r --log paths.txt $tables"
    "4 check -r --password-file long-$passwords $tables"
    "5 repair --rebuild-index --format json -r --password-file $passwords $tables"
    "5 repair --rebuild-index -r --password-file $passwords --log changes.log $tables"
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A fresh copy of the tables, writable as a user's own, with the password
# file of the encrypted one beside it.
fresh_copy() {
    rm -rf "$1"
    mkdir -p "$1"
    cp -r "$corpus" "$1/$tables"
    chmod -R u+w "$1"
    # The count of the root's first entry one higher.
    printf '\x1b' | dd of="$1/$tables/zakazky_counter-last-minus-1/zakazky.PX" bs=1 seek=2061 conv=notrunc status=none
    rm "$1/$tables/Daterate_counter-0/Daterate.PX"
    printf '123\n' >"$1/$passwords"
    # A line no password can be, before the right one.
    { printf '%0300d\n' 0; printf '123\n'; } >"$1/long-$passwords"
    # What - reads: the tables' folder and a table in it, one a line, then
    # NUL-separated for -0.
    printf '%s\r\n%s\n' "$tables" "$tables/$(ls "$corpus" | head -n1)" >"$1/paths.txt"
    printf '%s\0' "$tables" >"$1/paths0.txt"
}

# The change log without what differs between two runs (time, user, host and
# the file's identity).
logged_changes() {
    [ -f "$1" ] || return 0
    sed -E 's/"time":"[^"]*","user":"[^"]*","host":"[^"]*",//; s/"volume":[0-9]+,"file":[0-9]+,//' "$1"
}

# run <side> <command...>: in that side's folder, keeping its output and status.
run() {
    local side=$1
    shift
    local status=0
    local paths=paths.txt
    [[ " $* " == *" -0 "* ]] && paths=paths0.txt
    (cd "$scratch/$side" && "$@" <"$paths" >"../$side.out" 2>"../$side.err") || status=$?
    echo "$status" >"$scratch/$side.status"
}

failed=0
for line in "${runs[@]}"; do
    read -ra arguments <<<"$line"
    expected=${arguments[0]}
    arguments=("${arguments[@]:1}")
    fresh_copy "$scratch/linux"
    fresh_copy "$scratch/windows"
    run linux "$linux_cli" "${arguments[@]}"
    run windows "$wine64" "$windows_cli" "${arguments[@]}"
    if [ "$(cat "$scratch/linux.status")" != "$expected" ]; then
        echo "ordwell-cli ${arguments[*]}: the Linux program exited with $(cat "$scratch/linux.status"), not $expected"
        failed=1
    fi
    for part in status out err; do
        if ! cmp -s "$scratch/linux.$part" "$scratch/windows.$part"; then
            echo "ordwell-cli ${arguments[*]}: the $part differs (Linux, then Windows):"
            diff -u --label linux --label windows "$scratch/linux.$part" "$scratch/windows.$part" | head -40 || true
            failed=1
        fi
    done
    if [[ " ${arguments[*]} " == *" --log changes.log "* && ! -s $scratch/linux/changes.log ]]; then
        echo "ordwell-cli ${arguments[*]}: the Linux program logged no change"
        failed=1
    fi
    if ! diff <(logged_changes "$scratch/linux/changes.log") <(logged_changes "$scratch/windows/changes.log") \
        >"$scratch/log.diff"; then
        echo "ordwell-cli ${arguments[*]}: the change logs differ (Linux, then Windows):"
        head -20 "$scratch/log.diff"
        failed=1
    fi
    if ! diff -r --no-dereference -x changes.log "$scratch/linux" "$scratch/windows" >"$scratch/files.diff"; then
        echo "ordwell-cli ${arguments[*]}: the files differ afterwards:"
        head -20 "$scratch/files.diff"
        failed=1
    fi
done
exit $failed
