#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The include check (.ci/check-includes.py) on trees made for each case: the project's own
sources and rules with one bad include planted, and small trees with one fault each, which must
fail naming the file and the line, while the trees without it pass."""

import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECK = os.path.join(TOP, ".ci", "check-includes.py")

# Rules for the small trees: two layers, a tie, a private header and a system header.
RULES = """\
# Rules

<!-- include-rules: layers -->
| Folder | May include | Why |
|---|---|---|
| `low/` | nothing else | the bottom |
| `high/` | `low/` | above it |
| `side/` | nothing else | beside them |

<!-- include-rules: ties -->
| File | Includes | Why |
|---|---|---|
| `side/tied.cpp` | `high/h.h` | a named edge |

<!-- include-rules: private -->
| Header | Only from | Why |
|---|---|---|
| `low/inside.h` | `low/` | the layer's insides |

<!-- include-rules: system -->
| Header | Only from | Why |
|---|---|---|
| `FL/*` | `low/` | the toolkit stays below |

<!-- include-rules: sources -->
| Source | Tests |
|---|---|
| `low/*` | one |
| `high/*` | two |
| `side/*` | three |
"""

# A tree that keeps every rule; each case changes or adds files.
GOOD = {
    "low/a.h": "#pragma once\n",
    "low/a.cpp": '#include "low/a.h"\n#include "low/inside.h"\n#include <FL/Fl.H>\n',
    "low/inside.h": "#pragma once\n",
    "high/h.h": '#pragma once\n#include "low/a.h"\n',
    "high/h.cpp": '#include "high/h.h"\n',
    "side/tied.cpp": '#include "high/h.h"\n',
}


def run_check(root, rules=None):
    command = [sys.executable, CHECK, "--root", root]
    if rules:
        command += ["--rules", rules]
    done = subprocess.run(command, capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


class SmallTrees(unittest.TestCase):
    def check_tree(self, changes, rules=RULES):
        files = dict(GOOD)
        files.update(changes)
        files = {path: text for path, text in files.items() if text is not None}
        files["docs/ARCHITECTURE.md"] = rules
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, files)
            return run_check(root)

    def test_a_tree_that_keeps_the_rules_passes(self):
        status, out, err = self.check_tree({})
        self.assertEqual((status, out), (0, ""), err)

    def test_each_fault_is_named_with_its_file_and_line(self):
        cases = [
            ("an include upward", {"low/c.cpp": '#include "low/a.h"\n\n#include "high/h.h"\n'},
             "low/c.cpp:3: low/ may not include high/h.h"),
            ("an include beside", {"high/h.cpp": '#include "high/h.h"\n#include "side/s.h"\n', "side/s.h": ""},
             "high/h.cpp:2: high/ may not include side/s.h"),
            ("a tie taken by another file", {"side/other.cpp": '// why\n#include "high/h.h"\n'},
             "side/other.cpp:2: side/ may not include high/h.h"),
            ("a private header from outside", {"high/h.cpp": '#include "high/h.h"\n#include "low/inside.h"\n'},
             "high/h.cpp:2: low/inside.h is private to low/"),
            ("a system header above its layer", {"high/h.cpp": "#include <FL/Fl_Window.H>\n"},
             "high/h.cpp:1: <FL/Fl_Window.H> is for low/ only"),
            ("a header named from its own folder", {"high/h.cpp": '#include "h.h"\n'},
             'high/h.cpp:1: "h.h" is not a file of the tree named from its top'),
            ("a header that is not there", {"high/h.cpp": '#include "low/gone.h"\n'},
             'high/h.cpp:1: "low/gone.h" is not a file of the tree named from its top'),
            ("a folder without rules", {"other/o.cpp": "int o;\n"},
             "other/o.cpp:1: no row of the layers table holds this folder"),
            ("a circle between two files",
             {"low/b.h": "#pragma once\n", "low/b.cpp": '#include "low/b.h"\n#include "low/a.h"\n',
              "low/a.cpp": '#include "low/a.h"\n#include "low/b.h"\n'},
             "low/a.cpp:2: a circle between low/a and low/b: low/a.cpp:2 includes low/b.h; "
             "and low/b.cpp:2 includes low/a.h"),
            ("a circle through a header of no source",
             {"low/b.h": "#pragma once\n", "low/b.cpp": '#include "low/b.h"\n#include "low/a.h"\n',
              "low/types.h": '#pragma once\n#include "low/b.h"\n',
              "low/a.cpp": '#include "low/a.h"\n#include "low/types.h"\n'},
             "low/a.cpp:2: a circle between low/a and low/b: low/a.cpp:2 includes low/types.h, "
             "then low/types.h:2 includes low/b.h; and low/b.cpp:2 includes low/a.h"),
        ]
        for what, changes, fault in cases:
            with self.subTest(what):
                status, out, err = self.check_tree(changes)
                self.assertEqual(status, 1, out + err)
                self.assertEqual(out.splitlines(), [fault], err)

    def test_a_header_only_file_on_the_way_makes_no_circle(self):
        # types.h has no source of its own: a.cpp -> types.h -> a.h is no circle
        status, out, err = self.check_tree({
            "low/types.h": '#pragma once\n#include "low/a.h"\n',
            "low/a.cpp": '#include "low/a.h"\n#include "low/types.h"\n',
        })
        self.assertEqual((status, out), (0, ""), err)

    def test_one_interface_written_in_several_files_makes_no_circle(self):
        # part.cpp defines what a.h declares, and a.cpp uses part.h: both are a.h's interface
        status, out, err = self.check_tree({
            "low/a.h": "#pragma once\nint whole();\nint part();\n",
            "low/a.cpp": '#include "low/a.h"\n#include "low/part.h"\nint whole()\n{\n    return helper();\n}\n',
            "low/part.h": "#pragma once\nint helper();\n",
            "low/part.cpp": '#include "low/part.h"\n#include "low/a.h"\nint part()\n{\n    return 1;\n}\n',
        })
        self.assertEqual((status, out), (0, ""), err)

    def test_the_sources_table_names_every_source_and_nothing_else(self):
        stale = "| `side/gone.cpp` | three |"
        rules = RULES.replace("| `side/*` | three |", stale)
        status, out, err = self.check_tree({}, rules)
        self.assertEqual(status, 1, err)
        line = rules.splitlines().index(stale) + 1
        self.assertEqual(out.splitlines(), ["side/tied.cpp:1: not named in the table of sources and their tests",
                                            f"docs/ARCHITECTURE.md:{line}: side/gone.cpp names no source file"])

    def test_rules_that_cannot_be_read_stop_the_check(self):
        for what, rules in [
            ("a table missing", RULES.replace("<!-- include-rules: ties -->", "")),
            ("a marker without a table", RULES.replace("| File | Includes | Why |", "some words\n| File |")),
            ("a tie without its reason", RULES.replace("| a named edge |", "| |")),
        ]:
            with self.subTest(what):
                status, out, err = self.check_tree({}, rules)
                self.assertEqual(status, 2, out)
                self.assertIn("check-includes: ", err)


class ThisTree(unittest.TestCase):
    """The project's own rules on a copy of its own sources."""

    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        for name in os.listdir(TOP):
            if name.startswith((".", "build")) or name == "out":
                continue
            source = os.path.join(TOP, name)
            if os.path.isdir(source):
                shutil.copytree(source, os.path.join(self.root, name), symlinks=True)

    def test_passes_as_it_is_and_fails_on_a_planted_include_with_its_file_and_line(self):
        status, out, err = run_check(self.root)
        self.assertEqual((status, out), (0, ""), err)

        frame = os.path.join(self.root, "render", "frame.cpp")
        with open(frame, encoding="utf-8") as f:
            lines = f.read().splitlines(True)
        at = next(i for i, line in enumerate(lines) if line.startswith("#include \"render/")) + 1
        lines.insert(at, '#include "shell/shell.h"\n')
        with open(frame, "w", encoding="utf-8") as f:
            f.writelines(lines)
        status, out, err = run_check(self.root)
        self.assertEqual(status, 1, err)
        self.assertEqual(out.splitlines(), [f"render/frame.cpp:{at + 1}: render/ may not include shell/shell.h"])


if __name__ == "__main__":
    unittest.main()
