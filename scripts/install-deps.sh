#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# As root it installs them; otherwise it prints the apt-get line and fails.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libluajit2-5.1-dev luajit2 libtolua++5.1-dev lua-cjson-dev
  zlib1g-dev libminizip-dev libcurl4-openssl-dev
  libpng-dev libjpeg-dev libtiff-dev libxml2-dev libfreetype-dev fonts-dejavu-core fonts-wqy-microhei fontconfig
  libegl-dev libgles-dev libgl1-mesa-dri libx11-dev xvfb
  libopenal-dev libvorbis-dev vorbis-tools
  default-jdk-headless android-liblog-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-graph-dev
  libjsoncpp-dev python3 openssl clang-format unzip
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >&2
apt-get install -y -q "${missing[@]}" >&2
