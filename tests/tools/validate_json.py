#!/usr/bin/env python3
"""Validates mli documents against the JSON Schema files in docs/schemas.

usage: validate_json.py SCHEMA_DIR SCHEMA_FILE DOCUMENT... [--lines]

Each DOCUMENT is one JSON document, or with --lines one document a line
(JSON Lines). Exit status 0 when every document is valid, 1 when one is
not, 2 when the validator is missing (python3-jsonschema).
"""
import json
import pathlib
import sys
import warnings


def load_validator(schema_dir, schema_name):
    try:
        import jsonschema
    except ImportError:
        print("python3-jsonschema is missing; scripts/lib/setup.sh installs it", file=sys.stderr)
        sys.exit(2)
    schemas = {}
    for path in pathlib.Path(schema_dir).glob("*.schema.json"):
        schema = json.loads(path.read_text())
        schemas[schema["$id"]] = schema
    root = json.loads((pathlib.Path(schema_dir) / schema_name).read_text())
    cls = jsonschema.validators.validator_for(root)
    cls.check_schema(root)
    try:
        from referencing import Registry, Resource

        registry = Registry().with_resources(
            (uri, Resource.from_contents(schema)) for uri, schema in schemas.items())
        return cls(root, registry=registry)
    except ImportError:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            resolver = jsonschema.RefResolver(root["$id"], root, store=schemas)
        return cls(root, resolver=resolver)


def documents(path, lines):
    text = pathlib.Path(path).read_text()
    if not lines:
        yield path, json.loads(text)
        return
    for number, line in enumerate(text.splitlines(), 1):
        yield f"{path}:{number}", json.loads(line)


def main(argv):
    lines = "--lines" in argv
    args = [arg for arg in argv if arg != "--lines"]
    if len(args) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    validator = load_validator(args[0], args[1])
    failed = False
    for path in args[2:]:
        for where, document in documents(path, lines):
            for error in validator.iter_errors(document):
                failed = True
                location = "/".join(str(part) for part in error.absolute_path)
                print(f"{where}: /{location}: {error.message}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
