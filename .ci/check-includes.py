#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that every #include between the project's folders keeps to the layers.

The rules are written once, in docs/ARCHITECTURE.md, as tables that follow the marker comments
<!-- include-rules: NAME -->:

  layers   Folder | May include | Why   each folder's own files, and what else it may include
  ties     File | Includes | Why        the few named edges beyond a folder's row
  private  Header | Only from | Why     headers that only some files may include
  system   Header | Only from | Why     system headers (<FL/...>) that only some folders may include
  sources  Source | Tests               every source file outside tests/ and bench/, and its tests

A path ending in "/" is a folder and everything under it; any other path is a file name or a
glob (orbit/sgp4*.cpp). A file belongs to the longest folder of the layers table that holds it.

Besides the rules: every quoted include must name a file of the tree from its top
("model/scene.h", never "scene.h" or "support/x.h"); no two compiled files may need each other
through their headers (a circle: a.cpp includes b.h while b.cpp includes a.h); and every source
file outside tests/ and bench/ must be named in the sources table, whose every row must name one,
so that the map stays whole. Each fault is printed as FILE:LINE: what is wrong; the exit status
is 1 when there is one, 2 when the rules cannot be read, 0 otherwise.

usage: check-includes.py [--root FOLDER] [--rules FILE]
"""

import argparse
import collections
import fnmatch
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
COMPILED_SUFFIXES = (".cpp", ".cc", ".c")
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ANGLED = re.compile(r"^\s*#\s*include\s+<([^>]+)>")
MARKER = re.compile(r"<!--\s*include-rules:\s*([a-z]+)\s*-->")
CODE = re.compile(r"`([^`]+)`")


class RulesError(Exception):
    pass


def matches(path, pattern):
    if pattern.endswith("/"):
        return path.startswith(pattern)
    return fnmatch.fnmatchcase(path, pattern)


def read_tables(rules_path):
    """The rows of each marked table: {name: [(line, [cells])]}."""
    try:
        with open(rules_path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise RulesError(f"{rules_path}: cannot read the include rules: {e.strerror}")
    tables = {}
    i = 0
    while i < len(lines):
        marker = MARKER.search(lines[i])
        i += 1
        if not marker:
            continue
        rows = []
        # the table starts at the first line after the marker that is one
        while i < len(lines) and not lines[i].lstrip().startswith("|"):
            if lines[i].strip():
                raise RulesError(f"{rules_path}:{i + 1}: a table must follow the marker {marker.group(0)}")
            i += 1
        header = True
        while i < len(lines) and lines[i].lstrip().startswith("|"):
            cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
            if not header and not set("".join(cells)) <= set("-: "):
                rows.append((i + 1, cells))
            header = False
            i += 1
        tables.setdefault(marker.group(1), []).extend(rows)
    return tables


def paths_in(cell):
    return CODE.findall(cell)


class Rules:
    def __init__(self, rules_path):
        tables = read_tables(rules_path)
        for needed in ("layers", "ties", "private", "system", "sources"):
            if needed not in tables:
                raise RulesError(f"{rules_path}: no table marked <!-- include-rules: {needed} -->")
        self.layers = {}  # folder -> the patterns it may include
        for line, cells in tables["layers"]:
            folders = paths_in(cells[0])
            if len(folders) != 1 or not folders[0].endswith("/") or len(cells) < 3:
                raise RulesError(f"{rules_path}:{line}: a layer's row is | `folder/` | `what/` ... | why |")
            self.layers[folders[0]] = paths_in(cells[1])
        self.ties = []  # (file pattern, header pattern)
        for line, cells in tables["ties"]:
            files, headers = paths_in(cells[0]), paths_in(cells[1])
            if len(files) != 1 or not headers or len(cells) < 3 or not cells[2]:
                raise RulesError(f"{rules_path}:{line}: a tie's row is | `file` | `header` ... | why |")
            self.ties.extend((files[0], h) for h in headers)
        self.private = []  # (header pattern, [patterns of the files that may include it])
        self.system = []
        for name, kept in (("private", self.private), ("system", self.system)):
            for line, cells in tables[name]:
                headers, allowed = paths_in(cells[0]), paths_in(cells[1]) if len(cells) > 1 else []
                if not headers or not allowed:
                    raise RulesError(f"{rules_path}:{line}: a {name} row is | `header` | `who/` ... | why |")
                kept.extend((h, allowed) for h in headers)

        self.mapped = []  # (pattern of the sources table's first column, its line)
        self.rules_path = rules_path
        for line, cells in tables["sources"]:
            named = paths_in(cells[0])
            if not named:
                raise RulesError(f"{rules_path}:{line}: a source's row is | `source` ... | tests |")
            self.mapped.extend((n, line) for n in named)

    def layer_of(self, path):
        """The longest folder of the layers table that holds path, or None."""
        best = None
        for folder in self.layers:
            if path.startswith(folder) and (best is None or len(folder) > len(best)):
                best = folder
        return best

    def edge_fault(self, source, header):
        """Why source may not include header (both from the top of the tree), or None."""
        for pattern, allowed in self.private:
            if matches(header, pattern) and not any(matches(source, a) for a in allowed):
                return f"{header} is private to {', '.join(allowed)}"
        own = self.layer_of(source)
        if self.layer_of(header) == own:
            return None
        if any(matches(header, p) for p in self.layers[own]):
            return None
        if any(matches(source, f) and matches(header, h) for f, h in self.ties):
            return None
        return f"{own} may not include {header}"

    def system_fault(self, source, header):
        for pattern, allowed in self.system:
            if fnmatch.fnmatchcase(header, pattern) and not any(matches(source, a) for a in allowed):
                return f"<{header}> is for {', '.join(allowed)} only"
        return None


def needs_mapping(layer):
    return not layer.startswith(("tests/", "bench/"))


def source_files(root):
    """Every source file of the tree, from its top, without the build folders."""
    found = []
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative == ".":
            subfolders[:] = [s for s in subfolders if not s.startswith((".", "build")) and s != "out"]
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                found.append(os.path.normpath(os.path.join(relative, name)).replace(os.sep, "/"))
    return found


def includes_of(root, path):
    """(line number, quoted or None, angled or None) for each #include of the file."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, text in enumerate(f, 1):
            quoted, angled = QUOTED.match(text), ANGLED.match(text)
            if quoted or angled:
                yield number, quoted and quoted.group(1), angled and angled.group(1)


def stem(path):
    return os.path.splitext(path)[0]


# A function at the start of a line: its name is the last word before the first parenthesis.
FUNCTION = re.compile(r"^(?!(?:return|using|typedef|struct|class|enum|union|template|static_assert|namespace|"
                      r"if|for|while|switch|case|default|do|else)\b)[A-Za-z_][\w:<>,*&\s]*?\b([A-Za-z_]\w*)\s*\(")


def functions_at_line_starts(root, path, definitions):
    """The names of the functions a file declares (a header) or defines (a source) at the start
    of a line: the program's style writes every free function so."""
    names = set()
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for line in f:
            if not line[:1].isalpha():
                continue
            code = line.split("//", 1)[0].rstrip()
            m = FUNCTION.match(code)
            if m and (not definitions or not code.endswith(";")):
                names.add(m.group(1))
    return names


def circles(root, files, edges):
    """Faults for two compiled files that need each other: a.cpp (or a.h) includes b.h, directly
    or through headers without a source of their own, while b.cpp (or b.h) includes a.h so. A
    source that includes another header of its folder to define what that header declares (one
    interface written in several files, as the platform's and the downloads' are) is part of
    that interface, not a user of it."""
    compiled = {stem(f) for f in files if f.endswith(COMPILED_SUFFIXES)}
    included = collections.defaultdict(dict)  # file -> {header: where}
    for (source, header), where in edges.items():
        included[source].setdefault(header, where)

    def needs(s):
        """The compiled stems that stem s reaches, each with the chain of includes to it."""
        reached = {}
        start = [f for f in (s + ".h", s + ".hpp") + tuple(s + x for x in COMPILED_SUFFIXES) if f in included]
        queue = collections.deque((f, []) for f in start)
        seen = set(start)
        while queue:
            f, chain = queue.popleft()
            for header, where in sorted(included[f].items()):
                t = stem(header)
                if t == s or header in seen:
                    continue
                seen.add(header)
                if t in compiled:
                    reached.setdefault(t, chain + [where])
                else:
                    queue.append((header, chain + [where]))
        return reached

    declared = {f: functions_at_line_starts(root, f, False) for f in files if not f.endswith(COMPILED_SUFFIXES)}
    defined = {f: functions_at_line_starts(root, f, True) for f in files if f.endswith(COMPILED_SUFFIXES)}

    def helps_define(a, b):
        """Whether a source of stem a defines what a header of stem b in its folder declares."""
        if os.path.dirname(a) != os.path.dirname(b):
            return False
        names = set().union(*(declared.get(b + h, set()) for h in (".h", ".hpp")))
        return any(defined.get(a + x, set()) & names - {"main"} for x in COMPILED_SUFFIXES)

    reach = {s: needs(s) for s in sorted(compiled)}
    faults = []
    for a in sorted(compiled):
        for b, there in sorted(reach[a].items()):
            if b <= a or a not in reach.get(b, {}) or helps_define(a, b) or helps_define(b, a):
                continue
            back = reach[b][a]
            steps = ", then ".join(f"{w} includes {h}" for w, h in there)
            back_steps = ", then ".join(f"{w} includes {h}" for w, h in back)
            faults.append(f"{there[0][0]}: a circle between {a} and {b}: {steps}; and {back_steps}")
    return faults


def check(root, rules):
    faults = []
    files = source_files(root)
    present = set(files)
    compiled = {stem(f) for f in files if f.endswith(COMPILED_SUFFIXES)}
    edges = {}  # (source, header) -> (source:line, header)
    for source in files:
        layer = rules.layer_of(source)
        if layer is None:
            faults.append(f"{source}:1: no row of the layers table holds this folder")
            continue
        if needs_mapping(layer) and not any(matches(source, p) for p, _ in rules.mapped):
            faults.append(f"{source}:1: not named in the table of sources and their tests")
        for line, quoted, angled in includes_of(root, source):
            where = f"{source}:{line}"
            if angled:
                why = rules.system_fault(source, angled)
                if why:
                    faults.append(f"{where}: {why}")
                continue
            if quoted not in present:
                faults.append(f'{where}: "{quoted}" is not a file of the tree named from its top')
                continue
            edges.setdefault((source, quoted), (where, quoted))
            why = rules.edge_fault(source, quoted)
            if why:
                faults.append(f"{where}: {why}")
    faults.extend(circles(root, files, edges))
    # a row that names a file no longer there would send a reader to nothing
    for pattern, line in rules.mapped:
        if not any(matches(f, pattern) for f in files):
            faults.append(f"{os.path.relpath(rules.rules_path, root)}:{line}: {pattern} names no source file")
    return faults


def main():
    parser = argparse.ArgumentParser(description="Checks the includes between the project's folders.")
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--root", default=top, help="the tree to check (this one by default)")
    parser.add_argument("--rules", help="the rules' document (ROOT/docs/ARCHITECTURE.md by default)")
    arguments = parser.parse_args()
    rules_path = arguments.rules or os.path.join(arguments.root, "docs", "ARCHITECTURE.md")
    try:
        rules = Rules(rules_path)
    except RulesError as e:
        print(f"check-includes: {e}", file=sys.stderr)
        return 2
    faults = check(arguments.root, rules)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-includes: {len(faults)} include(s) break the rules of {os.path.relpath(rules_path, arguments.root)}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
