#!/usr/bin/env python3
"""Runs organdump-json on the demo organ (with and without its timbre map)
and on random and hostile models, and checks each document: valid UTF-8,
parsed by Python's json module, valid against the JSON Schema (2020-12) with
python3-jsonschema, and every entry of problems pointing at a labelled value
whose label is null. Then a table of mutated documents, each of which the
schema must reject."""
import copy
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
    for p in doc.get("problems") or []:
        if p["path"] == "":
            continue  # the file as a whole
        try:
            node = resolve(doc, p["path"])
        except (KeyError, IndexError, ValueError):
            failures.append(f"{name}: problem path {p['path']} names nothing")
            continue
        # A value outside its table is a labelled value with a null label; a
        # keyboard number naming no section is a plain number.
        if p["reason"].startswith("not in the table, which holds "):
            matches = isinstance(node, dict) and node.get("label", "") is None and node["value"] == p["value"]
        else:
            matches = p["reason"].startswith("keyboard number ") and node == p["value"]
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
        # Hostile: every byte value in every region (the byte's offset mod
        # 256, and shifted), full-width texts and texts with bytes after the zero.
        for shift in (0, 128):
            models[f"every-byte-{shift}"] = bytes((i + shift) % 256 for i in range(MODEL_SIZE))
        texts = bytearray(b"\xff" * MODEL_SIZE)
        texts[49949:49962] = b"A\\\x00\x01\xff\x00\x00\x00\x00\x00\x00\x00\x07"
        texts[49962:49969] = b"\xe2\x80\xaeabcd"
        models["texts"] = bytes(texts)
        for name, image in models.items():
            path = os.path.join(work, name + ".bin")
            with open(path, "wb") as f:
                f.write(image)
            docs[name] = check(name, run(prefix, [a.tool, path]), validator, failures)
            if name == "random-1":
                docs[name + "+map"] = check(
                    name + "+map", run(prefix, [a.tool, path, timbres, demo_map]), validator, failures)

        # A longer file: the export succeeds and says so.
        longer = os.path.join(work, "longer.bin")
        with open(longer, "wb") as f:
            f.write(models["random-0"] + b"tail")
        docs["longer"] = check("longer", run(prefix, [a.tool, longer]), validator, failures)

        # A selected document, marked by its selected member: partial, and
        # accepted so marked.
        docs["selected"] = check(
            "selected",
            run(prefix, [a.tool, "--select", "/globals/pitch", "--select", "/sections/1/stops/2/voice", demo]),
            validator, failures)

        # Mutated documents the schema must reject.
        base = docs["random-1"]
        mutations = {
            "bare integer for a labelled field": ("/globals/temperament_idx", lambda n: 5),
            "labelled object for a plain field": ("/globals/pitch", lambda n: {"value": n, "label": None}),
            "renamed scope flag": ("/header/scope", lambda n: {("x" + k if k == "pitch_bit" else k): v for k, v in n.items()}),
            "temperament_custom with 3 rows": ("/globals/temperament_custom", lambda n: n[:3]),
            "temperament_custom row with 11": ("/globals/temperament_custom", lambda n: [n[0][:11]] + n[1:]),
            "midi_tx_a with 3 entries": ("/globals/midi_tx_a", lambda n: n[:3]),
            "shortened unused range": ("/globals/unused_52641_56615", lambda n: n[:-1]),
            "extra key": ("/globals", lambda n: {**n, "extra": 1}),
            "i8 element out of range": ("/globals/midi_tx_a", lambda n: [128] + n[1:]),
            "byte out of range": ("/globals/unused_51895", lambda n: [256]),
            "label not in the table": ("/globals/temperament_idx", lambda n: {"value": 1, "label": "NOPE"}),
            "stop without number": ("/sections/0/stops/0", lambda n: {k: v for k, v in n.items() if k != "number"}),
            "i16 out of range": ("/globals/pitch", lambda n: 40000),
            "byte after the model out of range": ("/model/after_model", lambda n: [256]),
            "bytes after the model as a string": ("/model/after_model", lambda n: "tail"),
        }
        rejected = 0
        for what, (path, change) in mutations.items():
            if base is None:
                break
            doc = copy.deepcopy(base)
            parts = path.split("/")[1:]
            parent = resolve(doc, "/" + "/".join(parts[:-1])) if len(parts) > 1 else doc
            key = int(parts[-1]) if isinstance(parent, list) else parts[-1]
            parent[key] = change(parent.get(key) if isinstance(parent, dict) else parent[key])
            if validator.is_valid(doc):
                failures.append(f"mutation accepted: {what}")
            else:
                rejected += 1
        # A selected document is accepted only marked, with its provenance.
        selected_mutations = {
            "selected document without its mark": lambda d: d.pop("selected"),
            "selected as a string": lambda d: d.update(selected="/globals/pitch"),
            "selected empty": lambda d: d.update(selected=[]),
            "selected document without its provenance": lambda d: d.pop("model"),
        }
        for what, change in selected_mutations.items():
            if docs["selected"] is None:
                break
            doc = copy.deepcopy(docs["selected"])
            change(doc)
            if validator.is_valid(doc):
                failures.append(f"mutation accepted: {what}")
            else:
                rejected += 1

        # The checks above must have had something to check.
        if docs["demo+map"] is not None and docs["demo+map"]["map"]["sections_read"] != 4:
            failures.append("demo+map: the demo map's four sections were not read")
        if docs["random-0"] is not None and not docs["random-0"]["problems"]:
            failures.append("random-0: a random model shows no out-of-table value")
        if docs["zeros"] is not None and docs["zeros"]["globals"]["model_name"]["text"] != "":
            failures.append("zeros: the model name of a zero model is not empty")
        if docs["longer"] is not None and docs["longer"]["model"]["bytes_after_model"] != 4:
            failures.append("longer: four bytes after the model are not told")
        if docs["longer"] is not None and docs["longer"]["model"]["after_model"] != list(b"tail"):
            failures.append("longer: the bytes after the model are not carried")
        if docs["selected"] is not None and docs["selected"].get("selected") != [
                "/globals/pitch", "/sections/1/stops/2/voice"]:
            failures.append("selected: the document does not say its selection")

    for f in failures:
        print(f, file=sys.stderr)
    print(f"{len(docs)} documents checked, {rejected} mutated documents rejected, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
