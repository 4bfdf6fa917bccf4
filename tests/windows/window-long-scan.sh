#!/usr/bin/env bash
# window-long-scan.sh <wine64> <prefix> <ordwell.exe> <table> <timing file>:
# a folder of 2,000 copies of one healthy keyed table, each with its primary
# index (<table> without its extension, then .PX), through the window under
# Wine: every row listed with its result and drawn once the scan is over;
# and how long the window's scan took beside ordwell-cli.exe check
# --last-only over the same folder, written to the timing file and shown.
# A figure to read, never a limit: speed is judged in benchmarks.
source "$(dirname "$0")/window-session.sh"
table=$4
timing=$5
count=2000

start_wine_session
install_program ordwell-long-scan
python3 - "$table" "${table%.*}.PX" "$folder" "$count" <<'COPY'
import shutil, sys
table, index, folder, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
for i in range(count):
    for source, extension in ((table, "DB"), (index, "PX")):
        shutil.copyfile(source, f"{folder}/T{i:04d}.{extension}")
COPY
cp "$(dirname "$program")/ordwell-cli.exe" "$folder/"

now() { date +%s.%N; }
seconds() { awk -v from="$1" -v to="$2" 'BEGIN { printf "%.2f", to - from }'; }

# The command line first: the tables come from the disk's cache for both.
started=$(now)
"$wine64" "$windows_folder\\ordwell-cli.exe" check --last-only "$windows_folder" >"$work/report.txt" 2>&1 ||
    fail "ordwell-cli.exe check failed: $(tail -n 3 "$work/report.txt")"
cli=$(seconds "$started" "$(now)")
expect "the command line's summary" "$(tail -n 1 "$work/report.txt")" "$count tables: $count ok."

start_ordwell
press_open_directory
started=$(now)
keys Return
wait_gone "$browser"
# The window answers once its command has ended.
probe list "$(control list)" >/dev/null
window_scan=$(seconds "$started" "$(now)")

rows=$(probe rows "$(control list)")
expect "the number of rows" "$(wc -l <<<"$rows")" "$count"
expect "the rows that are not OK" "$(grep -cv $'^T[0-9]*\\.DB\tOK$' <<<"$rows" || true)" 0
probe drawn "$(control list)" Tahoma 11 0 0 windowtext window T0000.DB >/dev/null ||
    fail "the list does not show its first row once the scan is over"

awk -v window="$window_scan" -v cli="$cli" -v count="$count" 'BEGIN {
    printf "window %.1f s, ordwell-cli.exe check --last-only %.1f s, ratio %.2f, for %d tables\n",
           window, cli, window / cli, count }' | tee "$timing"
