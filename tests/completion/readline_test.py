#!/usr/bin/env python3
"""The bash completion in an interactive bash on a terminal, as a user
types: each command line is typed with its TABs and run, and the words that
the shell then hands to the program are compared. So the quoting that the
shell puts around a completed label (a blank, &, >, an open quote) is
checked as the program receives it. The programs are stand-ins, shell
functions that print their arguments.

Usage: readline_test.py COMPLETION-FILE
"""
import os
import pty
import select
import sys
import time

# (what is typed, TABs as \t, the arguments the program receives)
CASES = [
    ("organdump-edit -o o m.bin /globals/windmodel=BAROQUE\\ S\t",
     ["-o", "o", "m.bin", "/globals/windmodel=BAROQUE SMALL"]),
    ("organdump-edit -o o m.bin /globals/windmodel=gent\t",
     ["-o", "o", "m.bin", "/globals/windmodel=GENTLY FLEXIBLE"]),
    ("organdump-edit -o o m.bin /globals/pipes_conf=\"PIPES &\t",
     ["-o", "o", "m.bin", "/globals/pipes_conf=PIPES & DIGITAL ON"]),
    ("organdump-edit -o o m.bin /globals/pipes_conf='no\t",
     ["-o", "o", "m.bin", "/globals/pipes_conf=NO VPI"]),
    ("organdump-edit -o o m.bin /globals/pist_comb=KB-\t",
     ["-o", "o", "m.bin", "/globals/pist_comb=KB->PD"]),
    ("organdump-edit -o o m.bin /globals/temperament_i\tVALL\t",
     ["-o", "o", "m.bin", "/globals/temperament_idx=VALLOTTI"]),
    ("organdump-edit -o o m.bin /globals/temperament_idx=meantone\\ 3#\t",
     ["-o", "o", "m.bin", "/globals/temperament_idx=MEANTONE 3#"]),
    ("organdump-edit -o o m.bin /globals/ext_out_general_insert/27=rig\t",
     ["-o", "o", "m.bin", "/globals/ext_out_general_insert/27=RIGHT"]),
    ("organdump-edit -o o m.bin /sec\t1/st\t4/pa\tint\tcen\t",
     ["-o", "o", "m.bin", "/sections/1/stops/4/panning/int_pan=CENTER"]),
    ("organdump-edit -o o m.bin /header/scope/pitch_b\tf\t /globals/pitch=1",
     ["-o", "o", "m.bin", "/header/scope/pitch_bit=false", "/globals/pitch=1"]),
    ("organdump-json --select /sections/1/stops/4/vo\tvoice_k\t m.bin",
     ["--select", "/sections/1/stops/4/voice/voice_kind", "m.bin"]),
    ("organdump-json --select=/glo\ttemperament_b\t m.bin",
     ["--select=/globals/temperament_basekey", "m.bin"]),
]


def main():
    completion = os.path.abspath(sys.argv[1])
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(PS1="$ ", PS2="> ", INPUTRC="/dev/null", TERM="dumb", LC_ALL="C")
        os.execvp("bash", ["bash", "--norc", "--noprofile", "-i"])
    buffer = b""

    def wait_for(marker, seconds=20.0):
        nonlocal buffer
        end = time.monotonic() + seconds
        while marker not in buffer:
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no {marker!r} from the shell; it wrote {buffer[-400:]!r}")
            ready, _, _ = select.select([fd], [], [], left)
            if ready:
                buffer += os.read(fd, 65536)
        got, buffer = buffer.split(marker, 1)
        return got

    def send(text):
        os.write(fd, text.encode())

    # Programs that print each argument in <>, then a line that ends the case.
    send(f"source {completion!r}\n"
         "args() { printf '<%s>' \"$@\"; printf '\\n@@END@@\\n'; }\n"
         "organdump-edit() { args \"$@\"; }\norgandump-json() { args \"$@\"; }\n"
         "echo READY\"\"NOW\n")
    wait_for(b"READYNOW")
    failures = 0
    for typed, expected in CASES:
        send(typed + "\n")
        got = wait_for(b"@@END@@").decode(errors="replace")
        line = [l for l in got.replace("\r", "").split("\n") if l.startswith("<")]
        want = "".join(f"<{a}>" for a in expected)
        if not line or line[-1] != want:
            failures += 1
            print(f"FAIL {typed!r}:\n  expected {want}\n  got      {line[-1] if line else got!r}")
    send("exit\n")
    os.waitpid(pid, 0)
    if failures:
        print(f"{failures} of {len(CASES)} typed command lines failed")
        return 1
    print(f"{len(CASES)} typed command lines completed as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
