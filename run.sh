#!/usr/bin/env bash
# Set-up, build and run in one place.
#   ./run.sh viewer   installs what is missing, builds, and opens the viewer on scenes/default.txt
#   ./run.sh tests    installs what is missing, builds, and runs every test
# Without a display, both start a private Xvfb server for the duration of the command.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$top/build"
jobs=$(nproc 2>/dev/null || echo 2)

packages=(g++ cmake make libfltk1.3-dev libgl1-mesa-dev libglu1-mesa-dev libgtest-dev
          libbenchmark-dev xvfb xauth xdotool)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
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
  *)
    echo "usage: $0 viewer|tests" >&2
    exit 2
    ;;
esac
