#!/usr/bin/env bash
# The real program on a private X server, once as it is and once under a
# platform theme that sets a larger font of another family for every program
# (qt6ct): the window, all but its status bar, which takes the system's own
# font, must show the same pixels, its labels neither clipped nor in the
# theme's font. Usage: platform-theme.sh <ordwell executable>
source "$(dirname "$0")/../../support/xserver.sh"

program=$1

mkdir -p "$work/config/qt6ct"
cat >"$work/config/qt6ct/qt6ct.conf" <<'CONF'
[Appearance]
style=Fusion

[Fonts]
fixed="DejaVu Sans Mono,12,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
general="DejaVu Serif,16,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
CONF

# picture <name> [environment...]: the program started with that
# environment; its window above the status bar, in $work/<name>.png.
picture() {
    local name=$1
    shift
    start_program env "$@" "$program"
    sleep 1  # let the theme's settings and the first paint arrive
    import -window "$window" "$work/$name-whole.png"
    convert "$work/$name-whole.png" -crop 558x311+0+0 +repage "$work/$name.png"
    kill "$app"
    wait "$app" 2>/dev/null || true
}

start_x_server
picture plain
picture themed QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config"
differing=$(compare -metric AE "$work/plain.png" "$work/themed.png" "$work/difference.png" 2>&1) || true
[ "$differing" = 0 ] || fail "under the theme $differing pixels of the window differ"
echo "platform-theme: the window keeps its fonts and sizes under a theme's font"
