#!/usr/bin/env bash
# Installs what is missing, builds the release program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTALUMOX_BUILD_TESTS=OFF
cmake --build build/release -j"$(nproc)"
exec ./build/release/src/talumox-vum "$@"
