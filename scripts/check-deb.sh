#!/usr/bin/env bash
# Builds the Debian package from a build folder (CPack), installs it into
# this machine with apt-get, starts the program from its application entry
# under a virtual display, a session bus and a home folder of its own, and
# waits for its window; then ends it and removes the package. The package is
# removed whatever happened, so a failed check leaves the machine as it was.
#
# scripts/check-deb.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/common.sh"

build=$(cd "${1:?usage: check-deb.sh BUILD_DIR}" && pwd)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
apt() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@"; }
installed() { dpkg-query -W -f='${Status}' lmx 2>/dev/null | grep -q "install ok installed"; }
present() { dpkg-query -W -f='${Status}' lmx 2>/dev/null | grep -qv "not-installed"; }

# A package installed here by someone is theirs: it is neither replaced nor
# removed (a test machine, CI=true, is the check's own).
if installed && [ "${CI:-}" != "true" ]; then
  lmx_log "the package lmx is installed on this machine: the package check is skipped"
  lmx_log "(remove it with: apt-get remove lmx)"
  exit 0
fi

work=$(mktemp -d)
program=""
cleanup() {
  local status=$?
  [ -n "$program" ] && kill "$program" 2>/dev/null
  lmx_stop_session_bus
  lmx_stop_display
  if present; then
    apt purge lmx >/dev/null || $sudo dpkg --purge lmx >/dev/null || status=1
  fi
  if present; then
    lmx_log "the package lmx could not be removed"
    status=1
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"
  exit 1
}
deb=$(echo "$work"/package/lmx_*.deb)
[ -f "$deb" ] || {
  lmx_log "cpack made no lmx_*.deb"
  exit 1
}
lmx_log "$(dpkg-deb -f "$deb" Package Version Depends | tr '\n' ' ')"
apt install --no-install-recommends "$deb" >/dev/null

# A session of its own, as a desktop's menu would start the program in.
mkdir -p "$work"/{home,config,data,cache,run}
chmod 700 "$work"/*
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run NO_AT_BRIDGE=1 GDK_BACKEND=x11
# The package's own entry and program, not those of an install into
# /usr/local, which would come first.
export XDG_DATA_DIRS=/usr/share PATH=/usr/bin:/bin
unset WAYLAND_DISPLAY
lmx_start_display
lmx_start_session_bus
gtk-launch app.lumarix.lmx >"$work/program.log" 2>&1

# The program of this session (other copies may run on the machine).
ours() {
  local p
  for p in $(pgrep -x lmx); do
    if { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "HOME=$HOME"; then
      echo "$p"
      return 0
    fi
  done
  return 1
}
window=""
for _ in $(seq 600); do
  program=$(ours) || true
  window=$(xdotool search --onlyvisible --name '^Lumarix$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && [ -n "$program" ] && break
  sleep 0.1
done
if [ -z "$window" ] || [ -z "$program" ]; then
  lmx_log "the installed program showed no window within a minute:"
  cat "$work/program.log"
  exit 1
fi
exe=$(readlink "/proc/$program/exe")
if [ "$exe" != /usr/bin/lmx ]; then
  lmx_log "the window is not the installed program's (it runs $exe)"
  exit 1
fi
lmx_log "the installed program started from its entry and showed its window"
# Its web process loads the program's web process extension from the package.
extension=$(dpkg -L lmx | grep '/web-extensions/libshell_memory_release\.so$' || true)
if [ -z "$extension" ]; then
  lmx_log "the package holds no web process extension"
  exit 1
fi
loaded=""
for _ in $(seq 600); do
  for p in $(pgrep -P "$program" -x WebKitWebProces); do
    grep -q "$extension" "/proc/$p/maps" 2>/dev/null && loaded=$p
  done
  [ -n "$loaded" ] && break
  sleep 0.1
done
if [ -z "$loaded" ]; then
  lmx_log "the installed program's web process did not load $extension"
  exit 1
fi
lmx_log "its web process loaded $extension"
