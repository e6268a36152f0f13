#!/usr/bin/env bash
# Installs every Debian package Larkspire needs to build, run and test.
# Safe to run again: apt-get skips what is already there. Run as root on Debian 12.
set -euo pipefail

packages=(
  build-essential cmake g++ clang ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libmpfr-dev libgmp-dev
  libbox2d-dev
  nlohmann-json3-dev
  libglfw3-dev libgles-dev libegl-dev libegl-mesa0 libopenal-dev libstb-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri xdotool
  # reliability: libFuzzer and the sanitizers' runtimes for clang
  clang-14 libclang-rt-14-dev
  # the format check (scripts/check-format.sh): this version, as others format differently
  clang-format-14
  # the browser build and its tests
  emscripten chromium nodejs curl python3
  # the browser build's font cut to the game's characters (web/subset-font.sh)
  python3-fonttools
)

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps.sh: run as root (or through sudo)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${packages[@]}"
# Some Node.js packages bring npm with them; Debian's own needs its npm package.
if ! command -v npm >/dev/null 2>&1; then
  apt-get install -y --no-install-recommends npm
fi
