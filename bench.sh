#!/bin/bash
# Benchmark: dirswitch against the least program of the same design (tools/bench/baseline.cpp) under Wine on a private
# display. Each timed figure is a median over interleaved runs (program, baseline, program, ...) and is
# judged as a ratio to the baseline's median from the same run. Prints one line per figure and exits
# non-zero when a goal is missed. Not part of ctest.
#
#   ./bench.sh                    BENCH_RUNS (25) timed runs per side after BENCH_WARMUPS (2)
#   BENCH_KEEP=1 ./bench.sh       leave the fixture (build/bench) running afterwards
set -euo pipefail
cd "$(dirname "$0")"

# Start times here spread over +-50 ms from run to run: 25 runs keep the medians steady.
runs=${BENCH_RUNS:-25}
warmups=${BENCH_WARMUPS:-2}
idle_seconds=10
dir=build/bench
bin=$dir/bin

# Goals.
start_goal=1.15
switch_goal=1.20
memory_goal=1.15
size_goal_kb=600
idle_goal_ms=10

# ---------------------------------------------------------------- build

# Only the two trees measured: win32 for the shipped size, win64 for the programs run.
if [[ ! -f build/win64/app/dirswitch.exe || ! -f build/win32/app/dirswitch.exe ]]; then
  DIRSWITCH_TREES="win32 win64" ./build.sh >/dev/null
fi
mkdir -p "$bin"
build() {
  local tree=$1
  shift
  if ! cmake --build "$tree" -j "$(nproc 2>/dev/null || echo 2)" --target "$@" >"$dir/build.log" 2>&1; then
    # A tree configured before the bench targets existed needs a fresh configure first.
    cmake "$tree" >>"$dir/build.log" 2>&1 &&
      cmake --build "$tree" -j "$(nproc 2>/dev/null || echo 2)" --target "$@" >>"$dir/build.log" 2>&1 ||
      { tail -30 "$dir/build.log"; echo "bench: build failed, see $dir/build.log" >&2; exit 1; }
  fi
}
build build/win64 dirswitch bench_driver bench_baseline
build build/win32 dirswitch
# Private copies: a rebuild during the run cannot change what is measured.
cp -f build/win64/app/dirswitch.exe build/win64/tools/bench_driver.exe build/win64/tools/bench_baseline.exe "$bin/"

# ---------------------------------------------------------------- fixture

source scripts/wine-env.sh
# A fresh fixture: no program left over from an earlier run may cover the windows being timed.
scripts/wine-env.sh stop "$dir"
scripts/wine-env.sh start "$dir"
wine_env "$dir"
# Wine's desktop process quits whenever no program is on the desktop, and every run would pay for
# restarting it: a holder stays on the desktop for the whole benchmark.
"$WINE" "$bin/bench_driver.exe" hold --seconds 1800 </dev/null >/dev/null 2>&1 &
holder=$!
finish() {
  kill "$holder" 2>/dev/null || true
  [[ ${BENCH_KEEP:-} == 1 ]] || scripts/wine-env.sh stop "$dir" || true
}
trap finish EXIT
# A game folder for the switch to write into, found through the registry as on a real machine.
"$WINE" reg add 'HKLM\SOFTWARE\Tencent\LOL' /v InstallPath /t REG_SZ /d 'C:\Games\bench' /f /reg:32 \
  </dev/null >/dev/null 2>&1
mkdir -p "$WINEPREFIX/drive_c/Games/bench/TCLS/config"

app=$bin/dirswitch.exe
base=$bin/bench_baseline.exe
results=$dir/results
rm -rf "$results" && mkdir -p "$results"

# driver COMMAND REF -- PROGRAM [ARGS]: one run, its key=value line on stdout. A failed run is tried
# once more (a loaded machine can miss a time-out), then ends the benchmark.
driver() {
  local out attempt
  for attempt in 1 2; do
    if out=$("$WINE" "$bin/bench_driver.exe" "$1" --ref "$dir/$2" "${@:3}" </dev/null 2>"$results/driver.err"); then
      out=${out//$'\r'/}
      echo "$1 ${*:3}: $out" >>"$results/runs.log"
      echo "$out"
      return 0
    fi
    echo "bench: $1 run failed: $(cat "$results/driver.err")" >&2
  done
  exit 1
}

# value KEY LINE
value() { sed -n "s/.*\<$1=\([^ ]*\).*/\1/p" <<<"$2"; }

median() {
  sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; m = int((NR + 1) / 2); if (NR % 2) print v[m]; else printf "%.3f\n", (v[m] + v[m + 1]) / 2 }'
}

# The screen is compared against each window's settled look to know when it is painted.
echo "bench: calibrating" >&2
driver calibrate ref-app.txt -- "$app" >/dev/null
driver calibrate ref-base.txt -- "$base" >/dev/null

echo "bench: start, $warmups + $runs runs each" >&2
for ((i = 1; i <= warmups + runs; i++)); do
  a=$(driver start ref-app.txt -- "$app")
  b=$(driver start ref-base.txt -- "$base")
  ((i > warmups)) || continue
  value painted_ms "$a" >>"$results/start.app"
  value painted_ms "$b" >>"$results/start.base"
done

echo "bench: switch, $warmups + $runs runs each" >&2
for ((i = 1; i <= warmups + runs; i++)); do
  a=$(driver switch ref-app.txt -- "$app")
  b=$(driver switch ref-base.txt -- "$base")
  ((i > warmups)) || continue
  value switch_ms "$a" >>"$results/switch.app"
  value switch_ms "$b" >>"$results/switch.base"
  value peak_kb "$a" >>"$results/weight-memory.app"
  value peak_kb "$b" >>"$results/weight-memory.base"
done

echo "bench: idle, $idle_seconds s" >&2
idle=$(driver idle ref-app.txt --seconds "$idle_seconds" -- "$app")
value idle_cpu_ms "$idle" >"$results/idle.app"

# ---------------------------------------------------------------- report

missed=0
# line NAME MEASURED BASELINE RATIO GOAL VERDICT
line() { printf '%-13s %14s %14s %7s %11s  %s\n' "$@"; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { exit !(v <= g) }' && echo PASS || echo MISS; }
ratio_line() {
  local name=$1 unit=$2 goal=$3 a b r v
  a=$(median "$results/$name.app")
  b=$(median "$results/$name.base")
  r=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')
  v=$(verdict "$r" "$goal")
  [[ $v == PASS ]] || missed=1
  line "$name" "$a $unit" "$b $unit" "$r" "<= $goal" "$v"
}

line figure measured baseline ratio goal result
ratio_line start ms "$start_goal"
ratio_line switch ms "$switch_goal"
ratio_line weight-memory KB "$memory_goal"
size=$(stat -c %s build/win32/app/dirswitch.exe)
size_kb=$(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1024 }')
stripped="NOT stripped"
LC_ALL=C i686-w64-mingw32-nm build/win32/app/dirswitch.exe 2>&1 | grep -q 'no symbols' && stripped=stripped
v=$(verdict "$size_kb" "$size_goal_kb")
[[ $v == PASS ]] || missed=1
line weight-file "$size_kb KB" - - "<= $size_goal_kb KB" "$v ($size bytes, $stripped)"
idle_ms=$(cat "$results/idle.app")
v=$(verdict "$idle_ms" "$idle_goal_ms")
[[ $v == PASS ]] || missed=1
line idle "$idle_ms ms" - - "<= $idle_goal_ms ms" "$v (CPU in $idle_seconds s; the clock counts in 10 ms steps)"
exit "$missed"
