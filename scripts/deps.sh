#!/bin/bash
# Installs the Debian packages the build and the tests need; quiet and quick when all are there.
set -euo pipefail

# libclang-rt-dev is the fuzzer run time of whatever version the unversioned clang is.
# fonts-wine: Wine's own fonts (Tahoma, MS Sans Serif, ...) that the test prefixes copy in.
packages=(
  cmake g++ make libgtest-dev googletest clang libclang-rt-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64
  wine64 fonts-wine xvfb xdotool x11-utils imagemagick python3
  fonts-wqy-microhei fonts-wqy-zenhei libxml2-utils locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
