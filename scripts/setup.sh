#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: packages already present are left alone; apt-get update runs once,
# and only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libssl-dev zlib1g-dev libminizip-dev libtinyxml-dev libjsoncpp-dev
  liblua5.1-0-dev libpng-dev libjpeg-dev libgif-dev libtiff-dev libsodium-dev
  libcairo2-dev libpixman-1-dev libpango1.0-dev libicu-dev libx11-dev libxext-dev libxcursor-dev libxfixes-dev libxdamage-dev libxtst-dev libsdl2-mixer-dev libwebkit2gtk-4.1-dev
  libgtk-3-dev
  fonts-wqy-microhei fontconfig
  xvfb xauth imagemagick x11-apps xdg-utils xdotool xclip
  python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
