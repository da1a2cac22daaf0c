#!/usr/bin/env python3
"""organdump-diff --patch against a real RFC 6902 implementation
(python3-jsonpatch): for pairs of models A and B (the demo organ and edits of
it, random models, random models with a few bytes changed in every region,
voice records that change their view), the patch applied by jsonpatch to A's
export gives a document that organdump-edit --import turns into B's bytes,
with status 0 and nothing on standard error; organdump-edit --patch turns A
into B, and leaves B as it is; applied to a model that holds another value
at a tested member, jsonpatch fails at that member's test and organdump-edit
refuses the model naming the member, and writes nothing."""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

import jsonpatch

MODEL_SIZE = 56616
# Where the regions lie: the header, the voice records, the global area.
HEADER_END = 24
VOICES = (24, 24 + 256 * 192)


def run(prefix, args, stdin=None):
    return subprocess.run(prefix + args, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          check=False)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def changed(image, rng, count):
    """image with count random bytes set to random values, spread over the
    header, the voice records and the global area."""
    out = bytearray(image)
    for n in range(count):
        region = n % 3
        if region == 0:
            at = rng.randrange(0, HEADER_END)
        elif region == 1:
            at = rng.randrange(*VOICES)
        else:
            at = rng.randrange(VOICES[1], MODEL_SIZE)
        out[at] = rng.randrange(256)
    return bytes(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--programs", required=True)
    ap.add_argument("--demo-writer", required=True)
    ap.add_argument("--emulator", default="")
    a = ap.parse_args()
    prefix = a.emulator.split()
    tool = {name: os.path.join(a.programs, name) for name in ("organdump-json", "organdump-diff", "organdump-edit")}
    failures = []

    with tempfile.TemporaryDirectory(prefix="organdump-patch-") as work:
        made = run(prefix, [a.demo_writer, work])
        if made.returncode != 0:
            print("cannot write the demo organ:", made.stderr.decode(errors="replace"), file=sys.stderr)
            return 1
        demo = read(os.path.join(work, "demo_organ.bin"))
        demo_path = os.path.join(work, "demo.bin")
        write(demo_path, demo)

        pairs = {}
        # The demo and an edit of it through organdump-edit: a labelled value,
        # a plain one, a text, a scope flag, a voice field, a stop's panning,
        # an element of a per-keyboard array and of a physical keyboard's,
        # a byte of an unused range.
        edited = os.path.join(work, "edited.bin")
        result = run(prefix, [tool["organdump-edit"], "-q", "--force", "-o", edited, demo_path,
                              "/globals/temperament_idx=VALLOTTI", "/globals/pitch=-3",
                              "/globals/model_name=St \\xffCecil", "/header/scope/pitch_bit=false",
                              "/header/scope_unnamed_bits/1=0", "/sections/1/stops/4/voice/volumes/1=77",
                              "/sections/2/stops/0/panning/int_pan=3", "/globals/trem_depth/2/1=9",
                              "/globals/midi_tx_a/3=5", "/globals/unused_52641_56615/59=7",
                              "/header/version_word=0x00012b05"])
        if result.returncode != 0:
            print("cannot edit the demo:", result.stderr.decode(errors="replace"), file=sys.stderr)
            return 1
        pairs["demo-edited"] = (demo, read(edited))
        rng = random.Random(31)
        for seed in range(4):
            base = bytes(rng.randrange(256) for _ in range(MODEL_SIZE))
            pairs[f"random-{seed}-changed"] = (base, changed(base, rng, 1 + 20 * seed))
        pairs["random-random"] = (bytes(rng.randrange(256) for _ in range(MODEL_SIZE)),
                                  bytes(rng.randrange(256) for _ in range(MODEL_SIZE)))
        pairs["demo-random"] = (demo, bytes(rng.randrange(256) for _ in range(MODEL_SIZE)))
        pairs["zeros-ones"] = (bytes(MODEL_SIZE), b"\xff" * MODEL_SIZE)
        # A stop whose view changes: every voice_kind byte of the demo moved.
        flipped = bytearray(demo)
        for r in range(256):
            flipped[VOICES[0] + r * 192] ^= 0x80
        pairs["demo-views"] = (demo, bytes(flipped))
        pairs["same"] = (demo, demo)

        for name, (image_a, image_b) in pairs.items():
            path_a = os.path.join(work, name + "-a.bin")
            path_b = os.path.join(work, name + "-b.bin")
            write(path_a, image_a)
            write(path_b, image_b)
            diff = run(prefix, [tool["organdump-diff"], "--patch", path_a, path_b])
            if diff.returncode != (0 if image_a == image_b else 1) or diff.stderr:
                failures.append(f"{name}: organdump-diff --patch: status {diff.returncode}: {diff.stderr!r}")
                continue
            patch_path = os.path.join(work, name + ".patch.json")
            write(patch_path, diff.stdout)
            patch = json.loads(diff.stdout)
            if not isinstance(patch, list) or any(op["op"] not in ("test", "replace") for op in patch):
                failures.append(f"{name}: the patch holds other operations than test and replace")
            exported = run(prefix, [tool["organdump-json"], path_a])
            document = jsonpatch.apply_patch(json.loads(exported.stdout), patch)
            imported = os.path.join(work, name + "-imported.bin")
            back = run(prefix, [tool["organdump-edit"], "-q", "-o", imported, "--import", "-"],
                       stdin=json.dumps(document).encode())
            if back.returncode != 0 or back.stderr:
                failures.append(f"{name}: import of the patched export: status {back.returncode}: {back.stderr!r}")
            elif read(imported) != image_b:
                failures.append(f"{name}: the patched export imports as another model than B")
            # organdump-edit --patch: A becomes B; B stays B.
            for source in (path_a, path_b):
                out = os.path.join(work, name + "-patched.bin")
                applied = run(prefix, [tool["organdump-edit"], "-q", "--patch", patch_path, "-o", out, source])
                if applied.returncode != 0 or applied.stderr or read(out) != image_b:
                    failures.append(f"{name}: organdump-edit --patch on {os.path.basename(source)}: "
                                    f"status {applied.returncode}: {applied.stderr!r}")
            # A model that holds a third value at the first tested member.
            tests = [op for op in patch if op["op"] == "test"]
            if not tests:
                continue
            other = bytearray(image_a)
            diff_ab = [i for i in range(MODEL_SIZE) if image_a[i] != image_b[i]]
            first = diff_ab[0]
            other[first] = next(v for v in range(256) if v not in (image_a[first], image_b[first]))
            other_path = os.path.join(work, name + "-other.bin")
            write(other_path, bytes(other))
            other_doc = json.loads(run(prefix, [tool["organdump-json"], other_path]).stdout)
            try:
                jsonpatch.apply_patch(other_doc, patch)
                failures.append(f"{name}: jsonpatch applied the patch to a model of another value")
            except jsonpatch.JsonPatchTestFailed:
                pass
            except jsonpatch.JsonPointerException:
                pass
            out = os.path.join(work, name + "-refused.bin")
            refused = run(prefix, [tool["organdump-edit"], "--patch", patch_path, "-o", out, other_path])
            if refused.returncode != 1 or os.path.exists(out) or b": /" not in refused.stderr:
                failures.append(f"{name}: organdump-edit --patch on another value: status {refused.returncode}: "
                                f"{refused.stderr!r}")

        # A patch of a text's parts, as a script writes one: the text, the
        # bytes behind its zero and one of them, each applied by jsonpatch to
        # the export and by organdump-edit --patch to the model alike.
        parts = [
            [{"op": "test", "path": "/globals/model_name/text", "value": "St. Cecilia"},
             {"op": "replace", "path": "/globals/model_name/text", "value": "Organ\\x01"}],
            [{"op": "replace", "path": "/globals/model_name/text", "value": "Organ"},
             {"op": "replace", "path": "/globals/model_name/after_zero", "value": [0, 0, 7, 0, 0, 0, 0]},
             {"op": "replace", "path": "/globals/model_name/after_zero/3", "value": 9}],
        ]
        exported = json.loads(run(prefix, [tool["organdump-json"], demo_path]).stdout)
        for n, patch in enumerate(parts):
            patch_path = os.path.join(work, f"parts-{n}.json")
            write(patch_path, json.dumps(patch).encode())
            document = jsonpatch.apply_patch(exported, patch)
            by_import = os.path.join(work, f"parts-{n}-import.bin")
            by_patch = os.path.join(work, f"parts-{n}-patch.bin")
            back = run(prefix, [tool["organdump-edit"], "-q", "-o", by_import, "--force", "--import", "-"],
                       stdin=json.dumps(document).encode())
            applied = run(prefix, [tool["organdump-edit"], "-q", "--patch", patch_path, "-o", by_patch, demo_path])
            if back.returncode != 0 or applied.returncode != 0 or applied.stderr or \
                    read(by_import) != read(by_patch):
                failures.append(f"parts-{n}: jsonpatch and organdump-edit --patch disagree: "
                                f"{back.stderr!r} {applied.stderr!r}")

    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
