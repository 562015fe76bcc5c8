#!/usr/bin/env python3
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

Besides the rules, every quoted include must name a file of the tree from its top
("model/scene.h", never "scene.h" or "support/x.h"), and no two files that are compiled may
need each other through their headers (a circle between files), and every source file outside
tests/ and bench/ must be named in the sources table, so that the map stays whole. Each fault is printed as
FILE:LINE: what is wrong; the exit status is 1 when there is one, 2 when the rules cannot be
read, 0 otherwise.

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


def circles(edges, compiled):
    """Faults for files that need each other: each strongly connected set of stems that holds two
    stems with a compiled file. A header-only stem on the way (types, an umbrella header, a
    theory's private terms) makes no circle by itself."""
    graph = collections.defaultdict(dict)
    for (source, header), where in edges.items():
        a, b = stem(source), stem(header)
        if a != b:
            graph[a].setdefault(b, where)

    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def connect(v):
        # iterative Tarjan: the include graph is small, but recursion limits are not ours to set
        work = [(v, iter(sorted(graph[v])))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, children = work[-1]
            advanced = False
            for w in children:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(graph[w]))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    group.append(w)
                    if w == node:
                        break
                found.append(group)

    for v in sorted(list(graph)):
        if v not in index:
            connect(v)

    def path(a, b, inside):
        # the shortest chain of includes from stem a to stem b within the set
        before = {a: None}
        queue = collections.deque([a])
        while queue:
            v = queue.popleft()
            if v == b and v != a:
                break
            for w in sorted(graph[v]):
                if w in inside and w not in before:
                    before[w] = v
                    queue.append(w)
        chain, v = [], b
        while before.get(v) is not None:
            chain.append(graph[before[v]][v])
            v = before[v]
        return list(reversed(chain))

    faults = []
    for group in found:
        built = sorted(s for s in group if s in compiled)
        if len(built) < 2:
            continue
        inside = set(group)
        chain = path(built[0], built[1], inside) + path(built[1], built[0], inside)
        steps = ", then ".join(f"{where} includes {header}" for where, header in chain)
        first = chain[0][0]
        faults.append(f"{first}: a circle between {' and '.join(built)}: {steps}")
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
    faults.extend(circles(edges, compiled))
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
