#!/usr/bin/env bash
# system-dlls-only.sh <objdump> <file>...: fails when a file that the Windows
# zip ships needs a DLL that a clean Windows 7 to 11 does not have, such as
# the compiler's own runtime. Wine cannot tell: it brings its own DLLs.
set -euo pipefail
objdump=$1
shift
status=0
for file in "$@"; do
    dlls=$("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
    if [ -z "$dlls" ]; then
        echo "$(basename "$file"): no imports found; is it a Windows file?"
        status=1
    fi
    for dll in $dlls; do
        case "${dll,,}" in
        kernel32.dll | msvcrt.dll | advapi32.dll | user32.dll | gdi32.dll | shell32.dll | ole32.dll | \
            comctl32.dll | msimg32.dll | ntdll.dll) ;;
        *)
            echo "$(basename "$file") needs $dll, which Windows does not ship"
            status=1
            ;;
        esac
    done
done
exit $status
