#!/usr/bin/env python3
r"""readme_examples.py README (--programs DIR --demo DIR | --clone DIR | --package ROOT)

Runs the README's examples on the demo organ, in the README's order, in one
bash session, and compares each command's standard output with the lines the
README shows under it.

An example is an indented line beginning with "$ " (continued on lines of ten
spaces after a trailing "\" or "|"); the indented lines after it, up to the
next command or the next unindented text, are its output. A line "..." in an
output stands for any number of lines; the other lines must come as shown, in
order, the first and last ones at the ends unless "..." stands there. A
command shown without output must print nothing and exit with status 0.

The set-up blocks, marked <!-- package-setup --> and <!-- clone-setup -->,
are how a user gets to the demo's folder. Where the examples run:
  --programs DIR --demo DIR  the programs of DIR on a copy of the demo folder
                             DIR (both set-up blocks left out);
  --clone DIR                the clone-setup lines run as written from the top
                             folder of the checkout DIR, after scripts/run;
  --package ROOT             the package-setup lines from a temporary folder,
                             with /usr/ read as ROOT/usr/ (a package unpacked
                             by dpkg-deb -x) and ROOT/usr/bin first on the PATH.
Prints one line per example and exits with 1 when one does not match.
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

INDENT = "    "
CONTINUED = " " * 10


def parse(readme):
    """The README's examples as (setup kind or None, command, shown lines)."""
    lines = open(readme, encoding="utf-8").read().split("\n")
    examples = []
    setup = None
    i = 0
    while i < len(lines):
        line = lines[i]
        marker = re.fullmatch(r"<!-- (package|clone)-setup -->", line)
        if marker:
            setup = marker.group(1)
            i += 1
            continue
        if not line.startswith(INDENT + "$ "):
            if line.strip() and not line.startswith(INDENT):
                setup = None
            i += 1
            continue
        command = line[len(INDENT) + 2:]
        i += 1
        while re.search(r"[\\|]$", command) and i < len(lines) and lines[i].startswith(CONTINUED):
            command += "\n" + lines[i][len(CONTINUED):]
            i += 1
        shown = []
        while i < len(lines) and (lines[i] == "" or lines[i].startswith(INDENT)):
            if lines[i].startswith(INDENT + "$ "):
                break
            shown.append(lines[i][len(INDENT):])
            i += 1
        while shown and shown[-1] == "":
            shown.pop()
        examples.append((setup, command, shown))
    return examples


def matches(shown, got):
    """Whether the output lines got are what the README shows, "..." for any lines."""
    if not shown:
        return not got
    segments = [[]]
    for line in shown:
        if line == "...":
            segments.append([])
        else:
            segments[-1].append(line)
    first, *middle = segments
    last = middle.pop() if middle else None
    if last is None:
        return got == first
    if got[: len(first)] != first:
        return False
    pos = len(first)
    for segment in middle:
        found = next((k for k in range(pos, len(got) - len(segment) + 1)
                      if got[k:k + len(segment)] == segment), None)
        if found is None:
            return False
        pos = found + len(segment)
    return len(got) - pos >= len(last) and (not last or got[len(got) - len(last):] == last)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("readme")
    parser.add_argument("--programs")
    parser.add_argument("--demo")
    parser.add_argument("--clone")
    parser.add_argument("--package")
    args = parser.parse_args()
    modes = [bool(args.programs and args.demo), bool(args.clone), bool(args.package)]
    if modes.count(True) != 1:
        parser.error("give --programs and --demo, or --clone, or --package")

    examples = parse(args.readme)
    kinds = {kind for kind, _, _ in examples}
    if not {"package", "clone", None} <= kinds:
        print("readme_examples: the README lacks a set-up block or examples", file=sys.stderr)
        return 1

    work = tempfile.mkdtemp(prefix="organdump-readme-")
    try:
        results = os.path.join(work, "results")
        os.mkdir(results)
        env = dict(os.environ, LC_ALL="C.UTF-8")
        if args.programs:
            start = os.path.join(work, "demo")
            shutil.copytree(args.demo, start)
            env["PATH"] = os.path.abspath(args.programs) + os.pathsep + env["PATH"]
            wanted = None
        elif args.clone:
            start = os.path.abspath(args.clone)
            wanted = "clone"
        else:
            start = os.path.join(work, "home")
            os.mkdir(start)
            root = os.path.abspath(args.package)
            env["PATH"] = os.path.join(root, "usr", "bin") + os.pathsep + env["PATH"]
            wanted = "package"

        script = ["set -u", "cd %s || exit 99" % shlex.quote(start)]
        run = []
        for n, (kind, command, shown) in enumerate(examples):
            if kind is not None and kind != wanted:
                continue
            if kind is not None:
                if kind == "package":
                    command = command.replace("/usr/", root + "/usr/")
                script.append("%s || { echo 'set-up failed: %s' >&2; exit 99; }"
                              % (command, command.replace("'", "")))
                continue
            out = os.path.join(results, "%d" % n)
            script.append("{ %s\n} </dev/null >%s.out 2>%s.err; echo $? >%s.status"
                          % (command, out, out, out))
            run.append((n, command, shown))
        status = subprocess.run(["bash", "-c", "\n".join(script)], env=env).returncode
        if status != 0:
            print("readme_examples: the set-up of the examples failed (status %d)" % status,
                  file=sys.stderr)
            return 1

        failed = 0
        for n, command, shown in run:
            out = os.path.join(results, "%d" % n)
            with open(out + ".out", encoding="utf-8", errors="surrogateescape") as f:
                got = f.read().split("\n")
            if got and got[-1] == "":
                got.pop()
            code = int(open(out + ".status").read())
            first = command.split("\n")[0]
            ok = matches(shown, got) and (shown or code == 0)
            print("%s: %s" % ("ok" if ok else "FAILED", first))
            if not ok:
                failed += 1
                print("  status %d; shown:" % code)
                print("".join("    | %s\n" % line for line in shown), end="")
                print("  printed:")
                print("".join("    | %s\n" % line for line in got[:40]), end="")
                err = open(out + ".err", encoding="utf-8", errors="replace").read()
                if err:
                    print("  standard error:\n" + err, end="")
        print("%d passed, %d failed" % (len(run) - failed, failed))
        return 1 if failed or not run else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
