#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer), replays the kept crash inputs, then fuzzes
# each target for SECONDS (default 20) from the seeds in fuzz/corpus/.
#   fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(load_eboot extract probe ccd cue decompress compress chd ecm subchannel)

source scripts/deps.sh
ebf_ccache_env
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${EBF_CACHE[@]}" \
  -DEBF_FUZZ=ON -DEBF_CORE_ONLY=ON -DEBF_SANITIZE=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz

max_len() {
  case $1 in
    load_eboot|extract) echo 2300000 ;; # a package holds a 1 MiB header per disc; seeds have two
    probe) echo 120000 ;;
    chd|ecm) echo 140000 ;;
    decompress|compress) echo 40000 ;;
    *) echo 8192 ;;
  esac
}

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# One target per core at a time: each still fuzzes for SECONDS, the whole run takes less.
fuzz_one() { # target: prints its report; fails when it left a crash, leak, timeout or OOM input
  local t=$1 bin=build-fuzz/bin/fuzz_$1 work
  if [ -d "fuzz/regressions/$t" ] && [ -n "$(ls -A "fuzz/regressions/$t")" ]; then
    echo "== $t: replaying kept crash inputs"
    if ! "$bin" -runs=1 fuzz/regressions/"$t"/* > "$logs/$t.replay" 2>&1; then
      grep -E 'ERROR|SUMMARY' "$logs/$t.replay" || true
      echo "== $t: FAILED on a kept crash input"
      return 1
    fi
  fi
  work=$(mktemp -d)
  echo "== $t: fuzzing for ${seconds}s"
  # New inputs go to a scratch corpus; the kept seeds stay as they are.
  "$bin" -max_total_time="$seconds" -max_len="$(max_len "$t")" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$work/" "$work" "fuzz/corpus/$t" 2>&1 | grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==|INFO: Running|Done)|ERROR|SUMMARY|Test unit written' || true
  if ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* >/dev/null 2>&1; then
    echo "== $t: FAILED; inputs kept in $work"
    return 1
  fi
  rm -rf "$work"
}

parallel=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed=0
for ((i = 0; i < ${#targets[@]}; i += parallel)); do
  pids=()
  batch=("${targets[@]:i:parallel}")
  for t in "${batch[@]}"; do
    fuzz_one "$t" > "$logs/$t.log" 2>&1 &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    wait "${pids[$k]}" || failed=1
    cat "$logs/${batch[$k]}.log"
  done
done
if [ "$failed" != 0 ]; then
  echo "fuzzing FAILED (see above)" >&2
  exit 1
fi
