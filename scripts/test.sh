#!/usr/bin/env bash
# Builds everything and runs every test suite: clang-format and clang-tidy,
# the host tests (CTest), the host tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzz targets over their seed corpus,
# the page's checks and tests (ESLint, Prettier, TypeScript, Vitest) and the
# end-to-end tests of the real program under Xvfb, one brief run of each
# benchmark, a Release build of the program and its Debian package (installed
# into this machine, started and removed). Exits non-zero on any failure.
set -uo pipefail
source "$(dirname "$0")/common.sh"
set -e
lmx_install_packages "${LMX_BUILD_PACKAGES[@]}" "${LMX_RUN_PACKAGES[@]}" "${LMX_TEST_PACKAGES[@]}"
lmx_ensure_node
lmx_npm_ci "$LMX_ROOT/page"
lmx_npm_ci "$LMX_ROOT/tests/e2e"
lmx_npm_ci "$LMX_ROOT/bench"
set +e

failures=()
step() {
  local name=$1
  shift
  lmx_log "== $name"
  local started=$SECONDS
  if ! "$@"; then
    failures+=("$name")
    lmx_log "!! $name failed"
    lmx_log "   $name: $((SECONDS - started)) s"
    return 1
  fi
  lmx_log "   $name: $((SECONDS - started)) s"
}

# The end-to-end tests point the update check at a server of their own
# through the environment (a test build's setting; shipped builds ignore it).
host_build() { lmx_configure_build "$LMX_BUILD" -DLMX_UPDATE_URL_FROM_ENV=ON; }
host_format() {
  local files
  mapfile -t files < <(cd "$LMX_ROOT" && git ls-files '*.cpp' '*.hpp')
  (cd "$LMX_ROOT" && clang-format --dry-run --Werror "${files[@]}")
}
# clang-tidy over the platform-free host code (the GTK backend's headers make
# tidy slow there). The build's commands are GCC's: a warning option only GCC
# knows must not stop clang from reading them. It takes minutes of processor
# time, so it runs beside the other suites at the lowest priority: on a machine of few cores it fills the
# time they leave a core idle (links, single-threaded checks, the end-to-end
# tests' waits) and finishes at full speed once they are done.
tidy_log=$LMX_BUILD/clang-tidy.log
tidy_start() {
  local files
  mapfile -t files < <(cd "$LMX_ROOT" && git ls-files 'shell/core/*.cpp' 'shell/components/*.cpp' 'src/*.cpp')
  tidy_started=$SECONDS
  (cd "$LMX_ROOT" && printf '%s\n' "${files[@]}" |
    nice -n 19 xargs -P "$(nproc)" -n 2 clang-tidy -p "$LMX_BUILD" --quiet \
      --extra-arg=-Wno-unknown-warning-option 2>/dev/null) >"$tidy_log" &
  tidy_pid=$!
}
tidy_wait() {
  local status=0 p
  # Nothing else is left to run: tidy gets back a normal share of the
  # machine, where that is allowed (lowering a nice value needs root), so
  # that other work on a shared machine does not hold it back.
  for p in $(pgrep -P "$tidy_pid"); do
    renice -n 0 -p "$p" $(pgrep -P "$p") >/dev/null 2>&1 || true
  done
  wait "$tidy_pid" || status=1
  cat "$tidy_log"
  lmx_log "   clang-tidy ran for $((SECONDS - tidy_started)) s beside the other suites"
  return $status
}
# A packager's build: the program alone as Release, whose optimiser brings
# warnings of its own (warnings are errors). Like clang-tidy it runs beside
# the other suites at the lowest priority, on the page of the host build.
release_build_dir=$LMX_BUILD-release
release_start() {
  # The Debian package is made from this build (deb_check): installing
  # needs the program alone, not every target of the build.
  (lmx_configure "$release_build_dir" -DCMAKE_BUILD_TYPE=Release -DLMX_PAGE_DIST="$LMX_BUILD/page-dist" \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON &&
    nice -n 19 cmake --build "$release_build_dir" -j"$(nproc)" --target lmx) >"$LMX_BUILD/release-build.log" 2>&1 &
  release_pid=$!
  release_started=$SECONDS
}
renice_tree() {
  local p
  for p in $(pgrep -P "$1"); do renice_tree "$p"; done
  renice -n 0 -p "$1" >/dev/null 2>&1 || true
}
release_wait() {
  local status=0
  renice_tree "$release_pid"
  wait "$release_pid" || status=1
  [ $status -ne 0 ] && tail -n 60 "$LMX_BUILD/release-build.log"
  lmx_log "   the Release build ran for $((SECONDS - release_started)) s beside the other suites"
  return $status
}
# The Debian package of the Release build, installed into this machine,
# started from its application entry and removed again.
deb_check() { bash "$LMX_ROOT/scripts/check-deb.sh" "$release_build_dir"; }
host_tests() { ctest --test-dir "$LMX_BUILD" --output-on-failure -j"$(nproc)"; }
# The host tests and the fuzz targets come from one clang build with
# AddressSanitizer and UBSan; any report stops the test and fails it.
sanitized_build() {
  lmx_configure_sanitized &&
    cmake --build "$LMX_SANITIZED_BUILD" -j"$(nproc)"
}
sanitized_tests() {
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$LMX_SANITIZED_BUILD" --output-on-failure -j"$(nproc)"
}
# The libFuzzer targets over their seed corpus, a few thousand inputs each
# (scripts/fuzz.sh with a number of runs fuzzes for longer).
fuzz_quick() { bash "$LMX_ROOT/scripts/fuzz.sh" --quick; }
page_checks() {
  (cd "$LMX_ROOT/page" && npx --no-install tsc --noEmit -p . && npx --no-install eslint . --max-warnings 0 &&
    npx --no-install prettier --check . >/dev/null)
}
page_tests() { (cd "$LMX_ROOT/page" && npx --no-install vitest run); }
# A test file that hangs fails after ten minutes rather than holding the
# whole run (the runner bounds each file as a whole, not only each test: a
# file of a few long tests on a 2-core machine needs minutes). Each test file runs a
# whole desktop (display, the program and its web processes, WebDriver): one
# file per core, at most four, so that a machine of few cores is not
# crowded into missing the tests' bounds.
e2e_tests() {
  local files=$(($(nproc) < 4 ? $(nproc) : 4))
  LMX_BIN="$LMX_BUILD/lmx" node --test --test-concurrency="$files" --test-timeout=600000 "$LMX_ROOT"/tests/e2e/*.test.mjs
}
# Every benchmark once, for a few iterations, so that none stops working;
# the figures of a busy test machine mean nothing (bench/run.sh measures).
bench_smoke() {
  "$LMX_BUILD/lmx_bench" --benchmark_min_time=0.01 >/dev/null &&
    LMX_BUILD="$LMX_BUILD" node "$LMX_ROOT/bench/run.mjs" all --smoke
}

step "host build" host_build
if [ ${#failures[@]} -eq 0 ]; then
  tidy_start
  release_start
  step "host checks (clang-format)" host_format
  step "host tests" host_tests
  if step "sanitized build (clang, ASan+UBSan: host tests, fuzz targets)" sanitized_build; then
    step "host tests (ASan+UBSan)" sanitized_tests
    step "fuzz targets (libFuzzer, seed corpus)" fuzz_quick
  fi
  step "page checks" page_checks
  step "page tests" page_tests
  step "end-to-end tests" e2e_tests
  step "benchmarks (one brief run each)" bench_smoke
  step "Release build (the program, waited for)" release_wait &&
    step "Debian package (installed, started from its entry, removed)" deb_check
  step "host checks (clang-tidy, waited for)" tidy_wait
fi

if [ ${#failures[@]} -ne 0 ]; then
  lmx_log "FAILED: ${failures[*]}"
  exit 1
fi
lmx_log "all suites passed"
