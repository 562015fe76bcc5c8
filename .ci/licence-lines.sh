#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the project names its licence near its top, in an SPDX identifier line
# for the MIT licence within its first five lines (a shebang may come first), so that a file
# copied out of the project still says on which terms it may be used. Lists the files that do
# not, and fails when there is one.
#
# Source files are the C and C++ sources and headers, the CMake files, the NSIS scripts and
# every script (by its name or its #! line) that git knows of, or, outside a git checkout,
# that lies in the folder (build folders left out).
# usage: .ci/licence-lines.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard
  else
    find . -path './build*' -prune -o -path ./.git -prune -o -type f -printf '%P\0'
  fi
}

is_source() {
  case "$1" in
    *.c | *.cc | *.cpp | *.h | *.hpp | *.cmake | CMakeLists.txt | */CMakeLists.txt) return 0 ;;
    *.sh | *.py | *.mjs | *.js | *.nsi) return 0 ;;
  esac
  [ -f "$1" ] && [ "$(head -c 2 "$1")" = "#!" ]
}

licence_line="SPDX-License-Identifier: MIT"
missing=()
checked=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] && is_source "$file" || continue
  checked=$((checked + 1))
  head -n 5 "$file" | grep -qF "$licence_line" || missing+=("$file")
done < <(list_files)

if [ ${#missing[@]} -gt 0 ]; then
  echo "${#missing[@]} of $checked source files have no line \"$licence_line\" in their first five:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
echo "licence lines: all $checked source files name their licence"
