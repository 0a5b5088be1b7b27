#!/usr/bin/env bash
# Builds Lumarix and starts it. With no display present it starts a virtual
# one (Xvfb with the openbox window manager) and says so.
set -euo pipefail
source "$(dirname "$0")/common.sh"

lmx_install_packages "${LMX_BUILD_PACKAGES[@]}" "${LMX_RUN_PACKAGES[@]}"
lmx_ensure_node
lmx_npm_ci "$LMX_ROOT/page"
lmx_configure_build "$LMX_BUILD"

if [ -z "${DISPLAY:-}" ]; then
  lmx_start_display
  trap lmx_stop_display EXIT
  lmx_log "no display found: started a virtual one on $DISPLAY (Xvfb + openbox)"
fi
lmx_log "starting $LMX_BUILD/lmx $*"
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$LMX_BUILD/lmx" "$@"
fi
exec "$LMX_BUILD/lmx" "$@"
