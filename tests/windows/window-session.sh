# Sourced by the Wine tests of the window, whose arguments begin with
# <wine64> <prefix> <ordwell.exe> (the engine beside it): a private X server
# showing the Wine desktop of the prefix that window-prefix.sh made, the probe
# that reads the window from inside it, and XTEST keys and clicks as a
# person's. Everything started here goes when the script ends.
source "$(dirname "${BASH_SOURCE[0]}")/../support/xserver.sh"

wine64=$1
prefix=$2
program=$3

export WINEPREFIX=$prefix WINEDEBUG=-all LC_ALL=C.UTF-8
wine_server="$(dirname "$wine64")/wineserver"
probe_exe='C:\ordwell-tests\ordwell_window_probe.exe'

# The Wine desktop and every program in it go with the X server.
stop_wine() {
    "$wine_server" -k 2>/dev/null || true
    stop
}
trap stop_wine EXIT

probe() {
    "$wine64" "$probe_exe" "$@" 2>>"$work/probe.log"
}

# probe_value <key> <probe command...>: the value of one key=value line.
# A probe that prints nothing did not get to run (Wine on a loaded machine):
# it is asked again, up to three times, since no state it reports is empty.
probe_value() {
    local key=$1 value=
    shift
    for _ in 1 2 3; do
        value=$(probe "$@" | sed -n "s/^$key=//p")
        [ -n "$value" ] && break
    done
    printf '%s\n' "$value"
}

# start_wine_session [dpi]: the X server, and the screen's density for the
# programs started from here on: 96 dpi unless asked.
start_wine_session() {
    "$wine_server" -k 2>/dev/null || true
    start_x_server
    "$wine64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "${1:-96}" /f >/dev/null 2>&1 ||
        fail "cannot set the screen's density"
    "$wine_server" -k 2>/dev/null || true
}

# install_program <folder>: a fresh folder under C:\ holding ordwell.exe and
# its engine, as a user unpacks the zip; sets $folder (its host path) and
# $windows_folder (as Windows names it).
install_program() {
    folder="$WINEPREFIX/drive_c/$1"
    windows_folder="C:\\$1"
    rm -rf "$folder"
    mkdir -p "$folder"
    cp "$program" "$(dirname "$program")/ordwell-engine.dll" "$folder/"
}

# start_ordwell [show command]: starts the installed program, as a shortcut
# would with that show command if one is given, and sets $window to its main
# window, $application to the application window that owns it, and $desktop
# to the X window of the Wine desktop.
start_ordwell() {
    if [ $# -gt 0 ]; then
        probe start "$1" "$windows_folder\\ordwell.exe" || fail "cannot start the program"
        application=$(probe wait TApplication Ordwell 30) || fail "the application window did not appear"
        window=$(probe find Tfrm_autoinc_fixer Ordwell) || fail "no main window"
    else
        (cd "$folder" && exec "$wine64" "$windows_folder\\ordwell.exe" >/dev/null 2>"$work/ordwell.log") &
        app=$!
        window=$(probe wait Tfrm_autoinc_fixer Ordwell 30) || fail "the Ordwell window did not appear"
        application=$(probe_value owner window "$window")
    fi
    desktop=$(xdotool search --name 'Wine desktop$' | head -n1)
    [ -n "$desktop" ] || fail "no Wine desktop"
}

# The controls in their creation order, which is the tab order and then the rest.
controls() {
    probe children "$window"
}
control() {
    local index
    case $1 in
    list) index=1 ;; Edit1) index=2 ;; Button3) index=3 ;; StatusBar1) index=4 ;; Label1) index=5 ;;
    Label2) index=6 ;; Image1) index=7 ;; Label3) index=8 ;; Label11) index=9 ;; Image2) index=10 ;;
    esac
    controls | sed -n "${index}p" | cut -d'|' -f1
}

# keys <key...>: typed on the keyboard, as the Wine desktop passes them to
# the window that is active in it.
keys() {
    xdotool windowfocus --sync "$desktop"
    xdotool key --delay 50 "$@"
}

# type_text <text>
type_text() {
    xdotool windowfocus --sync "$desktop"
    xdotool type --delay 50 "$1"
}

# click <hwnd> <x> <y>: the left mouse button at that point of the window's
# client area.
click() {
    local client x y
    client=$(probe_value client window "$1")
    IFS=, read -r x y _ _ <<<"$client"
    xdotool windowfocus --sync "$desktop"
    xdotool mousemove --sync $((x + $2)) $((y + $3)) click 1
}

# wait_for <key> <value> <probe command...>: until the key of the probe's
# answer has that value, for ten seconds at most; false if it never does.
wait_for() {
    local key=$1 value=$2
    shift 2
    for _ in $(seq 100); do
        [ "$(probe_value "$key" "$@")" = "$value" ] && return 0
        sleep 0.1
    done
    return 1
}

# wait_gone <hwnd>: until the window has closed.
wait_gone() {
    for _ in $(seq 100); do
        [ "$(probe_value visible window "$1")" = 1 ] || return 0
        sleep 0.1
    done
    fail "window $1 did not close"
}

# counter <file>: the header's auto-increment counter.
counter() { od -An -t d4 -j 73 -N 4 "$1" | tr -d ' '; }

# expect <what> <actual> <expected>
expect() {
    [ "$2" = "$3" ] || fail "$1 is \"$2\", expected \"$3\""
}

# expect_only_counter <original> <copy> <counter>: the copy holds that counter
# and every other byte of the original.
expect_only_counter() {
    local changed
    expect "the counter of $(basename "$2")" "$(counter "$2")" "$3"
    changed=$({ cmp -l "$1" "$2" || true; } | awk '$1 < 74 || $1 > 77' | wc -l)
    [ "$changed" = 0 ] || fail "$(basename "$2") changed outside its counter"
}

# The text of Edit1, the folder the window shows.
edit1_text() {
    controls | sed -n 2p | cut -d'|' -f6
}

# press_open_directory: a click on "Open Directory"; sets $browser to the
# shell's folder browser that it opens.
press_open_directory() {
    click "$window" 60 65
    browser=$(probe wait '#32770' 'Browse for Folder' 20) || fail "Open Directory opened no folder browser"
}

# choose_program_folder: a click on "Open Directory", then Return in the
# browser, which opens on the program's own folder.
choose_program_folder() {
    press_open_directory
    keys Return
    wait_gone "$browser"
}
