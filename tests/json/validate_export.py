#!/usr/bin/env python3
"""Runs organdump-json on the demo organ (with and without its timbre map)
and on random models, and checks each document: valid UTF-8, parsed by
Python's json module, valid against the JSON Schema (2020-12) with
python3-jsonschema, and every entry of problems pointing at a labelled value
whose label is null."""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

import jsonschema

MODEL_SIZE = 56616


def run(prefix, args):
    return subprocess.run(prefix + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)


def resolve(doc, path):
    node = doc
    for part in path.split("/")[1:]:
        node = node[int(part)] if isinstance(node, list) else node[part]
    return node


def check(name, result, validator, failures):
    if result.returncode != 0:
        failures.append(f"{name}: status {result.returncode}: {result.stderr.decode(errors='replace')}")
        return None
    try:
        text = result.stdout.decode("utf-8", errors="strict")
        doc = json.loads(text)
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        failures.append(f"{name}: not a UTF-8 JSON document: {e}")
        return None
    errors = sorted(validator.iter_errors(doc), key=lambda e: list(e.path))
    for e in errors[:5]:
        failures.append(f"{name}: schema: at {'/'.join(map(str, e.path))}: {e.message[:200]}")
    for p in doc["problems"]:
        try:
            node = resolve(doc, p["path"])
        except (KeyError, IndexError, ValueError):
            failures.append(f"{name}: problem path {p['path']} names nothing")
            continue
        # A value outside its table is a labelled value with a null label; a
        # keyboard number naming no section is a plain number.
        if p["reason"].startswith("value outside "):
            matches = isinstance(node, dict) and node.get("label", "") is None and node["value"] == p["value"]
        else:
            matches = p["reason"] == "keyboard number naming no section" and node == p["value"]
        if not matches:
            failures.append(f"{name}: problem {p} does not match {node}")
    return doc


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--schema", required=True)
    ap.add_argument("--tool", required=True)
    ap.add_argument("--demo-writer", required=True)
    ap.add_argument("--emulator", default="")
    a = ap.parse_args()
    prefix = a.emulator.split()

    with open(a.schema, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = []

    with tempfile.TemporaryDirectory(prefix="organdump-json-schema-") as work:
        made = run(prefix, [a.demo_writer, work])
        if made.returncode != 0:
            print("cannot write the demo organ:", made.stdout, made.stderr, file=sys.stderr)
            return 1
        demo = os.path.join(work, "demo_organ.bin")
        timbres = os.path.join(work, "timbres")
        demo_map = os.path.join(work, "demo_timbre_map.txt")

        docs = {}
        docs["demo"] = check("demo", run(prefix, [a.tool, demo]), validator, failures)
        docs["demo+map"] = check(
            "demo+map", run(prefix, [a.tool, "--pretty", demo, timbres, demo_map]), validator, failures)

        models = {"zeros": bytes(MODEL_SIZE), "ones": b"\xff" * MODEL_SIZE}
        for seed in range(2):
            rng = random.Random(seed)
            models[f"random-{seed}"] = bytes(rng.randrange(256) for _ in range(MODEL_SIZE))
        for name, image in models.items():
            path = os.path.join(work, name + ".bin")
            with open(path, "wb") as f:
                f.write(image)
            docs[name] = check(name, run(prefix, [a.tool, path]), validator, failures)
            if name == "random-1":
                docs[name + "+map"] = check(
                    name + "+map", run(prefix, [a.tool, path, timbres, demo_map]), validator, failures)

        # The checks above must have had something to check.
        if docs["demo+map"] is not None and docs["demo+map"]["map"]["sections_read"] != 4:
            failures.append("demo+map: the demo map's four sections were not read")
        if docs["random-0"] is not None and not docs["random-0"]["problems"]:
            failures.append("random-0: a random model shows no out-of-table value")
        if docs["zeros"] is not None and docs["zeros"]["header"]["model_name"]["text"] != "":
            failures.append("zeros: the model name of a zero model is not empty")

    for f in failures:
        print(f, file=sys.stderr)
    print(f"{len(docs)} documents checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
