#!/usr/bin/env python3
"""Writes data/<model>/*.sql, the shipped databases of both models, from the tables in this folder.

  python3 data/maps/gen.py           write the files
  python3 data/maps/gen.py --check   exit 1 when a committed file differs from what would be written
"""
import os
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


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for model in MODELS:
        folder = os.path.join(HERE, "..", model)
        os.makedirs(folder, exist_ok=True)
        for name, text in files(model).items():
            path = os.path.normpath(os.path.join(folder, name))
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
