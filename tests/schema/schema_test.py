#!/usr/bin/env python3
"""Every file the project publishes as an example, and every answer the extension process gives, checked
against the JSON Schemas in docs/schema/.

Usage: schema_test.py SOURCE_DIR EXECUTABLE

Every file under examples/ must be claimed by one rule of EXAMPLE_RULES (the first whose pattern
matches its path): a new folder of examples gets its rule here, with the schema its files follow.
"""
import fnmatch
import json
import pathlib
import signal
import subprocess
import sys
import tempfile

import jsonschema

# (pattern under the source folder, schema file in docs/schema/, form, expected)
#   form: "file"  - the whole file is one JSON document
#         "lines" - every non-empty line is one JSON document (JSON Lines)
#   expected: "valid" or "invalid" (an invalid example must fail to parse or to validate)
EXAMPLE_RULES = [
    ("examples/invalid/*.json", "activity-file.schema.json", "file", "invalid"),
    ("examples/*.json", "activity-file.schema.json", "file", "valid"),
    ("examples/requests.jsonl", "request.schema.json", "lines", "valid"),
    # A timeline's own rules (its first line a start) are check's: each of its lines is a valid payload.
    ("examples/timelines/invalid/*.jsonl", "push-payload.schema.json", "lines", "valid"),
    ("examples/timelines/*.jsonl", "push-payload.schema.json", "lines", "valid"),
    ("examples/push/invalid/*.json", "push-payload.schema.json", "file", "invalid"),
    ("examples/push/*.json", "push-payload.schema.json", "file", "valid"),
]

# Golden files that hold documents of a published form, checked the same way.
GOLDEN_RULES = [
    ("tests/extension/golden/*.json", "view.schema.json", "file", "valid"),
]

# Requests whose answers are errors, so that every kind of answer is checked.
ERROR_REQUESTS = [
    "not json",
    "[1, 2]",
    '{"id": "a", "attributesType": "NoSuchAttributes", "attributes": {}, "contentState": {}}',
    '{"id": 7, "runIntent": "NoSuchIntent"}',
    '{"id": {"nested": [1]}, "attributesType": "ClockActivityAttributes", "attributes": {"noteName": "N"}}',
]


def matches(path, pattern):
    """Whether a path matches a pattern segment by segment, so that * never crosses a folder."""
    parts, pattern_parts = path.split("/"), pattern.split("/")
    return len(parts) == len(pattern_parts) and all(map(fnmatch.fnmatchcase, parts, pattern_parts))


def reject_constant(name):
    raise ValueError(f"{name} is not JSON")


def parse(text):
    # JSON as RFC 8259 has it: no NaN or Infinity literals.
    return json.loads(text, parse_constant=reject_constant)


class Schemas:
    def __init__(self, folder):
        self.folder = folder
        self.store = {}
        for path in sorted(folder.glob("*.schema.json")):
            schema = parse(path.read_text(encoding="utf-8"))
            jsonschema.Draft202012Validator.check_schema(schema)
            self.store[path.resolve().as_uri()] = schema

    def exists(self, name):
        return (self.folder / name).resolve().as_uri() in self.store

    def validator(self, name):
        uri = (self.folder / name).resolve().as_uri()
        schema = self.store[uri]
        resolver = jsonschema.RefResolver(base_uri=uri, referrer=schema, store=self.store)
        return jsonschema.Draft202012Validator(schema, resolver=resolver)


def problems(validator, text):
    """The reasons a document fails: not JSON, or each schema error."""
    try:
        document = parse(text)
    except ValueError as error:
        return [f"not JSON: {error}"]
    errors = list(validator.iter_errors(document))
    if not errors:
        return []
    # The deepest error says most; a message quoting a whole tree is cut short.
    error = jsonschema.exceptions.best_match(errors)
    while error.context:
        error = jsonschema.exceptions.best_match(error.context)
    message = error.message if len(error.message) < 200 else error.message[:200] + "..."
    return [f"at /{'/'.join(map(str, error.absolute_path))}: {message}"]


def documents(path, form):
    text = path.read_text(encoding="utf-8")
    if form == "file":
        return [(path.name, text)]
    return [(f"{path.name} line {number}", line)
            for number, line in enumerate(text.splitlines(), 1) if line.strip()]


def check_rules(source, schemas, rules, files, failures, notes):
    for path in files:
        relative = path.relative_to(source).as_posix()
        rule = next((rule for rule in rules if matches(relative, rule[0])), None)
        if rule is None:
            failures.append(f"{relative}: no schema rule claims it (add one to EXAMPLE_RULES)")
            continue
        _, schema_name, form, expected = rule
        if not schemas.exists(schema_name):
            notes.add(f"docs/schema/{schema_name} is not written yet: {rule[0]} not checked")
            continue
        validator = schemas.validator(schema_name)
        for name, text in documents(path, form):
            found = problems(validator, text)
            if expected == "valid" and found:
                failures.append(f"{relative} ({name}) should follow {schema_name}: {found[0]}")
            if expected == "invalid" and not found:
                failures.append(f"{relative} ({name}) is an invalid example but follows {schema_name}")


def check_answers(source, executable, schemas, failures):
    answer = schemas.validator("answer.schema.json")
    requests = (source / "examples/requests.jsonl").read_text(encoding="utf-8").splitlines()
    requests = [line for line in requests if line.strip()] + ERROR_REQUESTS
    run = subprocess.run([executable], input="\n".join(requests) + "\n", capture_output=True, text=True,
                         cwd=source, timeout=60, check=False)
    answers = run.stdout.splitlines()
    if run.returncode != 0 or len(answers) != len(requests):
        failures.append(f"the extension process answered {len(answers)} of {len(requests)} requests "
                        f"with status {run.returncode}: {run.stderr.strip()}")
    kinds = set()
    for number, (request, line) in enumerate(zip(requests, answers), 1):
        found = problems(answer, line)
        if found:
            failures.append(f"answer {number} to {request[:60]!r} should follow answer.schema.json: {found[0]}")
        else:
            kinds.add(next(key for key in ("views", "result", "error") if key in parse(line)))
    if kinds != {"views", "result", "error"}:
        failures.append(f"the answers checked hold only {sorted(kinds)}")

    # render --format json prints the views as an answer holds them.
    render = subprocess.run([executable, "render", "examples/clock-timer-running.json", "--format", "json",
                             "--at", "+4m"], capture_output=True, text=True, cwd=source, timeout=60, check=False)
    views = {"id": None, "views": parse(render.stdout).get("views")} if render.returncode == 0 else None
    found = problems(answer, json.dumps(views) if views else "")
    if found:
        failures.append(f"render --format json should print an answer's views: {found[0]}")


def check_phone(executable, schemas, failures):
    """What `phone` prints once it listens, and the phone.json it writes, in TLS and in cleartext."""
    validator = schemas.validator("phone.schema.json")
    with tempfile.TemporaryDirectory(prefix="tessary-schema-phone-") as folder:
        for extra in ([], ["--cleartext"]):
            state = pathlib.Path(folder) / "state"
            phone = subprocess.Popen([executable, "phone", "--state", str(state), "--push", "127.0.0.1:0",
                                      "--page", "127.0.0.1:0", *extra],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            try:
                line = phone.stdout.readline()
                written = (state / "phone.json").read_text(encoding="utf-8") if line else ""
            finally:
                phone.send_signal(signal.SIGTERM)
                _, errors = phone.communicate(timeout=30)
            for name, text in ((f"phone {' '.join(extra)} output", line), ("phone.json", written)):
                found = problems(validator, text)
                if found:
                    failures.append(f"{name} should follow phone.schema.json: {found[0]} ({errors.strip()})")
            if line != written:
                failures.append("phone prints another line than it writes in phone.json")


def main():
    source = pathlib.Path(sys.argv[1]).resolve()
    executable = sys.argv[2]
    schemas = Schemas(source / "docs/schema")
    failures, notes = [], set()
    examples = sorted(path for path in (source / "examples").rglob("*") if path.is_file())
    check_rules(source, schemas, EXAMPLE_RULES, examples, failures, notes)
    goldens = sorted({path for rule in GOLDEN_RULES for path in source.glob(rule[0])})
    check_rules(source, schemas, GOLDEN_RULES, goldens, failures, notes)
    check_answers(source, executable, schemas, failures)
    check_phone(executable, schemas, failures)
    for note in sorted(notes):
        print(f"schema_test: note: {note}")
    for failure in failures:
        print(f"schema_test: {failure}")
    print(f"schema_test: {len(examples)} examples, {len(goldens)} golden views, {len(schemas.store)} schemas: "
          + ("ok" if not failures else f"{len(failures)} failures"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
