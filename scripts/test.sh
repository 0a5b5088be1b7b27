#!/usr/bin/env bash
# Builds everything and runs every test suite: the host tests (CTest), the
# host tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the page's checks and tests (ESLint, Prettier, TypeScript, Vitest) and the
# end-to-end tests of the real program under Xvfb. Exits non-zero on any
# failure.
set -uo pipefail
source "$(dirname "$0")/common.sh"
set -e
lmx_install_packages "${LMX_BUILD_PACKAGES[@]}" "${LMX_RUN_PACKAGES[@]}" "${LMX_TEST_PACKAGES[@]}"
lmx_ensure_node
lmx_npm_ci "$LMX_ROOT/page"
lmx_npm_ci "$LMX_ROOT/tests/e2e"
set +e

failures=()
step() {
  local name=$1
  shift
  lmx_log "== $name"
  if ! "$@"; then
    failures+=("$name")
    lmx_log "!! $name failed"
  fi
}

host_build() { lmx_configure_build "$LMX_BUILD"; }
host_tests() { ctest --test-dir "$LMX_BUILD" --output-on-failure -j"$(nproc)"; }
sanitized() {
  lmx_configure_build "$LMX_BUILD-asan" -DLMX_SANITIZE=ON -DLMX_BUILD_APP=OFF \
    -DLMX_PAGE_DIST="$LMX_BUILD/page-dist" &&
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$LMX_BUILD-asan" --output-on-failure -j"$(nproc)"
}
page_checks() {
  (cd "$LMX_ROOT/page" && npx --no-install tsc --noEmit -p . && npx --no-install eslint . --max-warnings 0 &&
    npx --no-install prettier --check . >/dev/null)
}
page_tests() { (cd "$LMX_ROOT/page" && npx --no-install vitest run); }
e2e_tests() { LMX_BIN="$LMX_BUILD/lmx" node --test --test-concurrency=4 "$LMX_ROOT"/tests/e2e/*.test.mjs; }

step "host build" host_build
if [ ${#failures[@]} -eq 0 ]; then
  step "host tests" host_tests
  step "host tests (ASan+UBSan)" sanitized
  step "page checks" page_checks
  step "page tests" page_tests
  step "end-to-end tests" e2e_tests
fi

if [ ${#failures[@]} -ne 0 ]; then
  lmx_log "FAILED: ${failures[*]}"
  exit 1
fi
lmx_log "all suites passed"
