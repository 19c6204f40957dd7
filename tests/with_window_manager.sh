#!/bin/sh
# Runs a test program on an X server of its own with a window manager (Xvfb and openbox), so
# that windows get real frames: what the offscreen platform cannot show.
set -e
command -v Xvfb >/dev/null && command -v openbox >/dev/null || { echo "Xvfb and openbox are needed"; exit 1; }
fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null; rm -f "$fd_file"' EXIT
# The server writes its display number when it is ready.
while [ ! -s "$fd_file" ]; do kill -0 $xvfb 2>/dev/null || exit 1; sleep 0.05; done
export DISPLAY=":$(head -n1 "$fd_file")"
openbox >/dev/null 2>&1 &
wm=$!
# The window manager is ready when it names itself on the root window.
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    kill -0 $wm 2>/dev/null || exit 1
    sleep 0.05
done
QT_QPA_PLATFORM=xcb "$@"
