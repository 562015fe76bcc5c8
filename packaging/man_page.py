#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a manual page from the Markdown of a reference, so that the reference is written once
(docs/ephemeris.md) and read both on the web and with man.

It knows the little Markdown the references use, and refuses anything else rather than guess:

  # Title                  the web page's title; not in the page
  ## Section, ### Part     .SH SECTION, .SS Part
  a paragraph              .PP and its text
  - item, 1. item          .IP with a bullet or the number; indented lines go on with it
  | a | b |                a table: every row after the header is .TP, the first cell its tag
  ``` ... ```              a literal block, indented
  `code` **bold** *words*  bold, bold, italic; a [link](to) keeps its words

and these comments:

  <!-- man.name: NAME - what it does -->   the NAME section (required)
  <!-- man.date: YYYY-MM-DD -->            the date in the page's header (required)
  <!-- man.skip --> ... <!-- man.end -->   what only the web page shows

Other comments are left out. usage:
  man_page.py REFERENCE.md OUTPUT --source "varnolt 1.0.0" [--replace TEXT=OTHER]...
"""

import argparse
import re
import sys

# the few characters beyond ASCII a reference may use, as roff writes them
SPECIAL = {
    "\u00b0": r"\(de",  # degree sign
    "\u00d7": r"\(mu",  # multiplication sign
    "\u2212": r"\-",    # minus sign
    "\u2013": r"\(en",
    "\u2014": r"\(em",
    "\u2019": "'",
    "\u00b5": r"\(mc",  # micro sign
}

LINK = re.compile(r"\[([^\]]+)\]\(([^)]*)\)")
CODE = re.compile(r"`([^`]+)`")
BOLD = re.compile(r"\*\*([^*]+)\*\*")
ITALIC = re.compile(r"(?<![\w*])\*([^*\s][^*]*)\*(?![\w*])")
COMMENT = re.compile(r"^<!--\s*(.*?)\s*-->$")
BULLET = re.compile(r"^- (.*)$")
NUMBERED = re.compile(r"^(\d+)\. (.*)$")


class PageError(Exception):
    pass


def escape(text, where):
    """Plain text as roff reads it: backslashes and hyphens escaped, the special characters
    named; any other character beyond ASCII is refused."""
    out = []
    for c in text:
        if c == "\\":
            out.append(r"\e")
        elif c == "-":
            out.append(r"\-")
        elif c in SPECIAL:
            out.append(SPECIAL[c])
        elif ord(c) > 126 or (ord(c) < 32 and c != "\t"):
            raise PageError(f"{where}: the character U+{ord(c):04X} has no form in the page")
        else:
            out.append(c)
    return "".join(out)


def inline(text, where):
    """A line of Markdown text in roff: code in bold, **bold**, *italic*, links as their words."""
    text = LINK.sub(lambda m: m.group(1), text)
    out = []
    at = 0
    for m in CODE.finditer(text):
        out.append(emphasis(escape(text[at:m.start()], where)))
        out.append(r"\fB" + escape(m.group(1), where) + r"\fR")
        at = m.end()
    out.append(emphasis(escape(text[at:], where)))
    return "".join(out)


def emphasis(text):
    text = BOLD.sub(r"\\fB\1\\fR", text)
    return ITALIC.sub(r"\\fI\1\\fR", text)


def text_line(text):
    # a line that starts with a dot or an apostrophe would be read as a request
    return "\\&" + text if text.startswith((".", "'")) else text


WIDTH = 80  # bytes of a line of the page's source, as mandoc -Tlint asks


def wrapped(text):
    """roff text in source lines of at most WIDTH bytes, broken at spaces (the output is filled
    by the reader's man anyway); a word longer than a line stands alone."""
    lines, line = [], ""
    for word in text.split():
        candidate = word if not line else line + " " + word
        if len(text_line(candidate)) > WIDTH and line:
            lines.append(text_line(line))
            line = word
        else:
            line = candidate
    if line:
        lines.append(text_line(line))
    return lines


def table_cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def convert(markdown, source, replacements=()):
    for old, new in replacements:
        markdown = markdown.replace(old, new)
    lines = markdown.split("\n")
    name = date = None
    body = []            # the page's lines after its header
    last = "heading"     # what the last block was: heading, text, list, table, code
    skipping = False
    i = 0

    def where(n):
        return f"line {n + 1}"

    def start_paragraph():
        # a paragraph right after a heading needs no .PP (and mandoc would say so)
        if last != "heading":
            body.append(".PP")

    while i < len(lines):
        line = lines[i]
        comment = COMMENT.match(line.strip())
        if comment:
            directive = comment.group(1)
            if directive == "man.skip":
                skipping = True
            elif directive == "man.end":
                skipping = False
            elif directive.startswith("man.name:"):
                name = directive[len("man.name:"):].strip()
            elif directive.startswith("man.date:"):
                date = directive[len("man.date:"):].strip()
            i += 1
            continue
        if skipping or not line.strip() or line.startswith("# "):
            i += 1
            continue
        if line.startswith("```"):
            start_paragraph()
            body += [".RS 4", ".nf"]
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                code = text_line(escape(lines[i], where(i)))
                if len(code) > WIDTH:
                    raise PageError(f"{where(i)}: a literal line longer than {WIDTH} bytes in the page")
                body.append(code)
                i += 1
            if i == len(lines):
                raise PageError(f"{where(i - 1)}: a literal block that does not end")
            body += [".fi", ".RE"]
            last = "code"
            i += 1
            continue
        if line.startswith("## "):
            body.append(".SH " + inline(line[3:].strip().upper(), where(i)))
            last = "heading"
            i += 1
            continue
        if line.startswith("### "):
            body.append(".SS " + inline(line[4:].strip(), where(i)))
            last = "heading"
            i += 1
            continue
        if line.startswith("#"):
            raise PageError(f"{where(i)}: only ## and ### headings go into a page")
        if line.startswith("|"):
            header = True
            while i < len(lines) and lines[i].startswith("|"):
                cells = table_cells(lines[i])
                if header or set("".join(cells)) <= set("-: "):
                    header = False
                    i += 1
                    continue
                body += [".TP", text_line(inline(cells[0], where(i)))]
                body += wrapped(inline("; ".join(c for c in cells[1:] if c), where(i)))
                i += 1
            last = "table"
            continue
        bullet, numbered = BULLET.match(line), NUMBERED.match(line)
        if bullet or numbered:
            tag, first = (r"\(bu 2", bullet.group(1)) if bullet else (numbered.group(1) + ". 4", numbered.group(2))
            words = [first]
            i += 1
            # the item goes on in the lines indented under it
            while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                words.append(lines[i].strip())
                i += 1
            body.append(".IP " + tag)
            body += wrapped(inline(" ".join(words), where(i)))
            last = "list"
            continue
        if line.startswith(" "):
            raise PageError(f"{where(i)}: an indented line outside a list item")
        start_paragraph()
        first, words = i, []
        while i < len(lines) and lines[i].strip() and not lines[i].startswith(("#", "|", "```", "<!--")) \
                and not BULLET.match(lines[i]) and not NUMBERED.match(lines[i]):
            words.append(lines[i].strip())
            i += 1
        body += wrapped(inline(" ".join(words), where(first)))
        last = "text"

    if skipping:
        raise PageError("a man.skip without its man.end")
    if not name or " - " not in name:
        raise PageError("no <!-- man.name: NAME - what it does --> comment")
    if not date or not re.fullmatch(r"\d{4}-\d{2}-\d{2}", date):
        raise PageError("no <!-- man.date: YYYY-MM-DD --> comment")
    title, description = name.split(" - ", 1)
    header = [
        f'.TH {escape(title.upper(), "the name")} 1 {date} "{escape(source, "the source")}" "User Commands"',
        ".SH NAME",
    ] + wrapped(f'{escape(title, "the name")} \\- {escape(description, "the name")}')
    return "\n".join(header + body) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Writes a manual page from a reference in Markdown.")
    parser.add_argument("reference")
    parser.add_argument("output")
    parser.add_argument("--source", required=True, help='the program and version, "varnolt 1.0.0"')
    parser.add_argument("--replace", action="append", default=[], metavar="TEXT=OTHER",
                        help="writes OTHER for TEXT throughout, as for a path the install decides")
    arguments = parser.parse_args()
    replacements = []
    for pair in arguments.replace:
        if "=" not in pair:
            parser.error(f"--replace {pair}: no '='")
        replacements.append(tuple(pair.split("=", 1)))
    try:
        with open(arguments.reference, encoding="utf-8") as f:
            page = convert(f.read(), arguments.source, replacements)
    except (OSError, PageError) as e:
        print(f"man_page: {arguments.reference}: {e}", file=sys.stderr)
        return 1
    with open(arguments.output, "w", encoding="ascii") as f:
        f.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
