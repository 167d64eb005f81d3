#!/usr/bin/env bash
# A teacher's first start on a fresh Debian 12 machine: a minimal root file system made by
# `debootstrap --variant=minbase bookworm` (no recommends, no desktop, no sudo), the Debian package of the
# Release build installed into it as the README says, and then what such a machine meets:
#   - the scripts' install line, for a user who is not root, can be typed there (no sudo on the machine);
#   - xvfb-run, installed without recommends as ./run --xvfb installs it, starts a virtual screen;
#   - tallyworks without a display says so plainly; tallyworks-batch says nothing but the files it wrote;
#   - tallyworks on the virtual screen reaches its main menu, and opens a saved worksheet in its window;
#   - xdg-open can tell a worksheet's type (QuickWord hands sheets to the word processor through it).
# Needs root, debootstrap and Debian's package servers; takes a few minutes (the time is printed).
# Usage: tests/package/fresh-machine.sh [PACKAGE.deb]   (default: build/tallyworks_*.deb)
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/common.sh

started=$(date +%s)
step() { echo "== fresh machine: $* ($(($(date +%s) - started)) s)"; }
fail() {
    echo "fresh-machine check FAILED: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "run it as root: it makes a root file system"
tw_install_packages debootstrap
deb=${1:-}
if [ -z "$deb" ]; then
    debs=(build/tallyworks_*.deb)
    [ -f "${debs[0]}" ] || fail "no build/tallyworks_*.deb: run tests/package/check-package.sh first"
    deb=${debs[0]}
fi

root=$(mktemp -d /var/tmp/tw-fresh.XXXXXX)
chmod 755 "$root" # the root of the machine: every user enters it
mounted=()
cleanup() {
    local m
    for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT

# The root file system shares the machine's network, so an X server there cannot take a display number
# that one of the machine's own (an X server of another test) holds through its abstract socket, though
# the lock files xvfb-run -a looks at are the root file system's own: the number is chosen here.
free_display() {
    local n
    for n in $(seq 200 999); do
        [ -e "/tmp/.X$n-lock" ] && continue
        grep -q "@/tmp/.X11-unix/X$n\b" /proc/net/unix 2>/dev/null && continue
        echo "$n"
        return
    done
    echo 999
}

step "debootstrap --variant=minbase bookworm"
mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
debootstrap --variant=minbase bookworm "$root" "${mirror:-http://deb.debian.org/debian}" >"$root.log" 2>&1 ||
    { tail -20 "$root.log"; rm -f "$root.log"; fail "debootstrap"; }
rm -f "$root.log"
for m in proc dev dev/pts sys; do
    mount --bind "/$m" "$root/$m"
    mounted=("$root/$m" "${mounted[@]}")
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
[ ! -e "$root/usr/bin/sudo" ] || fail "the minimal machine has sudo; the check would not show its lack"

step "the install line for a user who is not root"
mkdir -p "$root/tmp/tw/scripts"
cp scripts/common.sh "$root/tmp/tw/scripts/"
in_root useradd --create-home --shell /bin/bash teacher
said=$(in_root su teacher -c '. /tmp/tw/scripts/common.sh; tw_install_packages xvfb' 2>&1 || true)
line=$(printf '%s\n' "$said" | grep -m1 '^  apt-get update' || true)
[ -n "$line" ] || fail "no install line for root among: $said"
# Typed as root on this machine, the line works.
in_root sh -c "${line# }" >/dev/null 2>&1 || fail "the printed line failed as root: $line"
in_root sh -c 'command -v xvfb-run' >/dev/null || fail "the printed line did not install xvfb-run"

step "the package, installed without recommends, with the virtual screen ./run --xvfb uses"
cp "$deb" "$root/tmp/tallyworks.deb"
in_root sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    /tmp/tallyworks.deb xvfb xauth xdotool' >/dev/null 2>&1 || fail "apt-get install ./tallyworks.deb xvfb xauth"
in_root xvfb-run -n "$(free_display)" true || fail "xvfb-run does not start a virtual screen (status $?)"

step "the programs without a display, and without a login session"
said=$(in_root su teacher -c 'tallyworks' 2>&1) && fail "tallyworks without a display went on"
printf '%s\n' "$said" | grep -q 'and none was found' || fail "tallyworks without a display said: $said"
! printf '%s\n' "$said" | grep -q -e Reinstalling -e XDG_RUNTIME_DIR || fail "Qt's noise: $said"
said=$(in_root su teacher -c 'cd && tallyworks-batch --activity gcf --count 5 --out sheet.rtf' 2>&1) ||
    fail "tallyworks-batch: $said"
[ "$said" = "$(printf 'sheet.rtf\nsheet(Answer Key).rtf')" ] ||
    fail "tallyworks-batch said more than the files it wrote: $said"

step "xdg-open can tell a worksheet's type"
type=$(in_root su teacher -c 'xdg-mime query filetype /home/teacher/sheet.rtf' 2>&1 || true)
case "$type" in
*rtf*) ;;
*) fail "xdg-mime query filetype gives \"$type\" for a worksheet" ;;
esac

step "tallyworks on the virtual screen: the main menu, then a saved worksheet"
in_root su teacher -c 'xvfb-run -n '"$(free_display)"' -s "-screen 0 1024x768x24" sh -c "
    tallyworks & p=\$!
    for i in \$(seq 60); do xdotool search --onlyvisible --name \"^Tallyworks-- Fractions Edition\\\$\" >/dev/null && break; sleep 0.5; done
    xdotool search --onlyvisible --name \"^Tallyworks-- Fractions Edition\\\$\" >/dev/null || exit 3
    kill \$p; wait \$p
    tallyworks \$HOME/sheet.rtf & p=\$!
    for i in \$(seq 60); do xdotool search --onlyvisible --name \"^sheet.rtf .* Tallyworks\\\$\" >/dev/null && break; sleep 0.5; done
    xdotool search --onlyvisible --name \"^sheet.rtf .* Tallyworks\\\$\" >/dev/null || exit 4
    kill \$p; wait \$p; exit 0"' >/dev/null 2>&1 || fail "tallyworks on the virtual screen (status $?)"

step "done"
