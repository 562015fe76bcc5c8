#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Proves the Quick start on a machine that has nothing: makes a pristine minimal Debian 12 root
# with debootstrap from this machine's own apt source, copies the committed project into it,
# and runs ./run.sh viewer and ./run.sh tests there under chroot, as root and as a plain user.
# Run it as root through ./run.sh fresh-machine. The root is removed at the end whatever
# happens; the logs and the viewer's screenshots stay in build/fresh-machine/.
#
# One root serves both kinds of user, so nothing is installed twice:
#   1. the user runs ./run.sh tests with nothing installed: it must stop with one
#      "sudo apt-get install ..." line;
#   2. root runs ./run.sh viewer and ./run.sh tests: they install what is missing themselves,
#      and it must be exactly the packages that the user's line names;
#   3. root runs the user's line as it stands; since it installs the same packages with the
#      same options as step 2 did, the root is now as that line alone would have left it;
#   4. the user runs ./run.sh viewer and ./run.sh tests in a checkout of their own.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$top/build/fresh-machine"
# shellcheck source=pristine-root.sh
. "$top/.ci/pristine-root.sh"

# keep_results NAME FOLDER: copies out of the root the viewer's screenshot that a step's log
# names, and the log of the build in FOLDER, whose configure output shows what it found
keep_results() {
  local name=$1 shot
  cp "$root$2/build/build.log" "$out/$name-build.log" 2>/dev/null || true
  shot=$(sed -n 's/^Screenshot: //p' "$out/$name.log" | tail -n 1)
  [ -n "$shot" ] && [ -f "$root$shot" ] || fail "$name saved no screenshot"
  [ "$(head -c 8 "$root$shot" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "$name: $shot is not a PNG file"
  cp "$root$shot" "$out/$name.png"
}

summary_of() {
  grep -E 'tests passed|tests failed' "$out/$1.log" | tail -n 1 | sed 's/^/               /' || true
}

# --- the check ---

check_prerequisites git

commit=$(git -c safe.directory="$top" -C "$top" rev-parse --short HEAD) ||
  fail "$top is not a git checkout; the check copies its committed files"
if [ -n "$(git -c safe.directory="$top" -C "$top" status --porcelain --untracked-files=no)" ]; then
  echo "Note: the check copies commit $commit; changes not committed are not in it."
fi

# Run through sudo, a build folder made here goes back to the user, or their own ./run.sh
# tests could not write into it.
[ -d "$top/build" ] || made_for_user="$top/build"
mkdir -p "$out"
rm -f "$out"/*.log "$out"/*.png
started=$SECONDS
echo "A fresh Debian 12 ($suite) from $mirror, with commit $commit"
make_root

for home in "/root" "/home/$user"; do
  mkdir "$root$home/varnolt"
  git -c safe.directory="$top" -C "$top" archive --format=tar HEAD | tar -x -C "$root$home/varnolt"
done
"${as_root[@]}" "chown -R $user:$user /home/$user/varnolt"

# 1. The user, with nothing installed, is told the one line to run.
step user-missing 600 "${as_user[@]}" "cd ~/varnolt && ./run.sh tests"
expect user-missing 1
line=$(grep -E '^[[:space:]]*sudo apt-get install ' "$out/user-missing.log" | sed 's/^[[:space:]]*//') || true
[ "$(grep -cE '^[[:space:]]*sudo apt-get install ' "$out/user-missing.log")" -eq 1 ] ||
  fail "the user was not shown exactly one 'sudo apt-get install' line; see $out/user-missing.log"
echo "               $line"

# 2. Root installs what is missing itself, the same packages the user's line names.
step root-viewer 3600 "${as_root[@]}" "cd ~/varnolt && ./run.sh viewer"
expect root-viewer 0
installed=$(sed -n 's/^Installing: //p' "$out/root-viewer.log" | tr ' ' '\n' | sort)
named=$(sed 's/^sudo apt-get install //' <<<"$line" | tr ' ' '\n' | grep -v '^-' | sort)
[ -n "$installed" ] || fail "root's viewer installed nothing on a machine that has nothing"
[ "$installed" = "$named" ] ||
  fail "root installed other packages than the user's line names:"$'\n'"$(diff <(echo "$named") <(echo "$installed"))"
keep_results root-viewer /root/varnolt
step root-tests 1800 "${as_root[@]}" "cd ~/varnolt && ./run.sh tests"
expect root-tests 0
summary_of root-tests

# 3. The user's line, run by root as it stands (sudo is there, as on the user's machine). It
# is run as root only once it is plainly an install of package names and options.
[[ $line =~ ^sudo\ apt-get\ install(\ [-a-z0-9.+]+)+$ ]] ||
  fail "the user's line is not a plain install of package names: $line"
step sudo 900 "${as_root[@]}" "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends sudo"
expect sudo 0
step user-line 900 "${as_root[@]}" "yes | $line"
expect user-line 0

# 4. The user's own checkout, built and tested with what the line installed.
step user-viewer 1800 "${as_user[@]}" "cd ~/varnolt && ./run.sh viewer"
expect user-viewer 0
keep_results user-viewer "/home/$user/varnolt"
step user-tests 1800 "${as_user[@]}" "cd ~/varnolt && ./run.sh tests"
expect user-tests 0
summary_of user-tests
if grep -q 'Some packages are missing' "$out/user-viewer.log" "$out/user-tests.log"; then
  fail "the user's line did not install everything"
fi

return_packages

echo "fresh-machine: passed in $((SECONDS - started)) s; logs and screenshots in $out"
