#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test offscreen, with a fresh HOME, in a private network namespace
# that has only loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DTALUMOX_SANITIZE=ON
cmake --build build/test -j"$(nproc)"
test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT
HOME="$test_home" QT_QPA_PLATFORM=offscreen \
  bash tools/netns-run ctest --test-dir build/test --output-on-failure -j"$(nproc)" "$@"
