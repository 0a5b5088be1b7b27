#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs what the build and the tests need
# on Debian 12 and builds the program.

LMX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
LMX_BUILD=${LMX_BUILD:-$LMX_ROOT/build}

LMX_BUILD_PACKAGES=(
  cmake g++ make pkg-config git ca-certificates clang-format clang-tidy
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libx11-dev libxrandr-dev libxres-dev
  libdbusmenu-glib-dev libxtst-dev libxdamage-dev
  nlohmann-json3-dev libsimdjson-dev libbrotli-dev libpng-dev libicu-dev libgtest-dev libgmock-dev
  libbenchmark-dev dpkg-dev
  libwayland-dev plasma-wayland-protocols
)
# fonts-noto-cjk: the program ships Japanese, Korean and Chinese texts;
# fonts-noto-color-emoji: names and texts of tabs and widgets may hold emoji.
# gstreamer1.0-libav: the web view's decoders for AAC (.m4a, .aac) and WMA.
# The Debian package depends on the same (CMakeLists.txt).
LMX_RUN_PACKAGES=(
  xvfb xauth openbox x11-utils x11-xserver-utils xdotool dbus dbus-x11 imagemagick
  fonts-noto-cjk fonts-noto-color-emoji gstreamer1.0-libav
)
# procps: pgrep, for the end-to-end tests and test.sh; gstreamer1.0-tools:
# gst-launch-1.0 makes the audio clips of the end-to-end tests; python3-xlib:
# the freeze meter's pings (tests/e2e/freeze_meter.py, also used by bench/);
# trash-cli: the desktop's trash reader that the trash test checks against;
# python3-pyatspi, at-spi2-core: the accessible tree read as a screen reader
# reads it (tests/e2e/a11y_tree.py).
# desktop-file-utils, appstream, dex and libgtk-3-bin (gtk-launch) check the
# installed entries and start the program from them; x11-xkb-utils: setxkbmap
# changes the keyboard's layout under the key-grab test.
# kwin-wayland (with XWayland), xdg-desktop-portal and xdg-desktop-portal-kde:
# a real desktop portal that binds the global shortcut in a Wayland session.
# xfce4-panel: a desktop panel whose status tray is a real tray host.
LMX_TEST_PACKAGES=(
  webkit2gtk-driver procps gstreamer1.0-tools
  desktop-file-utils appstream dex libgtk-3-bin file
  clang libclang-rt-14-dev
  python3-dbus python3-gi python3-xlib xclip wmctrl trash-cli
  python3-pyatspi at-spi2-core
  x11-xkb-utils
  xserver-xorg-core xserver-xorg-video-dummy
  kwin-wayland xwayland xdg-desktop-portal xdg-desktop-portal-kde
  xfce4-panel
)

lmx_log() { printf '[lmx] %s\n' "$*" >&2; }

# Installs the Debian packages of the lists given that are not installed yet.
lmx_install_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  lmx_log "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Node.js and npm build the page; the machine's own installation is used
# when there is one (Debian's packages otherwise).
lmx_ensure_node() {
  command -v node >/dev/null && command -v npm >/dev/null && return 0
  lmx_install_packages nodejs npm
}

lmx_npm_ci() {
  local dir=$1
  if [ ! -d "$dir/node_modules" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    lmx_log "installing page packages in $dir"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

# lmx_configure DIR [cmake args...]
lmx_configure() {
  local dir=$1
  shift
  cmake -S "$LMX_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# lmx_configure_build DIR [cmake args...]: every target (program, tests,
# benchmarks).
lmx_configure_build() {
  lmx_configure "$@" && cmake --build "$1" -j"$(nproc)"
}

# lmx_build_program DIR [cmake args...]: the program alone.
lmx_build_program() {
  lmx_configure "$@" && cmake --build "$1" -j"$(nproc)" --target lmx
}

# The sanitized build: clang with AddressSanitizer and UBSan (errors fatal)
# and the fuzzer's coverage instrumentation, on the page of $LMX_BUILD. It
# holds both the sanitized host tests and the fuzz targets (scripts/fuzz.sh),
# so that the libraries are compiled once for both.
LMX_SANITIZED_BUILD=${LMX_FUZZ_BUILD:-$LMX_BUILD-fuzz}
LMX_FUZZ_TARGET_NAMES=(fuzz_store_file fuzz_window_state fuzz_second_launch fuzz_bridge fuzz_clipboard fuzz_picture)
lmx_configure_sanitized() {
  if [ ! -f "$LMX_BUILD/page-dist/index.html" ]; then
    lmx_log "no page build in $LMX_BUILD/page-dist: run the host build first"
    return 1
  fi
  cmake -S "$LMX_ROOT" -B "$LMX_SANITIZED_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DLMX_FUZZ=ON -DLMX_BUILD_APP=OFF \
    -DLMX_PAGE_DIST="$LMX_BUILD/page-dist" >/dev/null
}

# Starts Xvfb on a free display with openbox when no display is present.
# Sets DISPLAY and LMX_XVFB_PID / LMX_WM_PID.
lmx_start_display() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  LMX_XVFB_PID=$!
  local num
  read -r num <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$num"
  openbox >/dev/null 2>&1 &
  LMX_WM_PID=$!
  sleep 0.5
}

lmx_stop_display() {
  [ -n "${LMX_WM_PID:-}" ] && kill "$LMX_WM_PID" 2>/dev/null
  [ -n "${LMX_XVFB_PID:-}" ] && kill "$LMX_XVFB_PID" 2>/dev/null
  return 0
}

# Starts a private session bus. Sets DBUS_SESSION_BUS_ADDRESS and
# LMX_BUS_PID.
lmx_start_session_bus() {
  local out
  out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || return 1
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$out")
  LMX_BUS_PID=$(sed -n 2p <<<"$out")
  export DBUS_SESSION_BUS_ADDRESS
}

lmx_stop_session_bus() {
  [ -n "${LMX_BUS_PID:-}" ] && kill "$LMX_BUS_PID" 2>/dev/null
  return 0
}
