#!/usr/bin/env bash
# Starts the real program on a private X server with the accessibility bus on,
# as a screen reader finds it, and reads its main window over AT-SPI. Run it in
# a D-Bus session of its own: dbus-run-session -- accessibility.sh <ordwell>
source "$(dirname "$0")/../../support/xserver.sh"

program=$1

start_x_server
# What a screen reader does when it starts: ask every program to show its widgets.
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null ||
    fail "the accessibility bus cannot be switched on"
# A browser that notes each address it is asked to open.
mkdir "$work/bin"
printf '#!/bin/sh\necho "$1" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
PATH="$work/bin:$PATH" start_program "$program"
/usr/bin/python3 "$(dirname "$0")/accessibility.py" "$app" "$work/opened" || fail "see above"
echo "accessibility: every control is named and described, the columns and the status bar named, and both links open their pages"
