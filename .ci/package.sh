#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Proves the Debian package on a machine that has nothing: in a pristine minimal Debian 12 root
# made as the fresh-machine check makes it,
#   1. apt-get install ./varnolt_VERSION_ARCH.deb finds everything the package needs in
#      Debian, the recommended Earth images included;
#   2. varnolt --help and varnolt-ephemeris on the installed scene run from an empty folder;
#   3. the installed viewer, started from an empty folder under an X server of its own, reads
#      the installed scene, shows it (a screenshot, kept) and ends as after a normal close;
#   4. apt-get remove varnolt leaves none of its files behind.
# usage: package.sh DEB SCREENSHOT_TOOL, as root (./run.sh package runs it). The screenshot
# tool is the project's own, built with the package; the logs and the screenshot stay in the
# folder pristine-root/ beside the package.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -eq 2 ] && [ -f "$1" ] && [ -x "$2" ] || { echo "usage: $0 DEB SCREENSHOT_TOOL" >&2; exit 2; }
deb=$(realpath "$1")
shooter=$(realpath "$2")
package=$(basename "$deb")
out="$(dirname "$deb")/pristine-root"
# shellcheck source=pristine-root.sh
. "$top/.ci/pristine-root.sh"

check_prerequisites
mkdir -p "$out"
rm -f "$out"/*.log "$out"/*.png "$out"/*.txt
started=$SECONDS
echo "A fresh Debian 12 ($suite) from $mirror, with $package"
make_root
cp "$deb" "$root/tmp/$package"

# 1. The package and everything it needs, from Debian, as a user installs it.
step install 1800 "${as_root[@]}" "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y /tmp/$package"
expect install 0
for wanted in varnolt xplanet-images; do
  "${as_root[@]}" "dpkg-query -W -f='\${Status}' $wanted" 2>/dev/null | grep -q 'install ok installed' ||
    fail "$wanted is not installed; see $out/install.log"
done
"${as_root[@]}" "dpkg-query -L varnolt" >"$out/files.txt"
scene=$(grep '/share/varnolt/default.txt$' "$out/files.txt") || fail "the package has no scene"

# 2. Both programs from an empty folder, as the user.
step help 60 "${as_user[@]}" 'cd "$(mktemp -d)" && varnolt --help'
expect help 0
grep -q '^Usage: varnolt' "$out/help.log" && grep -qF "$scene" "$out/help.log" ||
  fail "varnolt --help does not show its usage and the installed scene; see $out/help.log"
step ephemeris 60 "${as_user[@]}" "cd \"\$(mktemp -d)\" && varnolt-ephemeris $scene --at 2026-12-20T12:00:00Z"
expect ephemeris 0
rows=$(grep -c '^2026-12-20T12:00:00Z,' "$out/ephemeris.log" || true)
[ "$rows" -gt 0 ] || fail "varnolt-ephemeris printed no body of the installed scene; see $out/ephemeris.log"
echo "               varnolt-ephemeris: $rows bodies of $scene"

# 3. The viewer under an X server of its own (tools for the check, not for the package).
step x-server 900 "${as_root[@]}" \
  "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth libxtst6"
expect x-server 0
cp "$shooter" "$root/usr/local/bin/varnolt-screenshot"
step viewer 300 "${as_user[@]}" '
  cd "$(mktemp -d)"
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  read -r -t 60 number <"$fifo" || { echo "Xvfb did not start"; exit 99; }
  export DISPLAY=":$number"
  varnolt &
  viewer=$!
  varnolt-screenshot "OpenGL Varnolt" "$HOME/installed-viewer.png" --after 5 --close || echo "no screenshot"
  wait "$viewer"
  status=$?
  kill "$xvfb"
  exit "$status"'
expect viewer 0  # the viewer's exit status after its window was closed
grep -qF "so reading $scene" "$out/viewer.log" || fail "the viewer did not say it read $scene; see $out/viewer.log"
shot="$root/home/$user/installed-viewer.png"
[ -f "$shot" ] && [ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the viewer's screenshot is missing or not a PNG file; see $out/viewer.log"
cp "$shot" "$out/installed-viewer.png"

# 4. Removed, nothing of it stays: no file, and no folder that no other package has.
step remove 300 "${as_root[@]}" "DEBIAN_FRONTEND=noninteractive apt-get remove -y varnolt"
expect remove 0
left=()
while read -r path; do
  [ -n "$path" ] && [ "$path" != "/." ] || continue
  if [ -d "$root$path" ] && [ ! -L "$root$path" ]; then
    "${as_root[@]}" "dpkg-query -S '$path'" >/dev/null 2>&1 || left+=("$path")
  elif [ -e "$root$path" ] || [ -L "$root$path" ]; then
    left+=("$path")
  fi
done <"$out/files.txt"
[ ${#left[@]} -eq 0 ] || fail "apt-get remove varnolt left: ${left[*]}"
"${as_root[@]}" "dpkg-query -W -f='\${Status}' varnolt" 2>/dev/null | grep -q 'install ok installed' &&
  fail "varnolt is still installed after apt-get remove"
echo "               $(wc -l <"$out/files.txt") paths installed, none left after removal"

return_packages

echo "package: passed on a pristine root in $((SECONDS - started)) s; logs and the screenshot in $out"
