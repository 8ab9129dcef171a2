#!/usr/bin/env python3
"""Writes data/<model>/*.sql, the shipped databases of both models, from the tables in this folder.

  python3 data/maps/gen.py           write the files
  python3 data/maps/gen.py --check   exit 1 when a committed file differs from what would be written

It also writes stamps.txt, each model's definitions version, one up whenever its front
databases' SQL changes, and the stamp files that put it into those databases.
"""
import hashlib
import os
import re
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import schema  # noqa: E402
import sqlout  # noqa: E402
import memmap  # noqa: E402
import defs  # noqa: E402
import messages  # noqa: E402

MODELS = ("taldo", "merin")
STAMPS = os.path.join(HERE, "stamps.txt")
STAMP_FILES = ("edit-090-stamp.sql", "run-090-stamp.sql")


def schema_sql(model, where):
    parts = [t.ddl(model) for t in schema.tables_for(model, where)]
    return "".join(p + "\n" for p in parts)


def queries_sql(model, edition):
    return (sqlout.inserts("StoredQuery", ["Name", "SqlText"], schema.QUERIES[edition])
            + sqlout.inserts("AttachedTable", ["Name", "Connect"], schema.attachments(model)))


def front_sql(model):
    """Definition rows that both front databases carry."""
    return (defs.sql(model) + messages.sql(model))


def files(model):
    mm = memmap.build(model)
    out = {}
    out["data-010-schema.sql"] = schema_sql(model, "data")
    out["data-020-rows.sql"] = defs.data_sql(model)
    out["edit-010-schema.sql"] = schema_sql(model, "front") + schema_sql(model, "edit") + queries_sql(model, "edit")
    out["edit-020-memmap.sql"] = memmap.sql(model, mm)
    out["edit-040-definitions.sql"] = front_sql(model) + defs.edit_sql(model)
    out["run-010-schema.sql"] = schema_sql(model, "front") + queries_sql(model, "run")
    out["run-040-definitions.sql"] = front_sql(model)
    return {name: sqlout.HEADER + "BEGIN;\n" + text + "COMMIT;\n" for name, text in out.items()}


def read_stamps():
    """{model: (version, digest)} as stamps.txt records them."""
    stamps = {}
    if os.path.exists(STAMPS):
        for line in open(STAMPS, encoding="ascii"):
            m = re.match(r"^(\w+) (\d+) ([0-9a-f]{64})$", line.strip())
            if m:
                stamps[m.group(1)] = (int(m.group(2)), m.group(3))
    return stamps


def stamped(model, texts, stamps):
    """The definitions version of a model's front databases, one up whenever
    what they are made of changes, and the stamp files that write it as the
    databases' user_version (0, no stamp, is what earlier builds shipped)."""
    digest = hashlib.sha256()
    for name in sorted(texts):
        if name.startswith(("edit-", "run-")):
            digest.update(name.encode() + b"\0" + texts[name].encode("cp1252") + b"\0")
    version, old = stamps.get(model, (0, None))
    if old != digest.hexdigest():
        version += 1
    stamps[model] = (version, digest.hexdigest())
    text = (sqlout.HEADER + "-- The definitions version: gen.py counts it up when the definitions change.\n"
            + f"PRAGMA user_version = {version};\n")
    return {name: text for name in STAMP_FILES}


def stamps_text(stamps):
    return ("# The shipped definitions' version per model and the digest it was counted at; gen.py writes it.\n"
            + "".join(f"{m} {stamps[m][0]} {stamps[m][1]}\n" for m in MODELS))


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    stamps = read_stamps()
    outputs = []
    for model in MODELS:
        folder = os.path.join(HERE, "..", model)
        os.makedirs(folder, exist_ok=True)
        texts = files(model)
        texts.update(stamped(model, texts, stamps))
        outputs += [(os.path.normpath(os.path.join(folder, name)), text) for name, text in texts.items()]
    outputs.append((STAMPS, stamps_text(stamps)))
    for path, text in outputs:
        old = open(path, encoding="cp1252").read() if os.path.exists(path) else None
        if old != text:
            stale.append(path)
            if not check:
                with open(path, "w", encoding="cp1252", newline="\n") as f:
                    f.write(text)
    if check and stale:
        print("out of date (run data/maps/gen.py):\n  " + "\n  ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
