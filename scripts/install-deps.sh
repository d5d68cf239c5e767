#!/usr/bin/env bash
# Installs the Debian packages the build needs (and python3-cairo, which scripts/make_art.py
# draws the sprites with). Idempotent: installs only what is missing
# and says what it installs.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang clang-format libclang-rt-14-dev lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsqlite3-dev nettle-dev uuid-dev libicu-dev libglm-dev libpng-dev
  libcurl4-openssl-dev libcpp-httplib-dev
  libsdl2-dev libepoxy-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libtinygltf-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra libstb-dev xvfb xauth zlib1g-dev
  libfontconfig-dev libsndfile1-dev python3-cairo libimgui-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages already installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "install-deps: done"
