#!/usr/bin/env bash
# Shared by play.sh and test.sh: installs the Debian packages the build needs
# (only when one is missing) and builds the game in build/<kind>.
#   qx_install_packages
#   qx_build <kind> <cmake options...> [--target T]...   (only those targets, when named)
set -euo pipefail

QX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

QX_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri xvfb xauth
    libopenal-dev libsndfile1-dev libcurl4-openssl-dev xdg-utils
    x11-apps x11-utils xfonts-base netpbm python3 xdotool openbox
    libmeshoptimizer-dev libimagequant-dev libfreetype-dev fonts-dejavu-core libespeak-ng-dev
    zlib1g-dev libpng-dev libjpeg-dev libdeflate-dev
    libgtest-dev libgmock-dev libbenchmark-dev
)

qx_install_packages() {
    local missing=()
    local p
    for p in "${QX_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The release build, as play.sh plays it.
QX_RELEASE_OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)

qx_build() {
    local kind="$1"; shift
    local dir="$QX_ROOT/build/$kind"
    local options=() targets=()
    while [ $# -gt 0 ]; do
        if [ "$1" = "--target" ]; then
            targets+=(--target "$2")
            shift 2
        else
            options+=("$1")
            shift
        fi
    done
    cmake -S "$QX_ROOT" -B "$dir" -G Ninja "${options[@]}" >/dev/null
    cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
}
