#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Set-up, build and run in one place. Each command first installs what is missing.
#   ./run.sh viewer          builds and opens the viewer on scenes/default.txt
#   ./run.sh tests           builds and runs every test
#   ./run.sh sanitize        builds with AddressSanitizer and UndefinedBehaviorSanitizer and
#                            runs every test in that build
#   ./run.sh sanitize-threads
#                            builds with ThreadSanitizer and runs the tests of the catalogue's
#                            worker threads, in-process with the viewer's window among them
#   ./run.sh tests --stress, ./run.sh sanitize --stress, ./run.sh sanitize-threads --stress
#                            the same, with all cores but two kept busy while the tests run
#   ./run.sh bench           builds optimised and prints one table of every benchmark (the SGP4
#                            rows beside satellite.js, which npm installs into build-bench/)
#   ./run.sh memcheck        runs the viewer under valgrind through a dialog and a file load
#   ./run.sh fuzz [SECONDS]  fuzzes the orbit file reader and the choice of reader before it,
#                            the program's text conversions, the command lines of the viewer
#                            and of the ephemeris tool, the TLE reader with the SGP4 model, the
#                            element set messages' readers and writers, the settings file's
#                            reader and writer, and the batch form of the SGP4 model against
#                            the scalar one, SECONDS each (60)
#   ./run.sh fresh-machine   as root: proves that viewer and tests work from nothing, in a
#                            new minimal Debian 12 root made with debootstrap
#   ./run.sh package         builds build-package/varnolt_VERSION_ARCH.deb, checks it with
#                            lintian, and as root proves it on a new minimal Debian 12 root:
#                            installed, run and removed
#   ./run.sh windows         cross-builds the programs for 64-bit and 32-bit Windows with
#                            MinGW-w64, makes their downloads (a zip and an installer each)
#                            and checks both under Wine
# Without a display, a private Xvfb server is started for the command.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$top/build"
# VARNOLT_JOBS limits how many compilers and tests run at once (every processor by default)
jobs=${VARNOLT_JOBS:-$(nproc 2>/dev/null || echo 2)}

# libgtk2.0-0 gives the file chooser the desktop's own look (FLTK finds it at run time);
# libxtst-dev lets the GUI tests type and click as a user does; libfontconfig-dev lets a label
# borrow a face for the characters the usual one lacks (the build leaves that out without it);
# xplanet-images holds the Earth's day and night pictures, read at run time, and libstb-dev
# the header that decodes them; libexpat1-dev parses element sets published as XML, and
# nlohmann-json3-dev those published as JSON (its headers serve the Windows build too).
# libcurl4-openssl-dev fetches element sets from the web, and ca-certificates holds the
# authorities that https servers' certificates are checked against; the download tests run
# their own server in python3 and make its certificate with openssl; python3 also runs the
# check of the includes between the folders (.ci/check-includes.py) and makes the tool's
# manual page from its reference (packaging/man_page.py).
packages=(g++ cmake make libfltk1.3-dev libgl1-mesa-dev libglu1-mesa-dev libxtst-dev libgtk2.0-0
          libfontconfig-dev fonts-dejavu-core libgtest-dev libbenchmark-dev xvfb xauth xdotool
          xplanet-images libstb-dev libexpat1-dev nlohmann-json3-dev libcurl4-openssl-dev ca-certificates
          python3 openssl)

fuzz_packages=(clang libclang-rt-14-dev)

# The Debian package: dpkg-dev's dpkg-shlibdeps finds the dependencies (with file's help),
# dpkg-buildflags the build flags and dpkg-parsechangelog the date its files take; lintian
# checks the result, appstream's appstreamcli its metainfo and mandoc its manual pages.
package_packages=(dpkg-dev file lintian appstream mandoc)
# The Windows build: MinGW-w64 for 64-bit and 32-bit Windows; Wine to run them, the 32-bit
# ones (and the installers, whose stub is a 32-bit program) with wine32 of Debian's i386
# architecture, which the install adds, and that architecture's Mesa for their OpenGL; Wine's
# own fonts, with which it draws the buttons of its title bars; nsis, whose makensis makes the
# installers; dpkg-dev, whose dpkg-parsechangelog dates the downloads' files.
windows_packages=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 wine fonts-wine nsis dpkg-dev
                  wine32:i386 libgl1:i386 libgl1-mesa-dri:i386)

# The SGP4 rows of the benchmarks are measured beside satellite.js, run by node.
bench_js_packages=(nodejs npm)
satellite_js_version=7

# install_packages PACKAGE...: installs those of them that are missing. As root it does so
# itself; otherwise it prints the one line that does, with the same options, so that a user
# ends up with exactly what a root run would install.
install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  # a package of another architecture (wine32:i386) needs that architecture added first
  local architectures=() a
  for p in "${missing[@]}"; do
    a=${p##*:}
    [ "$a" != "$p" ] && [ "$a" != "$(dpkg --print-architecture)" ] &&
      ! dpkg --print-foreign-architectures | grep -qx "$a" && architectures+=("$a")
  done
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    for a in "${architectures[@]}"; do dpkg --add-architecture "$a"; done
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Some packages are missing. Install them with:" >&2
    for a in "${architectures[@]}"; do echo "  sudo dpkg --add-architecture $a" >&2; done
    [ ${#architectures[@]} -gt 0 ] && echo "  sudo apt-get update" >&2
    echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
}

# install_missing [PACKAGE...]: the base packages and any extra ones given
install_missing() {
  install_packages "${packages[@]}" "$@"
}

# build_in FOLDER [CMAKE OPTION...] [-- TARGET...]: configures and builds (only the targets,
# when given) quietly, the sources in $build_source or else this folder's; shows the log if it
# fails
build_in() {
  local folder=$1; shift
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && { shift; targets=(--target "$@"); }
  mkdir -p "$folder"
  if ! { cmake -S "${build_source:-$top}" -B "$folder" "${options[@]}" && cmake --build "$folder" -j "$jobs" "${targets[@]}"; } \
      >"$folder/build.log" 2>&1; then
    tail -n 40 "$folder/build.log" >&2
    echo "The build failed; the whole log is $folder/build.log" >&2
    exit 1
  fi
}

# Installs satellite.js into build-bench/satellite-js (never into the repository) with the
# harness beside it, and prints the harness's path; says why and prints nothing when it cannot.
prepare_satellite_js() {
  local folder="$top/build-bench/satellite-js"
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then
      install_missing "${bench_js_packages[@]}" >&2 || true
    fi
    if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
      echo "node and npm are missing (sudo apt-get install ${bench_js_packages[*]}); the SGP4 rows" >&2
      echo "show our own figures alone." >&2
      return 0
    fi
  fi
  mkdir -p "$folder"
  if [ ! -f "$folder/node_modules/satellite.js/package.json" ]; then
    if ! (cd "$folder" && timeout 300 npm install --no-audit --no-fund --loglevel=error --fetch-retries=1 \
          "satellite.js@$satellite_js_version") >"$folder/npm.log" 2>&1; then
      echo "satellite.js could not be installed from the npm registry (is it reachable?); the SGP4" >&2
      echo "rows show our own figures alone. npm said: $(grep -m 1 -i error "$folder/npm.log")" >&2
      return 0
    fi
  fi
  cp "$top/bench/sgp4_satellite_js.mjs" "$folder/"
  echo "$folder/sgp4_satellite_js.mjs"
}

# build_package SOURCE FOLDER: the Debian package of the sources in SOURCE, built in FOLDER
# with Debian's own build flags and without the folders' paths in the programs; prints the
# package's path
build_package() {
  local source=$1 folder=$2 cxxflags
  # (dpkg-buildflags maps the folder it runs in out of the paths, as our own option does)
  cxxflags=$(cd "$source" && echo "$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)")
  CXXFLAGS="$cxxflags" LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    build_source="$source" build_in "$folder" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DVARNOLT_TESTS=OFF -DVARNOLT_BENCH=OFF -DVARNOLT_REPRODUCIBLE=ON >&2
  rm -f "$folder"/varnolt_*.deb
  if ! (cd "$folder" && cpack -G DEB) >"$folder/cpack.log" 2>&1; then
    tail -n 20 "$folder/cpack.log" >&2
    echo "cpack failed; the whole log is $folder/cpack.log" >&2
    exit 1
  fi
  ls "$folder"/varnolt_*.deb
}

# compare_packages DEB OTHER FOLDER: says which files of two packages differ (both unpacked
# into FOLDER, where they stay to be looked at)
compare_packages() {
  local side
  rm -rf "$3"
  for side in 1 2; do
    mkdir -p "$3/$side"
    dpkg-deb -R "${!side}" "$3/$side"
  done
  echo "The package built again from another folder differs from $1:" >&2
  diff -rq "$3/1" "$3/2" >&2 || true
  echo "(both unpacked in $3)" >&2
}

build_all() {
  build_in "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
}

# What the script started or made for its run is ended or removed when it ends: the Wine
# prefix's server first (its programs end with it), while their X server is still there.
xvfb_pid=""
desktop=""
wine_prefixes=()
scratch=""
finish() {
  # (wineserver -k fails when the server has already gone, which is no failure here)
  local prefix
  for prefix in "${wine_prefixes[@]}"; do
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    WINEPREFIX="$prefix" timeout 30 wineserver -w || true
  done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$desktop" ] && rm -rf "$desktop"
  [ -n "$scratch" ] && rm -rf "$scratch"
  return 0
}
trap finish EXIT

# Starts Xvfb on a free display when there is no display, and stops it when the script ends.
ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  private_display
}

# Starts Xvfb on a free display of its own, whatever display there is, and stops it when the
# script ends.
private_display() {
  local fifo; fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  local number
  if ! read -r -t 60 number <"$fifo"; then
    rm -f "$fifo"; echo "Xvfb did not start" >&2; exit 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$number"
}

# The GUI tests drive the desktop's file chooser, which keeps its settings (how it shows the
# location, the folder it starts in) and a list of recent files in the user's folders. Each run
# gets folders of its own, so that no earlier run or setting of the user's changes what the
# tests see, and the tests change nothing of the user's.
private_desktop() {
  desktop=$(mktemp -d)
  export XDG_CONFIG_HOME="$desktop/config" XDG_DATA_HOME="$desktop/data"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
}

# --stress keeps all cores but two busy while the tests run, so that the GUI tests meet the
# slow frames and late events of a loaded machine.
stress=false
stress_option() {
  case "${1:-}" in
    "") ;;
    --stress) stress=true ;;
    *) echo "unknown option $1 (the test commands take only --stress)" >&2; exit 2 ;;
  esac
}

# Each busy loop watches this script and ends with it, however it ends, even when it is
# killed outright; none holds the script's output open.
start_stress() {
  "$stress" || return 0
  local count=$((jobs - 2)) script=$$ i
  for ((i = 0; i < count; i++)); do
    (while kill -0 "$script" 2>/dev/null; do :; done) </dev/null >/dev/null 2>&1 &
  done
  echo "Stress: $((count > 0 ? count : 0)) busy processes on $jobs cores while the tests run"
}

case "${1:-}" in
  viewer)
    install_missing
    build_all
    if [ -n "${DISPLAY:-}" ]; then
      exec "$build/shell/varnolt" "$top/scenes/default.txt"
    fi
    ensure_display
    shot="$build/viewer.png"
    "$build/shell/varnolt" "$top/scenes/default.txt" &
    viewer=$!
    "$build/platform/varnolt-screenshot" "OpenGL Varnolt" "$shot" --after 5 --close
    wait "$viewer" || true
    echo "There is no display here, so the viewer ran under Xvfb for 5 seconds."
    echo "Screenshot: $shot"
    ;;
  tests)
    stress_option "${2:-}"
    install_missing
    build_all
    ensure_display
    private_desktop
    start_stress
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    ;;
  sanitize)
    stress_option "${2:-}"
    install_missing
    build_in "$top/build-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOLT_SANITIZE=ON -DVARNOLT_BENCH=OFF
    ensure_display
    private_desktop
    start_stress
    # Our own code must not leak; the GL driver and the toolkit keep allocations to the end
    # of the process by design, so leaks are checked in the tests that run without them.
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$top/build-sanitize" --output-on-failure -j "$jobs" -L unit
    ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$top/build-sanitize" --output-on-failure -j "$jobs" -L gui
    ;;
  sanitize-threads)
    stress_option "${2:-}"
    install_missing
    build_in "$top/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOLT_SANITIZE_THREADS=ON -DVARNOLT_BENCH=OFF
    ensure_display
    private_desktop
    start_stress
    # The pool, the catalogue's motion and the pass table alone, then the shell with the real
    # window and loop placing, drawing and choosing among a catalogue while the workers run, and
    # fetching an Update on a thread of its own. Mesa draws on the
    # program's own thread: its rasteriser threads sync in ways the sanitizer cannot see, and
    # it is not built for it.
    # The desktop chooser's GTK and GLib, not built for the sanitizer either, have their own
    # threads; tests/tsan.supp leaves what it reports inside them out.
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$top/tests/tsan.supp" LP_NUM_THREADS=0
    ctest --test-dir "$top/build-tsan" --output-on-failure -j "$jobs" \
      -R '^(WorkerPool|CatalogueMotionTest|Catalogue|PassTableTest|ShellTest|PassesWindowTest|WebUpdate)\.'
    ;;
  bench)
    install_missing
    build_in "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DVARNOLT_TESTS=ON
    ensure_display
    results="$top/build-bench/bench-results.txt"
    : >"$results"
    harness=$(prepare_satellite_js) || harness=""
    echo "Running the benchmarks (a few minutes)..."
    "$top/build-bench/bench/bench_orbit" --benchmark_color=false ${harness:+--satellite_js="$harness"} >>"$results" 2>&1
    "$top/build-bench/bench/bench_frame" --benchmark_color=false >>"$results" 2>&1
    "$top/build-bench/bench/bench_program" "$top/build-bench/shell/varnolt" 5 >>"$results" 2>&1
    printf '%s\n' "| what | measured | baseline | ratio | goal |" "|---|---|---|---|---|"
    sed -n 's/^.*RESULT \(.*\)$/| \1 |/p' "$results"
    echo "(every figure and the benchmarks' own output: $results)"
    ;;
  memcheck)
    install_missing valgrind
    build_all
    ensure_display
    log="$build/memcheck.log"
    printf '0 60000 1\nMars\n3 0 6.4e23 3000 1 0 0\nMOON\n1 1U 26001A 26354.5\n2 1 5 10 0010000 0 0 4\n3 0 7e22 1700 0.8 0.8 0.8\n' \
      >"$build/memcheck-another.txt"
    echo "Running the viewer under valgrind (a minute or two)..."
    status=0
    private_desktop
    # Valgrind runs one thread at a time: fair scheduling and Mesa drawing on the program's
    # own thread keep the run to seconds.
    LP_NUM_THREADS=0 \
      "$build/tests/drive_viewer" "$top/scenes/default.txt" "$build/memcheck-another.txt" \
      valgrind --fair-sched=yes --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
      --error-exitcode=99 --num-callers=40 --suppressions="$top/tests/memcheck/varnolt.supp" \
      --log-file="$log" "$build/shell/varnolt" || status=$?
    grep -E 'ERROR SUMMARY|definitely lost|suppressed:' "$log" || true
    case $status in
      0) echo "memcheck: clean (the viewer ended normally; the whole report is $log)" ;;
      99) echo "memcheck: errors found; see $log" >&2; exit 1 ;;
      *) echo "memcheck: the session did not run through (status $status); see $log" >&2; exit 1 ;;
    esac
    ;;
  fuzz)
    seconds=${2:-60}
    install_missing "${fuzz_packages[@]}"
    CC=clang CXX=clang++ build_in "$top/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVARNOLT_FUZZ=ON -DVARNOLT_TESTS=OFF -DVARNOLT_BENCH=OFF
    corpus="$top/build-fuzz/corpus"
    mkdir -p "$corpus/orbit_file" "$corpus/text" "$corpus/ephemeris_args" "$corpus/viewer_args" "$corpus/tle_file" \
      "$corpus/omm" "$corpus/settings" "$corpus/sgp4_batch"
    cp "$top"/scenes/*.txt "$top"/tests/fixtures/*.txt "$corpus/orbit_file/"
    cp "$top"/tests/fixtures/*.tle "$top"/tests/fixtures/sgp4/SGP4-VER.TLE "$corpus/tle_file/"
    cp "$top"/tests/fixtures/omm/* "$corpus/omm/"
    printf '79.4731' >"$corpus/text/element"; printf '  -12abc' >"$corpus/text/integer"
    printf 'scene.txt\x00--at\x002026-12-20T12:00:00Z' >"$corpus/ephemeris_args/at"
    printf 'scene.txt\x00--from\x002026-12-20T12:00:00Z\x00--step\x00600\x00--count\x006' >"$corpus/ephemeris_args/series"
    printf 'scene.txt\x00--passes\x00--observer\x0052.37,4.9,-2\x00--from\x002026-12-20T12:00:00Z\x00--days\x001.5\x00--min-elevation\x0010' \
      >"$corpus/ephemeris_args/passes"
    printf -- '--real-time\x00--start\x002027-03-20T10:40:00Z\x00--observer=45.5,-73.57\x00scene.tle' \
      >"$corpus/viewer_args/options"
    printf '# mine\n[observer]\nname = Home #2\nlatitude_deg = 52.37  # north\nlongitude_deg = 4.9\n[view]\nmode = sky\n[window]\nwidth = 800\n[mine]\nk = v\n' \
      >"$corpus/settings/settings.ini"
    # the batch's corpus starts from the bytes of the verification set, read as numbers
    cp "$top/tests/fixtures/sgp4/SGP4-VER.TLE" "$corpus/sgp4_batch/verification-set"
    for target in orbit_file text ephemeris_args viewer_args tle_file omm settings sgp4_batch; do
      log="$top/build-fuzz/fuzz_$target.log"
      "$top/build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        "$corpus/$target" >"$log" 2>&1 || { tail -n 30 "$log"; exit 1; }
      runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
      cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
      echo "fuzz_$target: $runs inputs in ${seconds} s, $cov edges, no failure"
    done
    ;;
  package)
    install_missing "${package_packages[@]}"
    folder="$top/build-package"
    # Debian's own build flags, every hardening option among them
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    # Every file of the package is dated by the changelog's last entry, not by the build.
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$top/packaging/changelog" -STimestamp)
    export SOURCE_DATE_EPOCH
    deb=$(build_package "$top" "$folder")
    echo "Package: $deb"
    # Built again from a copy of the sources in another folder, in a build folder of another
    # name, it must be the same to the byte.
    scratch=$(mktemp -d)
    mkdir "$scratch/varnolt"
    tar -C "$top" --anchored --exclude='./build*' --exclude=./.git --exclude=./out -cf - . |
      tar -C "$scratch/varnolt" -xf -
    again=$(build_package "$scratch/varnolt" "$scratch/another-build")
    if ! cmp -s "$deb" "$again"; then
      compare_packages "$deb" "$again" "$folder/reproducible"
      exit 1
    fi
    rm -rf "$scratch"
    echo "reproducible: built again from another folder, the same package to the byte"
    # lintian fails on errors only; the warnings and notes that remain are shown
    if ! lintian --display-info --pedantic "$deb" >"$folder/lintian.log" 2>&1; then
      cat "$folder/lintian.log" >&2
      echo "lintian found errors in the package" >&2
      exit 1
    fi
    echo "lintian: no errors$(grep -qE '^[WIP]: ' "$folder/lintian.log" && echo '; what remains:')"
    grep -E '^[WIP]: ' "$folder/lintian.log" | sed 's/^/  /' || true
    # The metainfo and the manual pages, as the package installs them.
    contents="$folder/contents"
    rm -rf "$contents"
    dpkg-deb -x "$deb" "$contents"
    if ! appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml >"$folder/appstream.log" 2>&1 ||
       ! appstreamcli validate-tree --no-net "$contents" >>"$folder/appstream.log" 2>&1; then
      cat "$folder/appstream.log" >&2
      echo "the AppStream metainfo does not validate" >&2
      exit 1
    fi
    echo "appstream: the metainfo validates, with the desktop entry and the icon beside it"
    : >"$folder/mandoc.log"
    for page in "$contents"/usr/share/man/man1/*.1.gz; do
      zcat "$page" | mandoc -Tlint 2>&1 | sed "s|^mandoc: <stdin>|$(basename "$page")|" >>"$folder/mandoc.log"
    done
    if [ -s "$folder/mandoc.log" ]; then
      cat "$folder/mandoc.log" >&2
      echo "mandoc -Tlint finds fault with the manual pages" >&2
      exit 1
    fi
    echo "mandoc: the manual pages lint clean"
    if [ "$(id -u)" -ne 0 ]; then
      echo "Installing it on a new Debian 12 root needs root: sudo $0 package"
      exit 0
    fi
    install_packages debootstrap debian-archive-keyring
    exec "$top/.ci/package.sh" "$deb" "$folder/platform/varnolt-screenshot"
    ;;
  windows)
    install_missing "${windows_packages[@]}"
    windows_build="$top/build-windows"
    # Wine runs on an X server of its own, never on one that other programs use.
    private_display
    private_desktop
    # A new prefix for every run, in the build folder, made while the programs build: no Mono
    # or Gecko installers, and Wine's own title bars on this server without a window manager,
    # which make a closing window go at once instead of after two seconds.
    export WINEPREFIX="$windows_build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    windows_i686="$top/build-windows-i686"
    # The downloads are checked in a prefix of their own, whose Z: drive the check takes away.
    export VARNOLT_DOWNLOAD_PREFIX="$windows_build/wine-download-prefix"
    rm -rf "$WINEPREFIX" "$VARNOLT_DOWNLOAD_PREFIX" "$windows_build/wine-screens" "$windows_i686/wine-screens"
    mkdir -p "$windows_build"
    wine_prefixes=("$WINEPREFIX" "$VARNOLT_DOWNLOAD_PREFIX")
    prefix_pids=()
    for prefix in "${wine_prefixes[@]}"; do
      { WINEPREFIX="$prefix" wineboot -i &&
        WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f; } \
        >"$prefix.log" 2>&1 &
      prefix_pids+=($!)
    done
    # The downloads' files are dated by the changelog's last entry, as the Debian package's are.
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$top/packaging/changelog" -STimestamp)
    export SOURCE_DATE_EPOCH
    # The three builds run side by side, while the prefix is made; the Windows ones make their
    # downloads. The Linux one gives the viewer whose frame the Windows ones' are compared
    # with, and the check itself.
    build_in "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/windows-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -- all windows_download &
    builds=($!)
    build_in "$windows_i686" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/windows-i686.cmake" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -- all windows_download &
    builds+=($!)
    build_in "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- varnolt varnolt-ephemeris check_under_wine &
    builds+=($!)
    built=true
    for job in "${builds[@]}"; do wait "$job" || built=false; done
    "$built" || exit 1
    for i in "${!prefix_pids[@]}"; do
      if ! wait "${prefix_pids[$i]}"; then
        cat "${wine_prefixes[$i]}.log" >&2
        echo "The Wine prefix ${wine_prefixes[$i]} could not be made" >&2
        exit 1
      fi
    done
    # The same steps for both word sizes, one after the other on the one X server.
    for checked in "$windows_build" "$windows_i686"; do
      echo "Checking the $(basename "$checked") programs under Wine $(wine --version 2>/dev/null)..."
      VARNOLT_WINDOWS_BUILD="$checked" "$build/tests/check_under_wine" --gtest_brief=1
    done
    echo "The Windows downloads (the programs static, they need no DLLs of MinGW's):"
    for checked in "$windows_build" "$windows_i686"; do
      for made in "$checked"/varnolt-*-windows-*.zip "$checked"/varnolt-*-windows-*-setup.exe; do
        echo "  $made"
      done
    done
    echo "Screens of the checks: $windows_build/wine-screens/, $windows_i686/wine-screens/"
    ;;
  fresh-machine)
    if [ "$(id -u)" -ne 0 ]; then
      echo "fresh-machine makes a Debian root and mounts into it, so it needs root:" >&2
      echo "  sudo $0 fresh-machine" >&2
      exit 1
    fi
    # The keyring lets debootstrap check what it downloads; without it, it would go on unchecked.
    install_packages debootstrap debian-archive-keyring
    exec "$top/.ci/fresh-machine.sh"
    ;;
  *)
    echo "usage: $0 viewer|tests [--stress]|sanitize [--stress]|sanitize-threads [--stress]|bench|memcheck|fuzz [SECONDS]|fresh-machine|package|windows" >&2
    exit 2
    ;;
esac
