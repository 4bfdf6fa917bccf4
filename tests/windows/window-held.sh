#!/usr/bin/env bash
# window-held.sh <wine64> <prefix> <ordwell.exe> <broken tables folder> <holder.exe>:
# a stale table that another Windows program holds open sharing nothing: the
# command stops at it with the error box, captioned "Ordwell" and owned by
# the application window while the main window is disabled; nothing is
# written; once the box is dismissed the window is active and usable again.
source "$(dirname "$0")/window-session.sh"
broken=$4
holder=$5

start_wine_session
install_program ordwell-held
original="$broken/zakazky_counter-0/zakazky.db"
table="$folder/zakazky.db"
cp "$original" "$table"
chmod u+w "$table"

# The holder holds the table until its input ends, and says y once it does.
mkfifo "$work/hold" "$work/held"
sleep 1000 >"$work/hold" &
holder_input=$!
"$wine64" "$holder" write-lock "$windows_folder\\zakazky.db" <"$work/hold" >"$work/held" 2>/dev/null &
holding=$!
helpers="$helpers $holder_input $holding"
read -r -n1 answer <"$work/held" || true
expect "the holder's answer" "${answer:-}" y

start_ordwell
choose_program_folder
box=$(probe wait '#32770' Ordwell 20) || fail "no error box for the held table"
facts=$(probe window "$box")
expect "the box's owner" "$(sed -n 's/^owner=//p' <<<"$facts")" "$application"
expect "the main window while the box is open" "$(probe_value enabled window "$window")" 0
message=$(probe children "$box" | awk -F'|' '$2 == "Static" && $6 != "" {print $6}')
case $message in
"Cannot open file \"$windows_folder\\zakazky.db\". "*.) ;;
*) fail "the message is \"$message\"" ;;
esac
cmp -s "$original" "$table" || fail "the held table was written"
probe drawn "$(control list)" Tahoma 11 0 0 windowtext window zakazky.db >/dev/null ||
    fail "the list does not show zakazky.db while the box is open"
keys Return
wait_gone "$box"
expect "the rows" "$(probe rows "$(control list)")" "$(printf 'zakazky.db\t')"
expect "the main window after the box" "$(probe_value enabled window "$window")" 1
focus=$(probe focus "$window")
expect "the active window after the box" "$(sed -n 's/^active=//p' <<<"$focus" | cut -d'|' -f1)" "$window"
expect "the focus after the box" "$(sed -n 's/^focus=//p' <<<"$focus" | cut -d'|' -f2,3)" "Button|Open Directory"

# Let go: the same command now repairs the table.
kill "$holder_input"
wait "$holding" || true
choose_program_folder
expect "the rows once let go" "$(probe rows "$(control list)")" "$(printf 'zakazky.db\tFIXED: Table repaired')"
expect_only_counter "$original" "$table" 3988
echo "window-held: a held table stops the command in the error box and keeps its bytes"
