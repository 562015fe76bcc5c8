# SPDX-License-Identifier: MIT
# Shared by the checks that run on a machine that has nothing (fresh-machine.sh, package.sh):
# a pristine minimal Debian 12 root made with debootstrap from this machine's own apt source,
# with /dev, /proc and /sys mounted and a plain user inside, shells into it with a clean
# environment, steps with logs and time limits, and the removal of the root however the
# check ends (sourcing it sets the exit trap). A check sets $out (where the logs go), sources
# this file and calls:
#   check_prerequisites     root, the tools, the keyring and an apt source for Debian 12
#   make_root               the root, ready for steps as root ("${as_root[@]}") or as the user
#   return_packages         package files the root downloaded go back to this machine's cache

suite=bookworm                  # Debian 12
user=tester                     # the plain user inside the root
host_cache=/var/cache/apt/archives
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

root=""                         # the new root, once made
current=""                      # the process group of the step that is running
sources=""                      # this machine's apt sources for the suite
mirror=""

# --- this machine's apt source ---

# Prints "URI SUITE COMPONENT..." for every enabled binary source of this machine, from the
# one-line lists and from the deb822 .sources files.
host_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed 's/#.*//' "$f" | awk '$1 == "deb" {
      i = 2
      if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }   # [options]
      line = $i
      for (j = i + 1; j <= NF; j++) line = line " " $j
      if (i < NF) print line
    }'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush(   n, m, i, j, U, S) {
        if (f["types"] ~ /(^| )deb( |$)/ && tolower(f["enabled"]) != "no") {
          n = split(f["uris"], U, " "); m = split(f["suites"], S, " ")
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print U[i], S[j], f["components"]
        }
        delete f; key = ""
      }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { if (key != "") { v = $0; gsub(/^[ \t]+|[ \t]+$/, "", v); f[key] = f[key] " " v }; next }
      {
        key = tolower(substr($0, 1, index($0, ":") - 1))
        v = substr($0, index($0, ":") + 1); gsub(/^[ \t]+|[ \t]+$/, "", v)
        f[key] = v
      }
      END { flush() }' "$f"
  done
}

# --- removing the root, whatever happens ---

mounts_under() {
  awk -v r="$root" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

# Ends what still runs inside the root (a daemon a package started, a test's X server), which
# would keep its mounts busy.
end_processes_inside() {
  local signal p link found
  for signal in TERM KILL; do
    found=0
    for p in /proc/[0-9]*; do
      link=$(readlink "$p/root" 2>/dev/null) || continue
      if [ "$link" = "$root" ] || [[ $link == "$root/"* ]]; then
        kill -s "$signal" "${p#/proc/}" 2>/dev/null && found=1
      fi
    done
    [ $found -eq 0 ] && return 0
    sleep 2
  done
}

# Set by a check to a folder it made for the user who ran it through sudo, to hand back.
made_for_user=""

# The check's exit trap, whatever ends it: the results in $out (and the folder made for the
# user) go back to the user who ran it through sudo, and the root is removed; the status is
# kept, or becomes 1 when the root could not be removed.
end_check() {
  local status=$?
  trap - EXIT INT TERM HUP
  if [ -n "${SUDO_UID:-}" ] && [ -d "$out" ]; then
    chown -R "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" "$out"
    [ -n "$made_for_user" ] && chown "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" "$made_for_user"
  fi
  remove_root || status=1
  exit "$status"
}
trap end_check EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Returns 1 when something stayed mounted, and then leaves the root in place.
remove_root() {
  [ -n "$current" ] && { kill -TERM -- "-$current" 2>/dev/null || true; }
  [ -n "$root" ] && [ -d "$root" ] || return 0
  end_processes_inside
  local m
  for m in $(mounts_under); do
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
  done
  # A mount left in place could be the machine's own /dev: then nothing is removed.
  if [ -n "$(mounts_under)" ]; then
    echo "$(basename "$0"): could not unmount everything under $root, so it stays" >&2
    return 1
  fi
  rm -rf --one-file-system "$root"
}

# --- steps ---

fail() {
  echo "$(basename "$0" .sh): $*" >&2
  exit 1
}

# step NAME SECONDS COMMAND...: runs COMMAND with its output in $out/NAME.log, for at most
# SECONDS; sets $status and says how long it took. It runs in the background so that an
# interruption is handled at once, not when the command ends.
step() {
  local name=$1 limit=$2 started=$SECONDS; shift 2
  status=0
  timeout --kill-after=30 "$limit" "$@" >"$out/$name.log" 2>&1 </dev/null &
  current=$!
  wait "$current" || status=$?
  current=""
  [ "$status" -eq 124 ] && echo "$name: stopped after $limit s" >&2
  printf '%-14s %4d s  (exit %d)\n' "$name" $((SECONDS - started)) "$status"
}

# fails, showing the end of the step's log, unless the step ended with the given status
expect() {
  local name=$1 wanted=$2
  if [ "$status" -ne "$wanted" ]; then
    tail -n 40 "$out/$name.log" >&2
    fail "$name ended with $status, not $wanted; the whole log is $out/$name.log"
  fi
}

# A shell inside the root with a clean environment, as a new session would have it: no
# display, no locale, nothing of this machine's. Set once the root exists.
as_root=()
as_user=()
shells_inside() {
  as_root=(chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root
           PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c)
  as_user=(chroot --userspec="$user:$user" "$root" /usr/bin/env -i HOME="/home/$user" USER="$user"
           LOGNAME="$user" PATH=/usr/local/bin:/usr/bin:/bin /bin/bash -c)
}

# --- the root ---

check_prerequisites() {
  [ "$(id -u)" -eq 0 ] || fail "needs root (it runs debootstrap, mount and chroot)"
  local tool
  for tool in debootstrap chroot mount timeout "$@"; do
    command -v "$tool" >/dev/null || fail "needs $tool; ./run.sh installs what it can"
  done
  [ -f "$keyring" ] || fail "needs Debian's archive keyring at $keyring to check what it downloads"
  sources=$(host_sources | awk -v s="$suite" '$2 == s || index($2, s "-") == 1')
  mirror=$(awk -v s="$suite" '$2 == s { print $1; exit }' <<<"$sources")
  [ -n "$mirror" ] || fail "no apt source of this machine serves $suite (read from /etc/apt)"
}

make_root() {
  # A root of its own mount, made private, so that nothing mounted inside shows on this
  # machine. Its path as the kernel shows it in mount tables and process roots, symbolic
  # links resolved.
  root=$(cd "$(mktemp -d /var/tmp/varnolt-fresh.XXXXXX)" && pwd -P)
  chmod 755 "$root"
  shells_inside
  mount --bind "$root" "$root"
  mount --make-private "$root"

  # Downloads are shared with this machine's apt cache: a package file in it is only installed
  # when the root's own apt asks for it, so the cache can save time but hide no step.
  step debootstrap 1800 debootstrap --variant=minbase --keyring="$keyring" --cache-dir="$host_cache" \
    "$suite" "$root" "$mirror"
  expect debootstrap 0

  sed 's/^/deb /' <<<"$sources" >"$root/etc/apt/sources.list"
  # Files written from out here must not be links: one would lead to this machine's own files.
  # An installed machine knows its own name (debootstrap copies the name, not a hosts file);
  # without it, sudo warns on every call. The resolver's settings are copied as text.
  if [ ! -e "$root/etc/hosts" ] && [ ! -L "$root/etc/hosts" ]; then
    printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n' "$(cat "$root/etc/hostname" 2>/dev/null || echo fresh)" \
      >"$root/etc/hosts"
  fi
  if [ ! -f "$root/etc/resolv.conf" ] || [ -L "$root/etc/resolv.conf" ]; then
    rm -f "$root/etc/resolv.conf"
    cat /etc/resolv.conf >"$root/etc/resolv.conf"
  fi
  # Copied, not linked: a link cannot cross into the root's own mount.
  cp "$host_cache"/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true

  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"

  "${as_root[@]}" "useradd --create-home --user-group --shell /bin/bash $user"
}

# New package files go back to this machine's cache for the next run.
return_packages() {
  cp -n "$root/var/cache/apt/archives/"*.deb "$host_cache/" 2>/dev/null || true
}
