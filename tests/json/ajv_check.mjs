// The second validator of the programs' JSON documents: ajv (pinned in
// package.json and package-lock.json beside this file) in strict mode, where
// a schema with a keyword it cannot place (minItems on a value not typed as
// an array, a property required but not declared, a union of types) fails
// to compile, and any warning fails the check too.
//
//   node ajv_check.mjs MODULES_DIR SCHEMA DOCUMENT... [-- SCHEMA DOCUMENT...]
//
// Each group is a schema and the documents that must be valid against it.
// A schema whose "requires" (--requires NAME=VALUE before it) names a
// top-level const the schema does not declare is skipped with a note.
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import { join } from "node:path";

const [modules, ...rest] = process.argv.slice(2);
const require = createRequire(join(modules, "ajv", "package.json"));
const Ajv2020 = require("ajv/dist/2020.js").default;

const groups = [];
let group = null;
for (const arg of rest) {
    if (arg === "--") {
        group = null;
    } else if (arg.startsWith("--requires=")) {
        const [name, value] = arg.slice("--requires=".length).split("=");
        group = { requires: { name, value: JSON.parse(value) }, schema: null, documents: [] };
        groups.push(group);
    } else if (group === null || group.schema === null) {
        if (group === null) {
            group = { requires: null, schema: null, documents: [] };
            groups.push(group);
        }
        group.schema = arg;
    } else {
        group.documents.push(arg);
    }
}

let failures = 0;
let checked = 0;
for (const g of groups) {
    const schema = JSON.parse(readFileSync(g.schema, "utf8"));
    if (g.requires !== null) {
        // A schema whose root chooses between two forms (if/then/else) declares
        // the const in each; both must declare it.
        const forms = schema.if ? [schema.then, schema.else] : [schema];
        const consts = forms.map((f) => f?.properties?.[g.requires.name]?.const);
        const declared = consts.every((c) => c === consts[0]) ? consts[0] : undefined;
        if (declared !== g.requires.value) {
            console.log(`${g.schema}: skipped: it declares ${g.requires.name} ${declared}, ` +
                        `not ${g.requires.value}`);
            continue;
        }
    }
    const warnings = [];
    const logger = {
        log: () => {},
        warn: (...m) => warnings.push(m.join(" ")),
        error: (...m) => warnings.push(m.join(" ")),
    };
    const ajv = new Ajv2020({ strict: true, allErrors: true, logger });
    let validate;
    try {
        validate = ajv.compile(schema);
    } catch (e) {
        console.error(`${g.schema}: does not compile in strict mode: ${e.message}`);
        failures++;
        continue;
    }
    for (const w of warnings) {
        console.error(`${g.schema}: strict mode warning: ${w}`);
        failures++;
    }
    for (const path of g.documents) {
        const document = JSON.parse(readFileSync(path, "utf8"));
        checked++;
        if (!validate(document)) {
            failures++;
            for (const e of validate.errors.slice(0, 5)) {
                console.error(`${path}: at ${e.instancePath || "/"}: ${e.message}`);
            }
        }
    }
}
console.log(`ajv ${require("ajv/package.json").version}, strict: ${checked} documents checked, ` +
            `${failures} failures`);
process.exit(failures === 0 ? 0 : 1);
