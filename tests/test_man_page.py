#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The manual page made from a reference in Markdown (packaging/man_page.py): each construct the
references use as roff writes it, what roff would misread escaped, and what the converter does
not know refused with its line rather than guessed at."""

import os
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "packaging"))
import man_page  # noqa: E402

HEAD = "<!-- man.name: tool - does a thing -->\n<!-- man.date: 2026-12-20 -->\n"


def body(markdown):
    """The page's lines after its header (.TH, the NAME section) and a first section heading."""
    return man_page.convert(HEAD + "## First\n" + markdown, "varnolt 1.0.0").split("\n")[4:-1]


class Constructs(unittest.TestCase):
    def test_the_header_names_the_tool_its_date_and_source(self):
        page = man_page.convert("# The tool\n" + HEAD, "varnolt 1.0.0")
        self.assertEqual(page, '.TH TOOL 1 2026-12-20 "varnolt 1.0.0" "User Commands"\n.SH NAME\ntool \\- does a thing\n')

    def test_each_construct_as_roff_writes_it(self):
        cases = [
            ("a heading", "## Exit status\n", [".SH EXIT STATUS"]),
            ("a part", "### Passes\n", [".SS Passes"]),
            ("a paragraph after a heading has no .PP", "## A\ntext\nmore\n", [".SH A", "text more"]),
            ("paragraphs apart", "one\n\ntwo\n", ["one", ".PP", "two"]),
            ("code, bold, italic and a link", "`--at` **now** *visible* [the README](../README.md)\n",
             [r"\fB\-\-at\fR \fBnow\fR \fIvisible\fR the README"]),
            ("hyphens and backslashes", "C:\\dir - x\n", [r"C:\edir \- x"]),
            ("a line that would be a request", "x" * 79 + "\n.5 km " + "y" * 72 + "\n'quoted'\n",
             ["x" * 79, r"\&.5 km " + "y" * 72, r"\&'quoted'"]),
            ("lines of at most 80 bytes, broken at spaces", "word " * 30 + "\n" + "z" * 90 + "\n",
             [("word " * 16).strip(), ("word " * 14).strip(), "z" * 90]),
            ("the named characters", "90\u00b0, 2 \u00d7 3\n", [r"90\(de, 2 \(mu 3"]),
            ("a table's rows after its header", "| Column | What |\n|---|---|\n| `time` | the time |\n| `a`, `b` | two |\n",
             [".TP", r"\fBtime\fR", "the time", ".TP", r"\fBa\fR, \fBb\fR", "two"]),
            ("a list with an item over two lines", "- one\n  and more\n- two\n",
             [".IP \\(bu 2", "one and more", ".IP \\(bu 2", "two"]),
            ("a numbered list", "1. first\n2. second\n", [".IP 1. 4", "first", ".IP 2. 4", "second"]),
            ("a literal block, kept as it is", "```sh\nvarnolt-ephemeris x --at T  # *not* `code`\n.dot\n```\n",
             [".RS 4", ".nf", r"varnolt\-ephemeris x \-\-at T  # *not* `code`", r"\&.dot", ".fi", ".RE"]),
            ("what only the web shows", "<!-- man.skip -->\nSee [the map](x.md).\n<!-- man.end -->\nkept\n",
             ["kept"]),
            ("the title and other comments", "# The tool\n<!-- a note -->\nkept\n", ["kept"]),
        ]
        for what, markdown, roff in cases:
            with self.subTest(what):
                self.assertEqual(body(markdown), roff)

    def test_replacements_go_in_before_the_conversion(self):
        page = man_page.convert(HEAD + "`/usr/share/varnolt/default.txt`\n", "v",
                                [("/usr/share/varnolt/default.txt", "/opt/v/share/varnolt/default.txt")])
        self.assertIn(r"\fB/opt/v/share/varnolt/default.txt\fR", page)

    def test_what_it_does_not_know_is_refused_with_its_line(self):
        cases = [
            ("a heading too deep", "#### Deep\n", "line 4: only ## and ### headings go into a page"),
            ("a character without a form", "caf\u00e9\n", "line 4: the character U+00E9 has no form in the page"),
            ("an indented line on its own", "   indented\n", "line 4: an indented line outside a list item"),
            ("a block that does not end", "```\ncode\n", "a literal block that does not end"),
            ("a literal line too long for the page", "```\n" + "a" * 81 + "\n```\n",
             "line 5: a literal line longer than 80 bytes in the page"),
            ("a skip that does not end", "<!-- man.skip -->\nweb\n", "a man.skip without its man.end"),
        ]
        for what, markdown, why in cases:
            with self.subTest(what):
                with self.assertRaises(man_page.PageError) as raised:
                    man_page.convert(HEAD + "## First\n" + markdown, "v")
                self.assertIn(why, str(raised.exception))
        for what, head in [("no name", "<!-- man.date: 2026-12-20 -->\n"),
                           ("no date", "<!-- man.name: tool - does a thing -->\n")]:
            with self.subTest(what), self.assertRaises(man_page.PageError):
                man_page.convert(head + "text\n", "v")

    def test_the_program_writes_the_page_or_says_why_not(self):
        with tempfile.TemporaryDirectory() as folder:
            good, bad, out = (os.path.join(folder, n) for n in ("good.md", "bad.md", "tool.1"))
            with open(good, "w", encoding="utf-8") as f:
                f.write(HEAD + "## Files\n`/usr/share/varnolt/default.txt`\n")
            with open(bad, "w", encoding="utf-8") as f:
                f.write("text\n")
            script = os.path.join(TOP, "packaging", "man_page.py")
            done = subprocess.run([sys.executable, script, good, out, "--source", "varnolt 1.0.0",
                                   "--replace", "/usr/share=/opt/share"], capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(out, encoding="ascii") as f:
                self.assertIn(r"\fB/opt/share/varnolt/default.txt\fR", f.read())
            done = subprocess.run([sys.executable, script, bad, out, "--source", "v"], capture_output=True, text=True)
            self.assertEqual(done.returncode, 1)
            self.assertIn("bad.md: no <!-- man.name", done.stderr)


if __name__ == "__main__":
    unittest.main()
