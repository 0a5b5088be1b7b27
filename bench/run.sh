#!/usr/bin/env bash
# Measures the program against a bare WebKitGTK window in the same run:
#   bench/run.sh memory|idle|startup|shortcut|tab|store|roundtrip|freeze|all [--runs N]
#                [--presses N] [--chromium] [--smoke]
# Installs what is missing and builds first. --chromium adds a Chromium app
# window showing the floor's page to the memory comparison (and installs
# Debian's chromium for it); --smoke runs each measurement once, briefly.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

# python3-xlib: the freeze meter's pings; xclip offers the freeze case's picture.
LMX_BENCH_PACKAGES=(webkit2gtk-driver python3-xlib xclip)
for a in "$@"; do
  [ "$a" = "--chromium" ] && LMX_BENCH_PACKAGES+=(chromium)
done
lmx_install_packages "${LMX_BUILD_PACKAGES[@]}" "${LMX_RUN_PACKAGES[@]}" "${LMX_BENCH_PACKAGES[@]}"
lmx_ensure_node
lmx_npm_ci "$LMX_ROOT/page"
lmx_npm_ci "$LMX_ROOT/bench"
lmx_configure_build "$LMX_BUILD" >/dev/null
LMX_BUILD="$LMX_BUILD" exec node "$LMX_ROOT/bench/run.mjs" "$@"
