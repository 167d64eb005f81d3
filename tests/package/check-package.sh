#!/usr/bin/env bash
# The Debian package as a teacher's machine gets it: built from the Release build that ./test left in
# build/, checked (lintian, the desktop entry, the software-centre entry), installed with apt-get, then used
# by an ordinary user: the batch tool from /usr/bin, the program under Xvfb up to its main menu with the
# user's settings and worksheets folder made in the user's own folders, and saved worksheets opened from
# the command line, each in a worksheet window. The package and the user are removed again at the end.
# Needs root: it installs the package and makes the user.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/common.sh

started=$(date +%s)
step() { echo "== package: $* ($(($(date +%s) - started)) s)"; }
fail() {
    echo "package check FAILED: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "run it as root: it installs the package and makes a user"
tw_install_packages dpkg-dev help2man lintian appstream desktop-file-utils xvfb xauth xdotool

log=$(mktemp)
user=twpackagecheck
cleanup() {
    dpkg -r tallyworks >/dev/null 2>&1 || true
    userdel -r "$user" >/dev/null 2>&1 || true
    rm -f "$log"
}
trap cleanup EXIT
cleanup

step "building"
# Configuring again only picks up tools installed since the build (help2man); nothing is recompiled.
rm -f build/tallyworks_*.deb
cmake -S . -B build >"$log" 2>&1 || { cat "$log"; fail "cmake"; }
cmake --build build --target package >"$log" 2>&1 || { cat "$log"; fail "cmake --build build --target package"; }
debs=(build/tallyworks_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no build/tallyworks_VERSION_ARCH.deb"
deb=${debs[0]}
echo "$deb: $(du -k "$deb" | cut -f1) KB"
dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Architecture|Depends|Recommends|Installed-Size):'

step "lintian"
lintian --fail-on error "$deb" || fail "lintian reports errors"

step "desktop entry and software-centre entry"
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$unpacked"/usr/share/metainfo/*.metainfo.xml ||
    fail "appstreamcli validate"
rm -rf "$unpacked"

step "installing"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "./$deb" >"$log" 2>&1 ||
    { cat "$log"; fail "apt-get install ./$deb"; }
for f in /usr/bin/tallyworks /usr/bin/tallyworks-batch /usr/share/tallyworks/twfdata.new \
    /usr/share/tallyworks/stories.txt /usr/share/tallyworks/manual.html \
    /usr/share/tallyworks/images/twfback.jpg /usr/share/man/man1/tallyworks.1.gz \
    /usr/share/man/man1/tallyworks-batch.1.gz; do
    [ -f "$f" ] || fail "$f is not installed"
done
delivered=$(sha256sum /usr/share/tallyworks/twfdata.new)

step "the manual pages and the file types QuickWord needs"
# The batch tool's synopsis: three lines, not one run together.
synopsis=$(MANWIDTH=200 man tallyworks-batch 2>/dev/null | sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' |
    grep -c '^ *tallyworks-batch ' || true)
[ "$synopsis" -eq 3 ] || fail "man tallyworks-batch shows $synopsis synopsis lines, not 3"
MANWIDTH=80 man tallyworks >/dev/null 2>&1 || fail "man tallyworks"
# xdg-open tells a worksheet's type as QuickWord hands it over (it fails where neither mimetype nor file
# is installed).
printf '{\\rtf1 x}' >/tmp/twtype.rtf
type=$(xdg-mime query filetype /tmp/twtype.rtf 2>/dev/null || true)
rm -f /tmp/twtype.rtf
case "$type" in
*rtf*) ;;
*) fail "xdg-mime cannot tell an RTF file's type (\"$type\"): the package lacks what xdg-open needs" ;;
esac

useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
install -d -m 700 -o "$user" -g "$user" "$home/.run" # what a desktop session gives its user
as_user() {
    runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="$home/.run" PATH=/usr/local/bin:/usr/bin:/bin "$@"
}
# Runs the commands in a shell of the user's on a display of its own.
on_display() {
    as_user timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash -euc "$1"
}
# Inside that shell: waits up to 30 s for N windows whose title matches, and counts them.
waiting='windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
wait_for() { for _ in $(seq 60); do [ "$(windows "$1")" -ge "$2" ] && return 0; sleep 0.5; done; return 1; }'

step "the batch tool as $user"
[ "$(as_user sh -c 'command -v tallyworks-batch')" = /usr/bin/tallyworks-batch ] ||
    fail "tallyworks-batch is not found on the user's PATH"
as_user tallyworks-batch --activity add --count 10 --seed 7 --heading "Adding Practice" \
    --out "$home/sheet.rtf" || fail "tallyworks-batch"
as_user tallyworks-batch --activity gcf --count 5 --seed 7 --out "$home/factors.rtf" || fail "tallyworks-batch"
[ -s "$home/sheet.rtf" ] && [ -s "$home/sheet(Answer Key).rtf" ] || fail "the batch tool wrote no worksheet"

step "the program as $user, up to its main menu"
on_display "$waiting"'
tallyworks & program=$!
wait_for "^Tallyworks-- Fractions Edition\$" 1 || { echo "the main menu did not come up" >&2; exit 1; }
sleep 1 # the first start marks the settings file once the menu is on the screen
kill $program; wait $program || true' || fail "starting tallyworks"
settings="$home/.local/share/tallyworks/twfdata.dat"
[ -f "$settings" ] || fail "no settings file in the user's folder ($settings)"
[ "$(stat -c %U "$settings")" = "$user" ] || fail "the settings file does not belong to the user"
[ "$(sed -n 3p "$settings" | tr -d '\r')" = "*****" ] || fail "the first start was not marked in $settings"
[ -d "$home/Documents/worksheets" ] || fail "no worksheets folder in the user's documents"
[ ! -e /usr/share/tallyworks/twfdata.dat ] && [ ! -e /usr/share/tallyworks/worksheets ] ||
    fail "the program wrote into its own folder"
[ "$(sha256sum /usr/share/tallyworks/twfdata.new)" = "$delivered" ] || fail "twfdata.new was changed"

step "saved worksheets opened from the command line"
on_display "$waiting"'
tallyworks "$HOME/sheet.rtf" & program=$!
wait_for "^sheet\\.rtf .* Tallyworks\$" 1 || { echo "the worksheet window did not come up" >&2; exit 1; }
[ "$(windows "^Tallyworks-- Fractions Edition\$")" -eq 0 ] || { echo "the main menu came up too" >&2; exit 1; }
kill $program; wait $program || true
tallyworks "$HOME/sheet.rtf" "$HOME/factors.rtf" & program=$!
wait_for "\\.rtf .* Tallyworks\$" 2 || { echo "two files did not open two windows" >&2; exit 1; }
kill $program; wait $program || true' || fail "opening worksheets from the command line"

step "unsaved work kept through a logout and offered at the next start"
on_display "$waiting"'
tallyworks "$HOME/sheet.rtf" & program=$!
wait_for "^sheet\\.rtf" 1 || { echo "the worksheet window did not come up" >&2; exit 1; }
window=$(xdotool search --onlyvisible --name "^sheet\\.rtf" | head -1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool type --delay 20 "typed before the logout "
sleep 1
kill -TERM $program; wait $program # a logout: no question, the work is kept
grep -q "typed before the logout" "$HOME"/.local/share/tallyworks/autosave/*.rtf ||
    { echo "the unsaved edit was not kept" >&2; exit 1; }
tallyworks & program=$!
wait_for "^Unsaved Work" 1 || { echo "the next start did not offer the work back" >&2; kill $program; exit 1; }
xdotool search --onlyvisible --name "^Unsaved Work" | head -1 | xargs -I{} xdotool windowactivate --sync {} \
    2>/dev/null || true
xdotool key Return
wait_for "(recovered)" 1 || { echo "the work did not open again" >&2; kill $program; exit 1; }
kill -TERM $program; wait $program' || fail "keeping unsaved work through a logout"

step "done"
