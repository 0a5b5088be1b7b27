#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan, in the
# sanitized build that scripts/test.sh runs the host tests from too) and runs
# each one over its seed corpus in tests/fuzz/corpus/<target>.
#
#   scripts/fuzz.sh [RUNS]        RUNS inputs per target (default 1000000)
#   scripts/fuzz.sh --quick       a few thousand inputs each, as test.sh does
#
# LMX_FUZZ_TARGETS picks targets (names separated by blanks);
# LMX_FUZZ_JOBS=N splits each target's inputs over N processes (different
# seeds) that run at once.
#
# New inputs found go to build-fuzz/corpus/<target> (the checked-in seeds are
# never changed); a crash leaves its input in build-fuzz/ and fails.
set -uo pipefail
source "$(dirname "$0")/common.sh"
set -e

runs=${1:-1000000}
[ "$runs" = "--quick" ] && runs=${LMX_FUZZ_QUICK_RUNS:-3000}
out=$LMX_SANITIZED_BUILD
read -r -a targets <<<"${LMX_FUZZ_TARGETS:-${LMX_FUZZ_TARGET_NAMES[*]}}"

# Nothing to do here when scripts/test.sh has built them already.
lmx_configure_sanitized
cmake --build "$out" -j"$(nproc)" --target "${targets[@]}"

jobs=${LMX_FUZZ_JOBS:-1}
# One input takes milliseconds; the limit only catches an input that never
# ends, with room for a machine busy with other work.
timeout=${LMX_FUZZ_TIMEOUT:-120}
status=0
for t in "${targets[@]}"; do
  work=$out/corpus/$t
  mkdir -p "$work"
  lmx_log "$t: $runs inputs in $jobs process(es)"
  pids=()
  for j in $(seq 1 "$jobs"); do
    # -rss_limit_mb keeps a leak from taking the machine; the seeds are
    # read, new inputs are written to the work folder only.
    (cd "$out" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      exec "./$t" -runs=$((runs / jobs)) -seed="$j" -max_len=8192 -rss_limit_mb=2048 -timeout="$timeout" \
      -print_final_stats=1 "$work" "$LMX_ROOT/tests/fuzz/corpus/$t" >"$out/$t.$j.log" 2>&1) &
    pids+=($!)
  done
  for j in $(seq 1 "$jobs"); do
    if ! wait "${pids[$((j - 1))]}"; then
      tail -40 "$out/$t.$j.log" >&2
      lmx_log "!! $t failed (log: $out/$t.$j.log)"
      status=1
    else
      grep -E "^Done|^stat::number_of_executed_units" "$out/$t.$j.log" | tr '\n' ' ' >&2
      echo >&2
    fi
  done
done
exit $status
