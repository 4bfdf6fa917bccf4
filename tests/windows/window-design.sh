#!/usr/bin/env bash
# window-design.sh <wine64> <prefix> <ordwell.exe> <resources folder>: the
# window as it opens under Wine, read from outside by the probe: the frame,
# its place and owner, each control's kind, place, size, settings, text, font
# and colour, the pictures' pixels, the focus and the tab order, the button
# pressed from the keyboard, and closing.
source "$(dirname "$0")/window-session.sh"
resources=$4

start_wine_session
install_program ordwell-design
start_ordwell

# expect_bits <what> <value> <set> <clear>: the bits of the mask set and clear.
expect_bits() {
    [ $(($2 & $3)) = $(($3)) ] || fail "$1 $2 lacks bits of $3"
    [ $(($2 & $4)) = 0 ] || fail "$1 $2 has bits of $4"
}

# The frame: a caption with the system menu and minimise, no maximise box
# and no sizing border; the client area as designed, centred with its frame
# on the screen; owned by the application window, which carries the title
# and the taskbar button and is never seen itself.
facts=$(probe window "$window")
value() { sed -n "s/^$1=//p" <<<"$facts"; }
WS_CAPTION=0x00C00000 WS_SYSMENU=0x00080000 WS_MINIMIZEBOX=0x00020000 WS_MAXIMIZEBOX=0x00010000
WS_THICKFRAME=0x00040000 WS_TABSTOP=0x00010000 WS_EX_APPWINDOW=0x00040000
expect_bits "the window's style" "$(value style)" $((WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)) \
    $((WS_MAXIMIZEBOX | WS_THICKFRAME))
expect_bits "the window's extended style" "$(value exstyle)" 0 $WS_EX_APPWINDOW
expect "the caption" "$(value text)" Ordwell
IFS=, read -r _ _ client_width client_height <<<"$(value client)"
expect "the client area" "${client_width}x$client_height" 558x330
IFS=, read -r frame_left frame_top frame_width frame_height <<<"$(value frame)"
IFS=, read -r screen_width screen_height <<<"$(probe_value size screen)"
expect "the frame's place" "$frame_left,$frame_top" \
    "$(((screen_width - frame_width) / 2)),$(((screen_height - frame_height) / 2))"
expect "the owner" "$(value owner-class)|$(value owner-text)" "TApplication|Ordwell"
application_facts=$(probe window "$application")
grep -qx 'visible=1' <<<"$application_facts" || fail "the application window is not shown: no taskbar button"
grep -q '^frame=.*,0,0$' <<<"$application_facts" || fail "the application window has a size"
grep -qx 'owner=0' <<<"$application_facts" || fail "the application window is owned"

# Each control: its kind, its place and size in the client area, and its text.
# Labels keep their place and take the size of their text in their font.
face=$(probe_value face screen)
label_box() { # <left> <top> <font> <pixels> <bold> <text>
    echo "$1,$2,$(probe extent "$3" "$4" "$5" "$6")"
}
expected=(
    "SysListView32|8,80,545,225|"
    "Edit|120,56,433,21|"
    "Button|8,55,104,21|Open Directory"
    "msctls_statusbar32|0,311,558,19|	Ordwell"
    "Static|$(label_box 44 4 'Trebuchet MS' 21 1 Ordwell)|Ordwell"
    "Static|$(label_box 45 29 Tahoma 11 0 'Fix Key Violation errors on Paradox tables.')|Fix Key Violation errors on Paradox tables."
    "Static|7,6,33,34|"
    "Static|$(label_box 288 36 Tahoma 11 0 'https://www.example.com/')|https://www.example.com/"
    "Static|$(label_box 447 8 Tahoma 11 0 'We need your help.')|We need your help."
    "Static|437,24,113,25|"
)
mapfile -t actual < <(controls)
expect "the number of controls" "${#actual[@]}" "${#expected[@]}"
for i in "${!expected[@]}"; do
    IFS='|' read -r _ class _ _ box text <<<"${actual[$i]}"
    expect "control $((i + 1))" "$class|$box|$text" "${expected[$i]}"
done
style_of() { controls | sed -n "$1p" | cut -d'|' -f3; }
LVS_REPORT=0x1 LVS_SINGLESEL=0x4 LVS_SHOWSELALWAYS=0x8 LVS_EDITLABELS=0x200 LVS_NOCOLUMNHEADER=0x4000
expect_bits "the list's style" "$(style_of 1)" $((WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL)) \
    $((LVS_SHOWSELALWAYS | LVS_EDITLABELS | LVS_NOCOLUMNHEADER))
ES_READONLY=0x800
expect_bits "Edit1's style" "$(style_of 2)" $((WS_TABSTOP | ES_READONLY)) 0
expect_bits "Button3's style" "$(style_of 3)" $WS_TABSTOP 0xF
SBARS_SIZEGRIP=0x100
expect_bits "the status bar's style" "$(style_of 4)" 0 $((WS_TABSTOP | SBARS_SIZEGRIP))
SS_NOTIFY=0x100
for i in 5 6 7 9; do
    expect_bits "control $i's style" "$(style_of $i)" 0 $((WS_TABSTOP | SS_NOTIFY))
done
for i in 8 10; do
    expect_bits "control $i's style" "$(style_of $i)" $SS_NOTIFY $WS_TABSTOP
done

# The list: two untitled columns of 350 and 150, the header shown, whole rows
# selected.
list_facts=$(probe list "$(control list)")
LVS_EX_FULLROWSELECT=0x20
expect_bits "the list's extended style" "$(sed -n 's/^extended=//p' <<<"$list_facts")" $LVS_EX_FULLROWSELECT 0
expect "the header" "$(sed -n 's/^header-visible=//p' <<<"$list_facts")" 1
expect "the columns" "$(sed -n 's/^column=//p' <<<"$list_facts" | paste -sd' ')" "350| 150|"

# The status bar: one lowered panel across the whole bar, its text centred.
status=$(probe status "$(control StatusBar1)")
expect "the status bar's panels" "$(sed -n 's/^parts=//p' <<<"$status")" 1
expect "the panel" "$(sed -n 's/^part=//p' <<<"$status")" "$(printf -- '-1|0x00000000|\tOrdwell')"

# Fonts and colours, as the screen shows them: each text is looked for pixel
# for pixel as the probe draws it in the design's font and colour.
drawn() { # <control> <font> <pixels> <bold> <underline> <colour> <background> <text>
    probe drawn "$(control "$1")" "${@:2}" >/dev/null || fail "$1 does not show \"$8\" in $2 $3 px in $6 on $7"
}
drawn Label1 'Trebuchet MS' 21 1 0 800000 face Ordwell
drawn Label2 Tahoma 11 0 0 windowtext face 'Fix Key Violation errors on Paradox tables.'
drawn Label3 Tahoma 11 0 1 0000ff face 'https://www.example.com/'
drawn Label11 Tahoma 11 0 0 windowtext face 'We need your help.'
# This Wine's theme draws push buttons white.
drawn Button3 Tahoma 11 1 0 000000 ffffff 'Open Directory'
expect "Edit1's background" "$(probe pixel "$window" 300 66)" c0c0c0
# The panel's text in the middle of the bar.
found=$(probe drawn "$(control StatusBar1)" Tahoma 11 0 0 windowtext face Ordwell | sed -n 's/^found=//p')
ink_width=$(probe extent Tahoma 11 0 Ordwell | cut -d, -f1)
middle=$((${found%,*} + ink_width / 2))
((middle >= 276 && middle <= 282)) || fail "the status text's middle is at $middle, not at 279"

# The pictures at their own size from their box's corner; transparent parts
# and the margins show the window's background.
pixel_of() { # <file> <x> <y> → RRGGBB of the picture, or the background where it is transparent
    local rgba
    rgba=$(convert "$1" -format "%[pixel:p{$2,$3}]" info:)
    if [[ $rgba == *",0)" ]]; then echo "$face"; else
        IFS='(,)' read -r _ r g b _ <<<"$rgba"
        printf '%02x%02x%02x\n' "$r" "$g" "$b"
    fi
}
for point in "0 0" "55 2" "55 11" "5 11" "109 22"; do
    read -r x y <<<"$point"
    expect "Image2 at $x,$y" "$(probe pixel "$window" $((437 + x)) $((24 + y)))" "$(pixel_of "$resources/donate.gif" "$x" "$y")"
done
expect "Image2's right margin" "$(probe pixel "$window" $((437 + 111)) 30)" "$face"
expect "Image2's bottom margin" "$(probe pixel "$window" 460 $((24 + 24)))" "$face"
icon_size=$(probe_value icon screen)
expect "the system's icon size" "$icon_size" 32
for point in "0 0" "16 16" "16 24" "10 28"; do
    read -r x y <<<"$point"
    expect "Image1 at $x,$y" "$(probe pixel "$window" $((7 + x)) $((6 + y)))" \
        "$(pixel_of "$resources/ordwell.ico[5]" "$x" "$y")"
done

# The focus starts in the list; Tab goes to Edit1, to Button3 and back.
focused() { probe_value focus focus "$window" | cut -d'|' -f2; }
expect "the focus at start" "$(focused)" SysListView32
for next in Edit Button SysListView32 Edit Button; do
    keys Tab
    expect "the focus after Tab" "$(focused)" "$next"
done

# Return and Space press the focused button: the folder browser opens, and
# Escape closes it; the program's own folder holds no table, so the list
# stays empty, and Edit1 keeps its text. Return comes first, while the focus
# has reached the button only by Tab since the start.
for key in Return space; do
    keys "$key"
    browser=$(probe wait '#32770' 'Browse for Folder' 20) || fail "$key on Button3 opened no folder browser"
    keys Escape
    wait_gone "$browser"
    expect "the rows after $key and Escape" "$(probe rows "$(control list)")" ""
    expect "Edit1 after $key and Escape" "$(edit1_text)" ""
done

# Closing the window ends the program.
keys alt+F4
for _ in $(seq 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "the program did not end when its window was closed"
echo "window-design: frame, controls, fonts, pictures, focus and keys as designed"
