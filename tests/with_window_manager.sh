#!/bin/sh
# Runs a test program on an X server of its own with a window manager (Xvfb and openbox), so
# that windows get real frames: what the offscreen platform cannot show.
set -e
for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null || { echo "with_window_manager.sh: '$tool' is needed (tools/setup.sh installs it)"; exit 1; }
done
fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
xvfb=$!
wm=""
trap 'kill $wm $xvfb 2>/dev/null; rm -f "$fd_file"' EXIT
# Each wait ends when what it waits for has ended, or after 30 seconds.
waited=0
give_up_after_30s() {
    waited=$((waited + 1))
    [ "$waited" -le 600 ] || { echo "with_window_manager.sh: $1 not ready after 30 seconds"; exit 1; }
    sleep 0.05
}
# The server writes its display number when it is ready.
while [ ! -s "$fd_file" ]; do
    kill -0 $xvfb 2>/dev/null || { echo "with_window_manager.sh: Xvfb ended"; exit 1; }
    give_up_after_30s "the X server"
done
export DISPLAY=":$(head -n1 "$fd_file")"
openbox >/dev/null 2>&1 &
wm=$!
# The window manager is ready when it names itself on the root window.
waited=0
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    kill -0 $wm 2>/dev/null || { echo "with_window_manager.sh: openbox ended"; exit 1; }
    give_up_after_30s "the window manager"
done
QT_QPA_PLATFORM=xcb "$@"
