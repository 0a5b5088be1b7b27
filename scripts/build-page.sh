#!/usr/bin/env bash
# Builds the page into the folder given as the first argument, installing
# the page's packages first when they are missing or out of date.
set -euo pipefail
out=${1:?output folder}
cd "$(dirname "$0")/../page"
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
LMX_PAGE_OUT="$out" npx --no-install vite build --logLevel warn
