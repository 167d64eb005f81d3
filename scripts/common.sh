# Shared by ./run, ./test and .ci/run: install what the build needs, then configure and build.

# Debian packages the program needs to build and run. Fonts: metric twins of the Windows fonts that
# worksheets name, box-drawing glyphs for the fraction strips, a Comic Sans stand-in.
TW_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev ccache
             fonts-liberation2 fonts-dejavu-core fonts-comic-neue xdg-utils libbenchmark-dev)

# What ./test's own tests use besides: PDFs read back (poppler-utils); faults injected into system calls
# (strace); real windows on a virtual X screen,
# driven by keys and read through the accessibility bus, with and without a window manager and under the
# GTK desktop theme. CUPS and LibreOffice are not among them: those tests skip without them (.ci/run has
# them).
TW_TEST_PACKAGES=(poppler-utils strace xvfb xauth xdotool dbus at-spi2-core python3-pyatspi python3-xlib
                  xfwm4 qt6-gtk-platformtheme)

tw_missing_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    echo "${missing[@]}"
}

tw_install_packages() {
    local missing
    missing=$(tw_missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them as root with:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends $missing" >&2
        echo "or, where sudo is set up:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends $missing" >&2
        exit 1
    fi
    echo "Installing: $missing"
    apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

# tw_build DIR BUILD_TYPE [cmake options...]
tw_build() {
    local dir=$1 type=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    cmake --build "$dir"
}

# Printing and word-processor tests (CI): a running CUPS scheduler with a printer-driver-cups-pdf queue.
# Installing the driver while the scheduler runs usually makes a queue; one is added when none exists.
tw_start_print_queue() {
    if ! lpstat -r 2>/dev/null | grep -q "is running"; then
        mkdir -p /run/cups
        cupsd
        local i
        for i in $(seq 1 50); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.2; done
    fi
    if ! lpstat -v 2>/dev/null | grep -q ": cups-pdf:"; then
        lpadmin -p TallyworksPDF -v cups-pdf:/ -E -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
    fi
    lpstat -v | grep ": cups-pdf:"
}

# After a ctest run in DIR: the tests and test functions that skipped, and why, so that a run that
# "passed" says what it did not try.
tw_report_skips() {
    local log=$1/Testing/Temporary/LastTest.log
    [ -f "$log" ] || return 0
    local skips
    skips=$(grep -hE '^SKIP +: |^SKIP: ' "$log" | sed -E 's/^SKIP +: /  /; s/^SKIP: /  /' | sort -u || true)
    if [ -z "$skips" ]; then
        echo "Nothing skipped."
        return 0
    fi
    echo "Skipped ($(printf '%s\n' "$skips" | wc -l)), for want of what they name:"
    printf '%s\n' "$skips" | sed -E 's/ +Loc: .*//'
}
