#!/usr/bin/env bash
# release-zip.sh <cmake> <source> <strip> <objdump> <windres> <win64|win32> <zip> <built files...>:
# packs the Windows zip from the built files as the target windows_zip does,
# leaving it and its folder in place, and checks it: packed again later it is
# the same to the byte; it holds the three programs, the README for Windows
# users with Windows line ends, and the licence; each program is stripped,
# built for the machine, for the right subsystem, stamped with the last
# commit's time (SOURCE_DATE_EPOCH where set), and needs only the system's
# DLLs; each carries its version information in Portuguese (Portugal), each
# .exe its manifest and the marks of a program fit for terminal servers and
# more than 2 GiB of address space, ordwell.exe its icon too.
set -euo pipefail
cmake=$1
source=$2
strip=$3
objdump=$4
windres=$5
kind=$6
zip=$7
shift 7
built=("$@")

fail() {
    echo "$(basename "$zip"): $*"
    exit 1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

pack() { # <zip>
    "$cmake" -DZIP="$1" "-DFILES=$(IFS=';'; echo "${built[*]}")" -DSOURCE="$source" -DSTRIP="$strip" \
        -P "$source/cmake/PackWindowsZip.cmake" >/dev/null
}
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct)}

pack "$zip"
sleep 1
mkdir "$scratch/again"
pack "$scratch/again/$(basename "$zip")"
cmp -s "$zip" "$scratch/again/$(basename "$zip")" || fail "packed twice from the same files, the zips differ"

name=$(basename "$zip" .zip)
expected=$(printf '%s\n' LICENSE README.txt ordwell-cli.exe ordwell-engine.dll ordwell.exe | sed "s|^|$name/|")
entries=$(unzip -Z1 "$zip" | sort)
[ "$entries" = "$expected" ] || fail "holds $(echo $entries), expected $(echo $expected)"
unzip -q "$zip" -d "$scratch/unpacked"
folder="$scratch/unpacked/$name"
sed 's/$/\r/' "$source/resources/README-windows.txt" >"$scratch/README.txt"
cmp -s "$folder/README.txt" "$scratch/README.txt" || fail "README.txt is not the README for Windows users"
cmp -s "$folder/LICENSE" "$source/LICENSE" || fail "the licence differs from the source's"

case $kind in
win64) format=pei-x86-64 ;;
win32) format=pei-i386 ;;
esac
# The four bytes at an offset of a file, little-endian, as a number.
le32() { od -An -t u4 -j "$2" -N 4 "$1" | tr -d ' '; }
for program in ordwell.exe ordwell-cli.exe ordwell-engine.dll; do
    file="$folder/$program"
    # Read whole before grep looks at it: grep -q stops reading at the first match.
    grep -q "file format $format\$" <<<"$("$objdump" -f "$file")" || fail "$program is not $format"
    grep -qx 'no symbols' <<<"$("$objdump" -t "$file")" || fail "$program is not stripped"
    ! grep -q '\.debug' <<<"$("$objdump" -h "$file")" || fail "$program keeps debugging information"
    # The header's time: four bytes after the signature "PE\0\0", which the
    # DOS header's last field locates.
    stamp=$(le32 "$file" $(($(le32 "$file" 60) + 8)))
    [ "$stamp" = "$epoch" ] || fail "$program is stamped $stamp, not $epoch"
done
grep -q 'Subsystem.*(Windows GUI)' <<<"$("$objdump" -p "$folder/ordwell.exe")" || fail "ordwell.exe is no GUI program"
grep -q 'Subsystem.*(Windows CUI)' <<<"$("$objdump" -p "$folder/ordwell-cli.exe")" ||
    fail "ordwell-cli.exe is no console program"
grep -q '^[[:space:]]*DLL$' <<<"$("$objdump" -p "$folder/ordwell-engine.dll")" || fail "ordwell-engine.dll is no DLL"
for program in ordwell.exe ordwell-cli.exe; do
    headers=$("$objdump" -p "$folder/$program")
    grep -q '^[[:space:]]*TERMINAL_SERVICE_AWARE$' <<<"$headers" || fail "$program is not marked terminal-server aware"
    grep -q '^[[:space:]]*large address aware$' <<<"$headers" || fail "$program is not marked large-address aware"
done
bash "$(dirname "$0")/system-dlls-only.sh" "$objdump" "$folder"/*.exe "$folder"/*.dll || fail "needs more than the system's DLLs"

# expect_version <file> <description> <file type>: the version information,
# its resource in Portuguese (Portugal), 0x0816, as its strings are.
expect_version() {
    local script line
    script=$("$windres" -i "$folder/$1" -O rc)
    grep -qx 'LANGUAGE 22, 2' <<<"$(grep -B2 '^1 VERSIONINFO$' <<<"$script")" ||
        fail "$1's version information is not in the language 0x0816"
    for line in 'FILEVERSION 1, 0, 0, 0' 'PRODUCTVERSION 1, 0, 0, 0' 'FILEOS 0x4' "FILETYPE $3" \
                'BLOCK "081604E4"' 'VALUE "CompanyName", "Example Software"' "VALUE \"FileDescription\", \"$2\"" \
                'VALUE "FileVersion", "1.0.0.0"' 'VALUE "ProductVersion", "1.0.0.0"' 'VALUE "InternalName", ""' \
                'VALUE "LegalCopyright", ""' 'VALUE "LegalTrademarks", ""' 'VALUE "OriginalFilename", ""' \
                'VALUE "ProductName", ""' 'VALUE "Comments", ""' 'VALUE "Translation", 0x816, 1252'; do
        grep -qF -- "$line" <<<"$script" || fail "$1 lacks $line in its resources"
    done
}
# expect_manifest <program>
expect_manifest() {
    local script line
    script=$("$windres" -i "$folder/$1" -O rc)
    for line in 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' 'level=""asInvoker""' \
                '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' \
                '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' \
                '>true</dpiAware>' '>true</longPathAware>'; do
        grep -qF -- "$line" <<<"$script" || fail "$1 lacks $line in its resources"
    done
}
# VFT_APP is 0x1, VFT_DLL 0x2.
expect_version ordwell.exe "Fix Key Violation on paradox tables" 0x1
expect_version ordwell-cli.exe "Check and repair the auto-increment counter of Paradox tables" 0x1
expect_version ordwell-engine.dll "Paradox table reader of Ordwell" 0x2
expect_manifest ordwell.exe
expect_manifest ordwell-cli.exe
# MAINICON: 8 images of 32 bits, from 128 down to 16 pixels.
icons=$("$windres" -i "$folder/ordwell.exe" -O rc | sed -n '/"MAINICON" 14/,/^END/p' |
        sed -n 's/^ *"\\\([0-7]*\)\\\([0-7]*\)\\000\\000", 1, 32,.*/\1 \2/p' | while read -r w h; do
            echo "$((8#$w))x$((8#$h))"; done | paste -sd' ')
[ "$icons" = "128x128 96x96 72x72 64x64 48x48 32x32 24x24 16x16" ] || fail "MAINICON holds $icons"
echo "$(basename "$zip"): reproducible, stripped, stamped $epoch, with its resources"
