#!/usr/bin/env bash
# Installs what is missing, checks that the engine's files include no widget header
# (tools/check-engine-boundary.sh), then:
#  1. builds with clang, AddressSanitizer and UndefinedBehaviorSanitizer one tree that
#     holds every test and every fuzz target (the library carries libFuzzer's
#     coverage hooks, so it is compiled once for both);
#  2. runs every test offscreen, with a fresh HOME, in a private network namespace
#     that has only loopback;
#  3. builds the tests listed in tests/tsan_tests.txt with ThreadSanitizer and runs
#     them;
#  4. runs each fuzz target in fuzz/ for FUZZ_SECONDS (5 unless set) on a copy of
#     its seed corpus, as many at once as there are cores.
# Each stage prints its wall time; the table at the end sums them up.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
test_home=$(mktemp -d)
fuzz_work=$(mktemp -d)
trap 'rm -rf "$test_home" "$fuzz_work"' EXIT

stage_names=()
stage_times=()
stage_started=$SECONDS
end_stage() {
  local took=$((SECONDS - stage_started))
  stage_names+=("$1")
  stage_times+=("$took")
  printf '==== stage "%s" took %d s\n' "$1" "$took"
  stage_started=$SECONDS
}

bash tools/install-deps.sh
end_stage "install"

# The playback and output engine must build and run without a window.
bash tools/check-engine-boundary.sh
end_stage "boundary"

# Line tables are enough for the sanitizers' reports and halve the debug info.
common=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14
        "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -gline-tables-only" -DTALUMOX_BUILD_BENCHMARKS=OFF)

# ---- AddressSanitizer and UndefinedBehaviorSanitizer: tests and fuzz targets ----
cmake -S . -B build/test "${common[@]}" -DTALUMOX_SANITIZE=ON -DTALUMOX_FUZZ=ON -DTALUMOX_UNITY=ON
cmake --build build/test -j"$jobs"
# The engine library links no widget library and leaves no window code open.
bash tools/check-engine-link.sh build/test
end_stage "asan build"

HOME="$test_home" QT_QPA_PLATFORM=offscreen \
  bash tools/netns-run ctest --test-dir build/test --output-on-failure -j"$jobs" "$@"
end_stage "asan tests"

# ---- ThreadSanitizer: only the tests named in tests/tsan_tests.txt ----
mapfile -t tsan_tests < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' tests/tsan_tests.txt | grep -v '^$' | sort -u)
if [ ${#tsan_tests[@]} -gt 0 ]; then
  cmake -S . -B build/tsan "${common[@]}" -DTALUMOX_TSAN=ON -DTALUMOX_UNITY=ON
  cmake --build build/tsan -j"$jobs" --target "${tsan_tests[@]}"
  end_stage "tsan build"
  tsan_regex="^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
  HOME="$test_home" QT_QPA_PLATFORM=offscreen \
    bash tools/netns-run ctest --test-dir build/tsan --output-on-failure -j"$jobs" -R "$tsan_regex"
  end_stage "tsan tests"
fi

# ---- Fuzz targets: FUZZ_SECONDS each on a copy of the seed corpus ----
fuzz_seconds=${FUZZ_SECONDS:-5}
shopt -s nullglob
fuzz_names=()
for source in fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  fuzz_names+=("${name#fuzz_}")
done
if [ ${#fuzz_names[@]} -gt 0 ]; then
  mkdir -p build/test/artifacts
  run_fuzz() {
    local name=$1 corpus="$fuzz_work/$1"
    mkdir -p "$corpus"
    if [ -d "fuzz/corpus/$name" ]; then
      cp -r "fuzz/corpus/$name/." "$corpus/"
    fi
    if HOME="$test_home" QT_QPA_PLATFORM=offscreen \
      ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "build/test/fuzz/fuzz_$name" -seed=1 -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="build/test/artifacts/$name-" -print_final_stats=1 "$corpus" \
        >"$fuzz_work/$name.log" 2>&1; then
      echo "Fuzzing $name: passed ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$fuzz_work/$name.log" | grep -o '[0-9]*$') runs)"
    else
      echo "Fuzzing $name: FAILED"
      cat "$fuzz_work/$name.log"
      return 1
    fi
  }
  export -f run_fuzz
  export fuzz_work test_home fuzz_seconds
  printf '%s\n' "${fuzz_names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_fuzz {}'
  end_stage "fuzz runs"
fi

echo
echo "stage          seconds"
for i in "${!stage_names[@]}"; do
  printf '%-14s %7d\n' "${stage_names[$i]}" "${stage_times[$i]}"
done
printf '%-14s %7d\n' "total" "$SECONDS"
