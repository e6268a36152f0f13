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
  libglfw3-dev libgles-dev libegl-dev libopenal-dev libstb-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri xdotool
)

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps.sh: run as root (or through sudo)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${packages[@]}"
