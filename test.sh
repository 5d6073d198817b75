#!/bin/bash
# Installs what is missing, builds everything and runs every test: the native unit tests (also
# under sanitizers), the fuzz targets for a bounded time, the check of the shipped 32-bit program,
# and the Windows-side tests under Wine.
set -uo pipefail
cd "$(dirname "$0")"
scripts/deps.sh || exit 1
./build.sh || exit 1

jobs=$(nproc 2>/dev/null || echo 2)
passed=0
failed=0
status=0
for dir in build/native build/native-asan build/fuzz build/win32 build/win64; do
  echo "== tests in $dir"
  log=$(mktemp)
  # The Windows-side tests share one display and prefix: run them one at a time.
  parallel=$jobs
  [[ $dir == build/win64 ]] && parallel=1
  (cd "$dir" && ctest --output-on-failure -j "$parallel") 2>&1 | tee "$log"
  [[ ${PIPESTATUS[0]} -eq 0 ]] || status=1
  summary=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$log" | tail -1)
  if [[ $summary =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1]))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  else
    status=1
  fi
  rm -f "$log"
done
echo "${passed} passed, ${failed} failed"
exit $status
