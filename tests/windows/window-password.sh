#!/usr/bin/env bash
# window-password.sh <wine64> <prefix> <ordwell.exe> <broken tables folder>:
# an encrypted table through the window under Wine: the password dialog,
# a wrong password, which brings the dialog back, then the right one, which
# lets the table be repaired; and, in a new run, Cancel, which ends the
# command in the error box and writes nothing.
source "$(dirname "$0")/window-session.sh"
broken=$4

original="$broken/encrypted_counter-0/encrypted.db"
table() { echo "$folder/encrypted.db"; }
fresh_copy() {
    cp "$original" "$(table)"
    chmod u+w "$(table)"
}

# wait_password_dialog: sets $dialog to the open password dialog and checks it:
# the caption, the prompt with the table's name, a masked entry, and OK,
# which is offered only once something is typed, and Cancel.
wait_password_dialog() {
    local children
    dialog=$(probe wait '#32770' 'Enter password' 20) || fail "no password dialog"
    children=$(probe children "$dialog")
    grep -q '|Static|.*|Password for encrypted.db:$' <<<"$children" || fail "the prompt: $children"
    ES_PASSWORD=0x20
    edit_style=$(awk -F'|' '$2 == "Edit" {print $3}' <<<"$children")
    (((edit_style & ES_PASSWORD) != 0)) || fail "the password entry shows what is typed"
    ok=$(awk -F'|' '$2 == "Button" && $6 == "OK" {print $1}' <<<"$children")
    grep -q '|Button|.*|Cancel$' <<<"$children" || fail "no Cancel button"
    expect "OK before typing" "$(probe_value enabled window "$ok")" 0
}

answer() { # <password>
    type_text "$1"
    expect "OK after typing" "$(probe_value enabled window "$ok")" 1
    keys Return
    wait_gone "$dialog"
}

start_wine_session
install_program ordwell-password
fresh_copy
start_ordwell
choose_program_folder
wait_password_dialog
# The list shows the table's row while the dialog asks.
probe drawn "$(control list)" Tahoma 11 0 0 windowtext window encrypted.db >/dev/null ||
    fail "the list does not show encrypted.db while the password is asked"
answer wrong
wait_password_dialog
answer 123
expect "the rows" "$(probe rows "$(control list)")" "$(printf 'encrypted.db\tFIXED: Table repaired')"
expect_only_counter "$original" "$(table)" 4
"$wine_server" -k

# Cancel refuses the table: the error box says so, the row has no result and
# the table keeps every byte.
fresh_copy
start_ordwell
choose_program_folder
wait_password_dialog
keys Escape
wait_gone "$dialog"
box=$(probe wait '#32770' Ordwell 20) || fail "no error box after Cancel"
message=$(probe children "$box" | awk -F'|' '$2 == "Static" && $6 != "" {print $6}')
expect "the message" "$message" "Insufficient table rights for operation.\\nFile: $windows_folder\\encrypted.db."
keys Return
wait_gone "$box"
expect "the rows" "$(probe rows "$(control list)")" "$(printf 'encrypted.db\t')"
cmp -s "$original" "$(table)" || fail "the table was written after Cancel"
echo "window-password: wrong, right and cancelled passwords as on Linux"
