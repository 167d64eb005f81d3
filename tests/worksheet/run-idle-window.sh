#!/usr/bin/env bash
# Runs tst_idlewindow on a real X server: a fresh Xvfb screen of the given size at 24 bits, the program at
# the given scale. Without Xvfb the test runs on no display and skips (or fails where TW_REQUIRE_EXTERNAL=1).
# Usage: run-idle-window.sh WIDTHxHEIGHT SCALE TEST [ARGS...]
set -euo pipefail
size=$1 scale=$2 test=$3
shift 3
if ! command -v xvfb-run >/dev/null; then
    exec env QT_QPA_PLATFORM=offscreen "$test" "$@"
fi
exec env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" QT_AUTO_SCREEN_SCALE_FACTOR=0 \
    xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" "$test" "$@"
