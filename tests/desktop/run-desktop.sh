#!/usr/bin/env bash
# Runs the program on a real X server as a teacher would meet it, driven by the keyboard alone and read
# by a screen reader's interface: a fresh Xvfb screen (24 bits) of the given size, the program at the
# given scale, with or without a window manager (xfwm4) and with Qt's own look or the GTK desktop theme,
# inside a D-Bus session with the accessibility bus. keyboard-road.py does the rest.
# Usage: run-desktop.sh PROGRAM_FOLDER WM THEME WIDTHxHEIGHT SCALE
#   WM: none | xfwm4    THEME: fusion | gtk3
# Exit status 77 (a skip) when a tool it needs is missing, unless TW_REQUIRE_EXTERNAL=1.
set -euo pipefail
programs=$1 wm=$2 theme=$3 size=$4 scale=$5
here=$(cd "$(dirname "$0")" && pwd)

missing=()
for tool in xvfb-run xauth xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
/usr/bin/python3 -c 'import pyatspi, Xlib' 2>/dev/null || missing+=("python3-pyatspi python3-xlib")
[ "$wm" = none ] || command -v "$wm" >/dev/null || missing+=("$wm")
[ "$theme" != gtk3 ] || [ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so ] ||
    ls /usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so >/dev/null 2>&1 || missing+=("qt6-gtk-platformtheme")
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIP: needs ${missing[*]} (Debian packages xvfb xauth xdotool dbus at-spi2-core python3-pyatspi" \
        "python3-xlib xfwm4 qt6-gtk-platformtheme)"
    [ "${TW_REQUIRE_EXTERNAL:-}" = 1 ] && exit 1
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program from a folder of its own, so that its settings and worksheets stay out of the build.
cp -a "$programs" "$work/program"
rm -rf "$work/program/worksheets" "$work/program/twfdata.dat"
mkdir -p "$work/home"

inner=$(cat <<'EOF'
set -euo pipefail
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
if [ "$TW_WM" != none ]; then
    "$TW_WM" >/dev/null 2>&1 &
    sleep 1
fi
exec /usr/bin/python3 "$TW_HERE/keyboard-road.py" "$TW_WORK/program/tallyworks" "$TW_WORK"
EOF
)
qtTheme=()
[ "$theme" = gtk3 ] && qtTheme=(QT_QPA_PLATFORMTHEME=gtk3)
env -u SESSION_MANAGER HOME="$work/home" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb \
    QT_SCALE_FACTOR="$scale" QT_AUTO_SCREEN_SCALE_FACTOR=0 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "${qtTheme[@]}" TW_WM="$wm" TW_HERE="$here" TW_WORK="$work" TW_THEME="$theme" \
    dbus-run-session -- xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" bash -c "$inner"
