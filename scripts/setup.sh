#!/usr/bin/env bash
# Installs the Debian 12 packages the engine, its tools, tests, benchmarks and fuzzers need.
# Idempotent: when everything is present it installs nothing and prints nothing.
set -euo pipefail

packages=(
  cmake pkg-config g++ make clang-14 libclang-rt-14-dev
  libsdl2-dev libjpeg62-turbo-dev libvorbis-dev libogg-dev zlib1g-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils x11-apps imagemagick libgl1-mesa-dri
  ffmpeg vorbis-tools libjpeg-turbo-progs
  libfreetype-dev fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q >/dev/null
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
