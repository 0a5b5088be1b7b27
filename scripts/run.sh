#!/usr/bin/env bash
# Builds Lumarix (the program alone) and starts it with the arguments given.
# With no display present it starts a virtual one (Xvfb with the openbox
# window manager) and says so; with no session bus, a private one. Both are
# stopped when the program ends or the script is stopped.
set -euo pipefail
source "$(dirname "$0")/common.sh"

lmx_install_packages "${LMX_BUILD_PACKAGES[@]}" "${LMX_RUN_PACKAGES[@]}"
lmx_ensure_node
lmx_npm_ci "$LMX_ROOT/page"
lmx_build_program "$LMX_BUILD"

stop_all() {
  lmx_stop_session_bus
  lmx_stop_display
}
trap stop_all EXIT

if [ -z "${DISPLAY:-}" ]; then
  lmx_start_display
  lmx_log "no display found: started a virtual one on $DISPLAY (Xvfb + openbox)"
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  lmx_start_session_bus
fi

lmx_log "starting $LMX_BUILD/lmx $*"
# The program runs as a child of this script, so that the script is still
# there to stop what it started; the signals that end the script are passed
# on to the program, which then ends as it would on its own.
"$LMX_BUILD/lmx" "$@" &
program=$!
trap 'kill -TERM "$program" 2>/dev/null' INT TERM HUP
# A signal interrupts the wait with the program still running.
while kill -0 "$program" 2>/dev/null; do
  wait "$program" || true
done
status=0
wait "$program" || status=$?
exit "$status"
