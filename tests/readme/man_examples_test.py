#!/usr/bin/env python3
"""The rules by which man_examples.py reads and runs a page's examples, on
small pages of their own: what it takes for a command, an output and a file,
what it refuses, and that a wrong output, an unwanted output, a failing
status and a failing program inside a pipe each fail the page."""

import contextlib
import io
import os
import shutil
import tempfile
import unittest

import man_examples as M

HEAD = ".TH X 1\n.SH NAME\nx \\- a page\n.SH DESCRIPTION\n.nf\n$ not an example\n.fi\n"


class Page:
    """A page written into a temporary folder, with a demo folder to run in."""

    def __init__(self, examples):
        self.work = tempfile.mkdtemp(prefix="organdump-man-test-")
        self.path = os.path.join(self.work, "x.1.in")
        with open(self.path, "w", encoding="utf-8") as f:
            f.write(HEAD + examples + ".SH SEE ALSO\n.nf\n$ not one either\n.fi\n")
        self.demo = os.path.join(self.work, "demo")
        os.mkdir(self.demo)
        with open(os.path.join(self.demo, "organ.txt"), "w", encoding="utf-8") as f:
            f.write("one\ntwo\nthree\n")
        self.programs = os.path.join(self.work, "programs")
        os.mkdir(self.programs)

    def items(self):
        return M.examples(self.path)

    def failures(self):
        """The number of commands that failed, run as the test runs them."""
        run = os.path.join(self.work, "run")
        os.mkdir(run)
        with contextlib.redirect_stdout(io.StringIO()):
            return M.run_page(self.path, self.items(), self.programs, self.demo, run)

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)


class Reading(unittest.TestCase):
    def read(self, examples):
        page = Page(examples)
        try:
            return page.items()
        finally:
            page.close()

    def refused(self, examples, reason):
        with self.assertRaisesRegex(M.PageError, reason):
            self.read(examples)

    def test_commands_their_continuations_and_outputs(self):
        items = self.read(".SH EXAMPLES\nSome prose.\n.PP\n.RS\n.nf\n"
                          "$ printf \\(aq%s\\en\\(aq a \\e\n"
                          "    b | cat |\n"
                          "    cat\n"
                          "a\n"
                          "\\&...\n"
                          "$ echo \\(dqx\n"
                          "  y\\(dq \\-n\n"
                          "  indented output\n"
                          ".fi\n.RE\n")
        self.assertEqual(items, [
            ("command", "printf '%s\\n' a \\\n    b | cat |\n    cat", ["a", "..."]),
            ("command", 'echo "x\n  y" -n', ["  indented output"]),
        ])

    def test_a_file_block_is_written_as_shown(self):
        items = self.read(".SH EXAMPLES\n.nf\n# my.map\nTIMBRE_MAP_VERSION 1\n.fi\n"
                          ".nf\n$ cat my.map\n.fi\n")
        self.assertEqual(items[0], ("file", "my.map", ["# my.map", "TIMBRE_MAP_VERSION 1"]))

    def test_what_a_page_may_not_do(self):
        cases = [
            ("", "no EXAMPLES section"),
            (".SH EXAMPLES\nProse only.\n", "holds no command"),
            (".SH EXAMPLES\n.nf\n.B organdump organ.bin 4 4\n.fi\n", "a request"),
            (".SH EXAMPLES\n.nf\norgandump organ.bin 4 4\n.fi\n", "neither"),
            (".SH EXAMPLES\n.nf\n$ echo \\fBbold\\fR\n.fi\n", "escape"),
            (".SH EXAMPLES\n.nf\n$ echo x\n.SH SEE ALSO\n", "no .fi"),
            (".SH EXAMPLES\n.nf\n$ echo \\(aqopen\n.fi\n", "does not end"),
            (".SH EXAMPLES\n.nf\n# a.map\n$ cat a.map\n.fi\n", "file block holds a command"),
            (".SH EXAMPLES\n.nf\n# ../a.map\nV\n.fi\n", "neither"),
            (".SH EXAMPLES\n.nf\n.fi\n$ echo\n", "empty"),
        ]
        for examples, reason in cases:
            with self.subTest(examples=examples):
                self.refused(examples, reason)


class Running(unittest.TestCase):
    def failures(self, examples):
        page = Page(".SH EXAMPLES\n.nf\n" + examples + ".fi\n")
        try:
            return page.failures()
        finally:
            page.close()

    def test_each_fault_fails_its_command(self):
        cases = [
            ("$ cat organ.txt\none\n\\&...\nthree\n", 0),
            ("$ cat organ.txt\none\n\\&...\n", 0),
            ("$ cat organ.txt\none\nthree\n", 1),           # a line left out without "..."
            ("$ cat organ.txt\ntwo\n\\&...\n", 1),          # not its first line
            ("$ cp organ.txt copy.txt\n$ cmp organ.txt copy.txt\n", 0),
            ("$ cat organ.txt >/dev/null\n$ echo more\n", 1),  # output where none is shown
            ("$ false\n", 1),                                # a status where none is shown
            ("$ false | cat\n", 1),                          # a program failing inside a pipe
            ("$ cat missing.txt; echo $?\n1\n", 0),          # an output shown: its status is free
            ("$ cd /\n$ ls organ.txt 2>/dev/null\n", 1),     # one session: the cd holds
        ]
        for examples, failed in cases:
            with self.subTest(examples=examples):
                self.assertEqual(self.failures(examples), failed)

    def test_a_file_is_there_for_the_commands_after_it(self):
        self.assertEqual(self.failures("$ test ! -e my.map\n.fi\n.nf\n# my.map\nV 1\n.fi\n"
                                       ".nf\n$ cat my.map\n# my.map\nV 1\n"), 0)

    def test_each_page_has_a_fresh_demo(self):
        # What one page's commands change, the next page does not see.
        for _ in range(2):
            self.assertEqual(self.failures("$ test ! -e made.txt\n$ touch made.txt\n"), 0)


if __name__ == "__main__":
    unittest.main()
