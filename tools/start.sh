#!/usr/bin/env bash
# Installs what is missing, builds the release program and starts it. With nothing
# to rebuild, the build step only checks the sources' timestamps.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build=build/release
# A tree configured by an older version of this script with another generator.
if [ -f "$build/CMakeCache.txt" ] && [ ! -f "$build/build.ninja" ]; then
  rm -rf "$build"
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALUMOX_BUILD_TESTS=OFF -DTALUMOX_UNITY=ON
fi
cmake --build "$build" -j"$(nproc)"
exec "./$build/src/talumox-vum" "$@"
