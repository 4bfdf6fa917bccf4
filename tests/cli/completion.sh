#!/usr/bin/env bash
# Completes command lines as bash does at a Tab and compares what it offers;
# then checks that the options offered are those that --help lists.
# Usage: completion.sh <completion file> <built ordwell-cli>
set -uo pipefail
completion=$1 program=$2
source /usr/share/bash-completion/bash_completion
source "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data" "$work/data/sub"
touch "$work/data/Clientes.DB" "$work/data/notes.txt" "$work/data/pw.txt"
cd "$work/data" || exit 1

failures=0
# What one Tab at the end of the line offers, sorted, on one line.
offered() {
    local line=$1
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _ordwell_cli ordwell-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}

# line | what it offers
cases=(
    'ordwell-cli |check repair'
    'ordwell-cli re|repair'
    'ordwell-cli -r |check repair'
    'ordwell-cli --format json |check repair'
    'ordwell-cli check --format |json text tsv'
    'ordwell-cli check --format=|json text tsv'
    'ordwell-cli check --pro|--problems-only'
    'ordwell-cli repair |Clientes.DB sub'
    'ordwell-cli repair --log |Clientes.DB notes.txt pw.txt sub'
    'ordwell-cli repair --password-file p|pw.txt'
)
for case in "${cases[@]}"; do
    line=${case%%|*} expected=${case#*|}
    got=$(offered "$line")
    [ "$got" = "$expected" ] || { echo "FAIL: '$line' offers '$got', not '$expected'"; failures=$((failures + 1)); }
done

listed=$("$program" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u | paste -sd' ')
completed=$(offered 'ordwell-cli check --' )
[ "$completed" = "$listed" ] || { echo "FAIL: completion offers '$completed', --help lists '$listed'"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ]
