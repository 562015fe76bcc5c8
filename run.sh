#!/usr/bin/env bash
# Set-up, build and run in one place.
#   ./run.sh viewer   installs what is missing, builds, and opens the viewer on scenes/default.txt
#   ./run.sh tests    installs what is missing, builds, and runs every test
#   ./run.sh fuzz [SECONDS]  fuzzes the orbit file reader and the dialog's text conversions
# Without a display, the viewer and the tests start a private Xvfb server for the command.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$top/build"
jobs=$(nproc 2>/dev/null || echo 2)

# libgtk2.0-0 gives the file chooser the desktop's own look (FLTK finds it at run time);
# libxtst-dev lets the GUI tests type and click as a user does.
packages=(g++ cmake make libfltk1.3-dev libgl1-mesa-dev libglu1-mesa-dev libxtst-dev libgtk2.0-0
          libgtest-dev libbenchmark-dev xvfb xauth xdotool)

fuzz_packages=(clang libclang-rt-14-dev)

# install_missing [PACKAGE...]: the base packages and any extra ones given
install_missing() {
  local missing=()
  for p in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Some packages are missing. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

build_all() {
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$jobs"
}

# Starts Xvfb on a free display when there is no display, and stops it when the script ends.
ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local fifo; fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  local number
  if ! read -r -t 60 number <"$fifo"; then
    rm -f "$fifo"; echo "Xvfb did not start" >&2; exit 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$number"
}

case "${1:-}" in
  viewer)
    install_missing
    build_all
    echo "Built. The viewer does not exist yet: this build holds the scene model and the orbit file reader."
    ;;
  tests)
    install_missing
    build_all
    ensure_display
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    ;;
  fuzz)
    seconds=${2:-60}
    install_missing "${fuzz_packages[@]}"
    CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVARNOLT_FUZZ=ON -DVARNOLT_TESTS=OFF -DVARNOLT_BENCH=OFF >/dev/null
    cmake --build "$top/build-fuzz" -j "$jobs" --target fuzz_orbit_file fuzz_text >/dev/null
    corpus="$top/build-fuzz/corpus"
    mkdir -p "$corpus/orbit_file" "$corpus/text"
    cp "$top"/scenes/*.txt "$top"/tests/fixtures/*.txt "$corpus/orbit_file/"
    printf '79.4731' >"$corpus/text/element"; printf '  -12abc' >"$corpus/text/integer"
    for target in orbit_file text; do
      log="$top/build-fuzz/fuzz_$target.log"
      "$top/build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        "$corpus/$target" >"$log" 2>&1 || { tail -n 30 "$log"; exit 1; }
      runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
      cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
      echo "fuzz_$target: $runs inputs in ${seconds} s, $cov edges, no failure"
    done
    ;;
  *)
    echo "usage: $0 viewer|tests|fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
