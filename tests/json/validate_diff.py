#!/usr/bin/env python3
"""Runs organdump-diff --json on pairs of models made from the demo organ and
from random bytes (identical, differing, longer than a model, with and
without the demo's timbre map, compact and indented) and checks each
document: valid UTF-8, parsed by Python's json module, valid against
doc/organdump-diff.schema.json (JSON Schema 2020-12, python3-jsonschema),
and every difference's path a JSON pointer that names a member of the
export's document. Then a table of documents broken in known ways, each of
which the schema must reject."""
import argparse
import copy
import json
import os
import random
import re
import subprocess
import sys
import tempfile

import jsonschema

MODEL_SIZE = 56616
POINTER = re.compile(r"^/(header|globals|sections/[0-7]/stops/([0-9]|[12][0-9]|3[01]))(/|$)")


def run(prefix, args):
    return subprocess.run(prefix + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)


def check(name, result, status, validator, failures):
    if result.returncode != status:
        failures.append(f"{name}: status {result.returncode}, not {status}: "
                        f"{result.stderr.decode(errors='replace')}")
        return None
    try:
        doc = json.loads(result.stdout.decode("utf-8", errors="strict"))
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        failures.append(f"{name}: not a UTF-8 JSON document: {e}")
        return None
    for e in sorted(validator.iter_errors(doc), key=lambda e: list(e.path))[:5]:
        failures.append(f"{name}: schema: at {'/'.join(map(str, e.path))}: {e.message[:200]}")
    for d in doc.get("differences", []):
        if not POINTER.match(d.get("path", "")):
            failures.append(f"{name}: path {d.get('path')} is not a pointer into the export")
    return doc


def mutations(doc):
    """(what, document) pairs that the schema must reject."""
    d0 = doc["differences"][0]

    def changed(edit):
        broken = copy.deepcopy(doc)
        edit(broken)
        return broken

    def first(edit):
        return changed(lambda b: edit(b["differences"][0]))

    return [
        ("an unknown top-level member", changed(lambda b: b.update(extra=1))),
        ("the format number 2", changed(lambda b: b.update(organdump_diff=2))),
        ("no format number", changed(lambda b: b.pop("organdump_diff"))),
        ("another program", changed(lambda b: b.update(program="organdump-json"))),
        ("a version that is no version", changed(lambda b: b.update(version="one"))),
        ("no model b", changed(lambda b: b.pop("b"))),
        ("the old model_a member", changed(lambda b: b.update(model_a="a.bin"))),
        ("a short size", changed(lambda b: b["a"].update(size=MODEL_SIZE - 1))),
        ("a digest of upper-case digits", changed(lambda b: b["a"].update(sha256=b["a"]["sha256"].upper()))),
        ("a digest too short", changed(lambda b: b["b"].update(sha256="00"))),
        ("negative bytes after the model", changed(lambda b: b["b"].update(bytes_after_model=-1))),
        ("no sha256", changed(lambda b: b["a"].pop("sha256"))),
        ("an unknown member of a model", changed(lambda b: b["a"].update(mtime=0))),
        ("identical as a string", changed(lambda b: b.update(identical="no"))),
        ("differences as an object", changed(lambda b: b.update(differences={}))),
        ("an unknown kind", first(lambda d: d.update(kind="byte"))),
        ("the old path grammar", first(lambda d: d.update(path="unused_4_7[1]"))),
        ("an empty path", first(lambda d: d.update(path=""))),
        ("stop 0", first(lambda d: d.update(stop=0))),
        ("stop 33", first(lambda d: d.update(stop=33))),
        ("three indices", first(lambda d: d.update(index=[0, 1, 2]))),
        ("a negative index", first(lambda d: d.update(index=[-1]))),
        ("an offset past the model", first(lambda d: d.update(offset=MODEL_SIZE))),
        ("size 0", first(lambda d: d.update(size=0))),
        ("no bytes", first(lambda d: d.pop("bytes"))),
        ("a side without its label", first(lambda d: d["a"].pop("label"))),
        ("a side's value of null", first(lambda d: d["b"].update(value=None))),
        ("a side's value as an array", first(lambda d: d["b"].update(value=[1]))),
        ("an unknown member of a side", first(lambda d: d["a"].update(raw=1))),
        ("an unknown member of a difference", first(lambda d: d.update(note=""))),
        ("a label as a number", first(lambda d: d["a"].update(label=3))),
        ("no summary", changed(lambda b: b.pop("summary"))),
        ("sections 11", changed(lambda b: b["summary"].update(sections=11))),
        ("unused_ignored missing", changed(lambda b: b["summary"].pop("unused_ignored"))),
        ("an unknown summary member", changed(lambda b: b["summary"].update(lines=1))),
    ] if d0["a"] is not None and d0["b"] is not None else []


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--schema", required=True)
    ap.add_argument("--tool", required=True)
    ap.add_argument("--demo-writer", required=True)
    ap.add_argument("--emulator", default="")
    ap.add_argument("--write-sample", help="also write the demo pair's document here")
    a = ap.parse_args()
    prefix = a.emulator.split()

    with open(a.schema, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = []
    docs = {}

    with tempfile.TemporaryDirectory(prefix="organdump-diff-schema-") as work:
        made = run(prefix, [a.demo_writer, work])
        if made.returncode != 0:
            print("cannot write the demo organ:", made.stdout, made.stderr, file=sys.stderr)
            return 1
        demo = os.path.join(work, "demo_organ.bin")
        timbres = os.path.join(work, "timbres")
        demo_map = os.path.join(work, "demo_timbre_map.txt")
        with open(demo, "rb") as f:
            demo_bytes = f.read()

        def model(name, image):
            path = os.path.join(work, name + ".bin")
            with open(path, "wb") as f:
                f.write(image)
            return path

        rng = random.Random(21)
        edited = bytearray(demo_bytes)
        for _ in range(200):
            edited[rng.randrange(MODEL_SIZE)] ^= 1 + rng.randrange(255)
        edited_path = model("edited", bytes(edited))
        zeros = model("zeros", bytes(MODEL_SIZE))
        ones = model("ones", b"\xff" * MODEL_SIZE)
        noise = model("noise", bytes(rng.randrange(256) for _ in range(MODEL_SIZE)))
        longer = model("longer", demo_bytes + b"tail")

        pairs = [
            ("identical", [demo, demo], 0),
            ("demo against edited", [demo, edited_path], 1),
            ("demo against edited, map, indented", ["--pretty", demo, edited_path, timbres, demo_map], 1),
            ("zeros against ones", [zeros, ones], 1),
            ("zeros against noise, unused ignored", ["--ignore-unused", zeros, noise], 1),
            ("demo against the longer demo", [demo, longer], 0),
            ("noise against the longer demo", [noise, longer], 1),
        ]
        for name, args, status in pairs:
            docs[name] = check(name, run(prefix, [a.tool, "--json"] + args), status, validator, failures)

        # The checks above must have had something to check.
        sample = docs["demo against edited"]
        if sample is None or len(sample["differences"]) < 100:
            failures.append("demo against edited: fewer differences than the edits")
        if docs["demo against the longer demo"] is not None and \
                docs["demo against the longer demo"]["b"]["bytes_after_model"] != 4:
            failures.append("demo against the longer demo: the 4 bytes after the model are not counted")
        kinds = {d["kind"] for doc in docs.values() if doc for d in doc["differences"]}
        if kinds != {"field", "text", "word", "scope_bit", "class_change", "unused"}:
            failures.append(f"the documents hold only the kinds {sorted(kinds)}")
        if a.write_sample and sample is not None:
            with open(a.write_sample, "w", encoding="utf-8") as f:
                json.dump(sample, f)

    rejected = 0
    if sample is not None:
        table = mutations(sample)
        if len(table) < 30:
            failures.append("the first difference of the sample has a side missing: no mutations")
        for what, broken in table:
            if validator.is_valid(broken):
                failures.append(f"the schema accepts a document with {what}")
            else:
                rejected += 1

    for f in failures:
        print(f, file=sys.stderr)
    print(f"{len(docs)} documents checked, {rejected} broken documents rejected, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
