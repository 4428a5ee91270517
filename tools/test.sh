#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test offscreen, with a fresh HOME, in a private network namespace
# that has only loopback. Then builds the tests listed in tests/tsan_tests.txt with
# ThreadSanitizer and runs them, and builds each fuzz target in fuzz/ with clang and
# runs it briefly on a copy of its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
test_home=$(mktemp -d)
fuzz_work=$(mktemp -d)
trap 'rm -rf "$test_home" "$fuzz_work"' EXIT

# ---- AddressSanitizer and UndefinedBehaviorSanitizer: every test ----
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DTALUMOX_SANITIZE=ON
cmake --build build/test -j"$jobs"
HOME="$test_home" QT_QPA_PLATFORM=offscreen \
  bash tools/netns-run ctest --test-dir build/test --output-on-failure -j"$jobs" "$@"

# ---- ThreadSanitizer: only the tests named in tests/tsan_tests.txt ----
mapfile -t tsan_tests < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' tests/tsan_tests.txt | grep -v '^$' | sort -u)
if [ ${#tsan_tests[@]} -gt 0 ]; then
  cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DTALUMOX_TSAN=ON
  cmake --build build/tsan -j"$jobs" --target "${tsan_tests[@]}"
  tsan_regex="^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
  HOME="$test_home" QT_QPA_PLATFORM=offscreen \
    bash tools/netns-run ctest --test-dir build/tsan --output-on-failure -j"$jobs" -R "$tsan_regex"
fi

# ---- Fuzz targets: about 30 seconds each on a copy of the seed corpus ----
shopt -s nullglob
fuzz_sources=(fuzz/fuzz_*.cpp)
if [ ${#fuzz_sources[@]} -gt 0 ]; then
  cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
    -DTALUMOX_FUZZ=ON -DTALUMOX_BUILD_TESTS=OFF
  fuzz_targets=()
  for source in "${fuzz_sources[@]}"; do
    fuzz_targets+=("$(basename "$source" .cpp)")
  done
  cmake --build build/fuzz -j"$jobs" --target "${fuzz_targets[@]}"
  mkdir -p build/fuzz/artifacts
  for target in "${fuzz_targets[@]}"; do
    name=${target#fuzz_}
    corpus="$fuzz_work/$name"
    mkdir -p "$corpus"
    if [ -d "fuzz/corpus/$name" ]; then
      cp -r "fuzz/corpus/$name/." "$corpus/"
    fi
    echo "Fuzzing $name"
    HOME="$test_home" QT_QPA_PLATFORM=offscreen \
      ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "build/fuzz/fuzz/$target" -max_total_time=30 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="build/fuzz/artifacts/$name-" -print_final_stats=1 "$corpus"
  done
fi
