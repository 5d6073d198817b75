#!/bin/bash
# Builds the trees: build/native (portable code and its tests), build/native-asan (the same under
# AddressSanitizer and UndefinedBehaviorSanitizer), build/fuzz (fuzz targets, with clang),
# build/win32 (the shipped 32-bit program), build/win64 (the same sources, run under Wine for the
# Windows-side tests). Arguments go to CMake for every tree.
#
#   DIRSWITCH_TREES="win32 win64" ./build.sh   builds only the trees named
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)
extra=("$@")

configure() {
  local dir=$1; shift
  if [[ ! -f $dir/CMakeCache.txt ]]; then
    cmake -S . -B "$dir" "$@" "${extra[@]}" >/dev/null
  elif [[ ${#extra[@]} -gt 0 ]]; then
    cmake "$dir" "${extra[@]}" >/dev/null
  fi
}

read -r -a trees <<<"${DIRSWITCH_TREES:-native native-asan fuzz win32 win64}"
for tree in "${trees[@]}"; do
  case $tree in
  native) configure build/native ;;
  native-asan) configure build/native-asan -DDIRSWITCH_SANITIZE=ON ;;
  fuzz) CC=clang CXX=clang++ configure build/fuzz -DDIRSWITCH_FUZZ=ON ;;
  win32) configure build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686.cmake ;;
  win64) configure build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64.cmake ;;
  *) echo "build.sh: no tree '$tree' (native, native-asan, fuzz, win32, win64)" >&2; exit 2 ;;
  esac
done
for tree in "${trees[@]}"; do
  dir=build/$tree
  echo "== building $dir"
  if ! cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1; then
    grep -E -A4 "error|Error" "$dir/build.log" | head -80
    echo "build failed in $dir: see $dir/build.log" >&2
    exit 1
  fi
  grep -E "warning:" "$dir/build.log" | sort -u | head -20 || true
done
echo "Built: ${trees[*]/#/build/} (the shipped program: build/win32/app/dirswitch.exe)"
