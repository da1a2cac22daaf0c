#!/usr/bin/env python3
r"""man_examples.py DOC_DIR --programs DIR --demo DIR

Runs the examples of every manual page DOC_DIR/*.1.in, each page in a fresh
copy of the demo folder DIR with the programs of DIR first on the PATH, and
compares each command's standard output with the lines the page shows
under it, as readme_examples.py does for the README.

How a page writes its examples, so that this test reads them as a reader
does:
  - The examples are the EXAMPLES section: from ".SH EXAMPLES" to the next
    ".SH". Prose in it is not read; the examples are its blocks, each from
    a ".nf" line to the next ".fi" line. A page's blocks run in the order
    they come, in one bash session, in the page's own copy of the demo
    folder.
  - A block holds text lines only: no request (no line that begins with "."
    or "'"; a text line that begins with a dot is written "\&..."). The only
    escapes are \- (a minus), \e and \\ (a backslash), \(aq (a straight
    single quote), \(dq (a double quote) and \& (nothing). Anything else is
    refused, so that what runs is what the page shows.
  - A command block's first line begins with "$ ". A line "$ COMMAND"
    starts a command; the command goes on over the next lines while it ends
    with "\" or "|" or leaves a quote open. The lines after the command, up
    to the next "$ " line or the end of the block, are its standard output:
    a line "..." (written "\&...") stands for any number of lines, the other
    lines must come as shown and in order. A command shown without output
    must print nothing and exit with status 0; with output, the output says
    and the status is free (organdump-diff exits 1 on a difference).
  - A file block's first line is "# NAME": the block is the content of the
    file NAME (a plain name in the folder), first line included, and is
    written there before the commands after it run. It holds no command.
  - Standard input is /dev/null, LC_ALL is C.UTF-8, and the session has
    pipefail set, so that a program failing before a pipe's last command
    fails the command; standard error is shown when a command fails, never
    compared.
Every page must have an EXAMPLES section with at least one command, and a
block that is neither kind fails the test: a page that breaks the rules is
told, not skipped. Prints one line per command and exits with 1 when one
does not match.
"""

import argparse
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

from readme_examples import matches

ESCAPES = [(r"\-", "-"), (r"\e", "\\"), (r"\\", "\\"), (r"\(aq", "'"), (r"\(dq", '"'),
           (r"\&", "")]


class PageError(Exception):
    pass


def unescape(line, where):
    """A text line of a block as the page shows it."""
    out = []
    i = 0
    while i < len(line):
        if line[i] != "\\":
            out.append(line[i])
            i += 1
            continue
        for escape, text in ESCAPES:
            if line.startswith(escape, i):
                out.append(text)
                i += len(escape)
                break
        else:
            raise PageError("%s: the escape %r is not one an example may use"
                            % (where, line[i:i + 3]))
    return "".join(out)


def open_quote(command):
    """Whether command, as bash reads it, leaves a quote open."""
    state = None
    i = 0
    while i < len(command):
        c = command[i]
        if state == "'":
            if c == "'":
                state = None
        elif state == '"':
            if c == "\\":
                i += 1
            elif c == '"':
                state = None
        elif c == "\\":
            i += 1
        elif c in "'\"":
            state = c
        elif c == "#" and (i == 0 or command[i - 1] in " \t\n"):
            end = command.find("\n", i)
            i = len(command) if end < 0 else end
        i += 1
    return state is not None


def goes_on(command):
    return re.search(r"[\\|]$", command) is not None or open_quote(command)


def blocks(page):
    """The EXAMPLES section's blocks, as (first line number, shown lines)."""
    name = os.path.basename(page)
    with open(page, encoding="utf-8") as f:
        lines = f.read().split("\n")
    found = []
    in_section = False
    seen_section = False
    block = None
    for number, line in enumerate(lines, 1):
        if re.match(r'\.SH\s', line):
            if block is not None:
                raise PageError("%s:%d: the block of line %d has no .fi" % (name, number, block[0]))
            in_section = re.fullmatch(r'\.SH\s+"?EXAMPLES"?\s*', line) is not None
            seen_section = seen_section or in_section
            continue
        if not in_section:
            continue
        if block is None:
            if line.strip() == ".nf":
                block = (number + 1, [])
            continue
        if line.strip() == ".fi":
            found.append(block)
            block = None
            continue
        where = "%s:%d" % (name, number)
        if line.startswith((".", "'")):
            raise PageError("%s: a request in an example block" % where)
        block[1].append((where, unescape(line, where)))
    if block is not None:
        raise PageError("%s:%d: the block has no .fi" % (name, block[0]))
    if not seen_section:
        raise PageError("%s: no EXAMPLES section" % name)
    return found


def examples(page):
    """The page's examples in order: ("file", name, lines) and ("command", command, shown)."""
    name = os.path.basename(page)
    items = []
    for number, lines in blocks(page):
        if not lines:
            raise PageError("%s:%d: an empty example block" % (name, number))
        first = lines[0][1]
        if not first.startswith("$ "):
            file_name = re.fullmatch(r"# ([A-Za-z0-9._-]+)", first)
            if file_name is None or file_name.group(1).startswith("."):
                raise PageError("%s: a block begins with neither \"$ \" nor \"# NAME\"" % lines[0][0])
            if any(text.startswith("$ ") for _, text in lines):
                raise PageError("%s: a file block holds a command" % lines[0][0])
            items.append(("file", file_name.group(1), [text for _, text in lines]))
            continue
        i = 0
        while i < len(lines):
            command = lines[i][1][2:]
            i += 1
            while goes_on(command) and i < len(lines):
                command += "\n" + lines[i][1]
                i += 1
            if goes_on(command):
                raise PageError("%s: the command does not end in its block" % lines[i - 1][0])
            shown = []
            while i < len(lines) and not lines[i][1].startswith("$ "):
                shown.append(lines[i][1])
                i += 1
            while shown and shown[-1] == "":
                shown.pop()
            items.append(("command", command, shown))
    if not any(kind == "command" for kind, _, _ in items):
        raise PageError("%s: the EXAMPLES section holds no command" % name)
    return items


def run_page(page, items, programs, demo, work):
    """Runs one page's examples; returns the number that failed."""
    name = os.path.basename(page)
    folder = os.path.join(work, name, "demo")
    results = os.path.join(work, name, "results")
    shutil.copytree(demo, folder)
    os.mkdir(results)
    env = dict(os.environ, LC_ALL="C.UTF-8")
    env["PATH"] = os.path.abspath(programs) + os.pathsep + env["PATH"]
    script = ["set -u -o pipefail", "cd %s || exit 99" % shlex.quote(folder)]
    run = []
    for n, (kind, what, lines) in enumerate(items):
        out = os.path.join(results, "%d" % n)
        if kind == "file":
            with open(out + ".file", "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            script.append("cp -- %s %s || exit 99" % (shlex.quote(out + ".file"), shlex.quote(what)))
            continue
        script.append("{ %s\n} </dev/null >%s.out 2>%s.err; echo $? >%s.status"
                      % (what, out, out, out))
        run.append((n, what, lines))
    status = subprocess.run(["bash", "-c", "\n".join(script)], env=env).returncode
    if status != 0:
        print("%s: FAILED: the examples could not be set up (status %d)" % (name, status))
        return max(len(run), 1)
    failed = 0
    for n, command, shown in run:
        out = os.path.join(results, "%d" % n)
        with open(out + ".out", encoding="utf-8", errors="surrogateescape") as f:
            got = f.read().split("\n")
        if got and got[-1] == "":
            got.pop()
        with open(out + ".status", encoding="utf-8") as f:
            code = int(f.read())
        ok = matches(shown, got) and (shown or code == 0)
        print("%s: %s: %s" % ("ok" if ok else "FAILED", name, command.split("\n")[0]))
        if not ok:
            failed += 1
            print("  status %d; shown:" % code)
            print("".join("    | %s\n" % line for line in shown), end="")
            print("  printed:")
            print("".join("    | %s\n" % line for line in got[:40]), end="")
            with open(out + ".err", encoding="utf-8", errors="replace") as f:
                err = f.read()
            if err:
                print("  standard error:\n" + err, end="")
    return failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("doc")
    parser.add_argument("--programs", required=True)
    parser.add_argument("--demo", required=True)
    args = parser.parse_args()

    pages = sorted(glob.glob(os.path.join(args.doc, "*.1.in")))
    if not pages:
        print("man_examples: no manual page in %s" % args.doc, file=sys.stderr)
        return 1
    work = tempfile.mkdtemp(prefix="organdump-man-")
    try:
        failed = 0
        commands = 0
        for page in pages:
            try:
                items = examples(page)
            except PageError as e:
                print("FAILED: %s" % e)
                failed += 1
                continue
            commands += sum(1 for kind, _, _ in items if kind == "command")
            failed += run_page(page, items, args.programs, args.demo, work)
        print("%d pages, %d commands, %d failed" % (len(pages), commands, failed))
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
