#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Does nothing when every package is already installed.
set -euo pipefail
packages=(
  build-essential cmake pkg-config ninja-build lld
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6opengl6-dev libgl-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libopencv-videoio-dev
  libfftw3-dev libmpg123-dev libzip-dev libssl-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  xvfb libgl1-mesa-dri
  iproute2 util-linux
  clang-14 libclang-rt-14-dev
)
# One query for all of them: a package that is not installed prints nothing.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | grep ' install ok installed$' | cut -d' ' -f1 || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" = "0" ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
