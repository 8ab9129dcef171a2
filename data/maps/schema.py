"""Tables of the shipped databases.

Where each table lives:
  data  VyrData.db, the data database that both front databases attach: the user's records
        (modules, scripts, readings logs, lookup tables) and their counters.
  front VyrEdit.db and VyrRun.db both: the definition tables the programs read (settings keys,
        lists, ranges, wizard menus, messages) and the run memory map.
  edit  VyrEdit.db only: the memory map as the debug programs edit it, its byte map and groups,
        the editors' own tables.
Column types: BYTE, INTEGER (16-bit), LONG, SINGLE, DOUBLE, BOOLEAN (-1/0), TEXT(n), LONGTEXT,
DATETIME; memo fields are LONGTEXT (a column declared MEMO would get numeric affinity); every
text column compares without case. A front database lists the tables it reaches in the data
database in AttachedTable; the session relinks them into the data folder.
"""

T = lambda n: f"TEXT({n}) COLLATE NOCASE"
MEMO = "LONGTEXT COLLATE NOCASE"


class Table:
    def __init__(self, name, where, columns, pk=None, indexes=(), merin_columns=()):
        self.name, self.where, self.pk, self.indexes = name, where, pk, indexes
        self._columns, self._merin = columns, merin_columns

    def columns(self, model):
        cols = list(self._columns)
        if model == "merin":
            for after, col in self._merin:
                at = [c[0] for c in cols].index(after) + 1
                cols.insert(at, col)
        return cols

    def ddl(self, model):
        cols = self.columns(model)
        lines = []
        for name, typ, *default in cols:
            lines.append(f'  "{name}" {typ}' + (f" DEFAULT {default[0]}" if default else ""))
        if self.pk and not any(c[1].startswith("INTEGER PRIMARY KEY") for c in cols):
            keys = self.pk if isinstance(self.pk, tuple) else (self.pk,)
            lines.append("  PRIMARY KEY (" + ", ".join(f'"{k}"' for k in keys) + ")")
        out = [f'CREATE TABLE "{self.name}" (\n' + ",\n".join(lines) + "\n);"]
        for idx in self.indexes:
            iname = self.name + "_" + "_".join(idx)
            out.append(f'CREATE INDEX "{iname}" ON "{self.name}" (' + ", ".join(f'"{c}"' for c in idx) + ");")
        return "\n".join(out) + "\n"


HEADER_TIME = [("Date", ("Time", "DATETIME"))]

TABLES = [
    # --- the user's records (data database) ---
    Table("LastNo", "data", [("type", T(20)), ("LastNo", "LONG")], pk="type"),
    Table("ModuleHeader", "data",
          [("Module", "LONG"), ("Description", T(50)), ("Date", "DATETIME"), ("SN", "LONG")],
          pk="Module", merin_columns=HEADER_TIME),
    # No unique key: as in the old tables, an import may add a key twice; finds take the first.
    Table("Module", "data", [("Module", "LONG"), ("Key", T(20)), ("txtValue", MEMO)],
          indexes=[("Module", "Key")]),
    Table("ScriptHeader", "data",
          [("Script", "LONG"), ("Description", T(50)), ("Date", "DATETIME"), ("SN", "LONG")],
          pk="Script", merin_columns=HEADER_TIME),
    Table("Script", "data",
          [("Script", "LONG"), ("Add", "INTEGER"), ("Ty", T(2)), ("DatSend", MEMO), ("CmdRec", MEMO)],
          indexes=[("Script", "Add", "Ty")]),
    Table("ReadHeader", "data",
          [("Read", "LONG"), ("Description", T(50)), ("Date", "DATETIME"), ("StopDate", "DATETIME"),
           # a new log records every 500 ms, keeps 1000 readings and stops when it is full
           ("Speed", "LONG", 500), ("Max", "LONG", 1000), ("AutoStop", "BOOLEAN", -1), ("SN", "LONG")]
          + [(f"EU{i}", T(20)) for i in range(8)],
          pk="Read", merin_columns=HEADER_TIME),
    Table("Read", "data",
          [("ID", "INTEGER PRIMARY KEY AUTOINCREMENT"), ("Read", "LONG"), ("Date", "DATETIME"), ("Timer", "SINGLE")]
          + [(c, "SINGLE") for c in ("A1", "A2", "P1", "P2", "M4", "M5", "M6", "M7")],
          pk="ID", indexes=[("Read", "Date", "Timer")]),
    Table("LookHeader", "data",
          [("Look", "LONG"), ("Cde", T(15)), ("Description", T(50)), ("System", "BOOLEAN"),
           ("InMin", "SINGLE"), ("InMax", "SINGLE"), ("Date", "DATETIME")],
          pk="Look", indexes=[("Cde",)], merin_columns=HEADER_TIME),
    Table("Look", "data",
          [("Look", "LONG"), ("E", "INTEGER"), ("In", "SINGLE"), ("Out", "SINGLE"), ("Mark", "BOOLEAN")],
          pk=("Look", "E")),
    Table("tmpImput", "data", [("Input", "SINGLE"), ("Output", "SINGLE")]),

    # --- definitions (both front databases) ---
    Table("About", "front", [("Resorse", T(50)), ("About", MEMO)], pk="Resorse"),
    Table("ModuleKeys", "front",
          [("Key", T(20)), ("Ch", T(2)), ("Use", T(4)), ("Description", T(50)),
           ("txtField", "INTEGER"), ("txtLen", "INTEGER"), ("ListOpt", "INTEGER"),
           ("Less", T(20)), ("Greater", T(20)), ("ValType", T(1)), ("Direct", "BOOLEAN")],
          pk="Key", indexes=[("Ch",)]),
    Table("DelWithKey", "front",
          [("IfKey", T(20)), ("IfKeyVal", T(20)), ("DelResWithKey", T(20)), ("DelResKeyIfVal", T(20))],
          indexes=[("IfKey",)]),
    Table("AddToList", "front",
          [("KeyName", T(8)), ("KeyValue", T(20)), ("ListEntry", T(50)), ("Odr", "INTEGER")],
          indexes=[("KeyName", "KeyValue", "Odr")]),
    Table("Range", "front",
          [("Type", T(8)), ("Description", T(20)), ("Ch", T(2)), ("Mg", T(8)), ("Ord", "INTEGER", 0),
           ("Acc", "BOOLEAN", 0), ("About", MEMO)],
          pk="Type", indexes=[("Ch", "Mg")]),
    # The range editor's copy appends a key the target already holds.
    Table("RangeDet", "front", [("Type", T(8)), ("Key", T(20)), ("Value", MEMO)],
          indexes=[("Type", "Key"), ("Key",)]),
    Table("MuxKeys", "front", [("MuxKey", T(20)), ("Grp", T(8)), ("Description", T(50))], pk="MuxKey"),
    Table("AccLab", "front", [("Ty", "INTEGER"), ("Fu", "INTEGER"), ("La", T(20))], indexes=[("Ty", "Fu")]),
    Table("Menu1", "front",
          [("Mgrp", "INTEGER"), ("Typ", "INTEGER"), ("Description", T(20)), ("Helper", MEMO)],
          indexes=[("Mgrp",), ("Typ",)]),
    Table("Menu2", "front",
          # ModType: the digital input an Add in item gives its function ("D1" or "D2")
          [("Mgrp", "INTEGER"), ("Itm", "INTEGER"), ("Std", T(8)), ("ModType", T(8)), ("Description", T(20)),
           ("Helper", MEMO)],
          indexes=[("Mgrp", "Itm"), ("Std",)]),
    Table("StandSteps", "front",
          [("Std", T(8)), ("Step", "INTEGER"), ("Ch", T(2)), ("Mg", T(8)), ("Key", T(20)), ("Value", T(50))],
          indexes=[("Std", "Step")]),
    Table("MemMapRun", "front", [("MemKey", T(9)), ("AddDec", "DOUBLE"), ("DT", "BYTE")], pk="MemKey"),
    Table("MemMapLookRun", "front",
          [("LookAdd", "INTEGER PRIMARY KEY"), ("PartOff", "INTEGER"), ("DT", "BYTE")], pk="LookAdd"),
    Table("StoredQuery", "front", [("Name", "TEXT COLLATE NOCASE"), ("SqlText", "TEXT")],
          pk="Name"),
    Table("AttachedTable", "front", [("Name", "TEXT COLLATE NOCASE"), ("Connect", "TEXT COLLATE NOCASE")], pk="Name"),

    # --- the debug programs' editing tables (VyrEdit.db only) ---
    Table("DtEdit", "edit", [("DT", "BYTE"), ("DtDescription", T(80)), ("About", MEMO)], pk="DT"),
    Table("MemGroupEdit", "edit",
          [("StHex", T(10)), ("EnHex", T(10)), ("StDec", "LONG"), ("EnDec", "LONG"),
           ("MemKey", T(9)), ("Head", "BOOLEAN"), ("Description", T(50)), ("MemAbout", MEMO)],
          pk="StHex", indexes=[("StDec",)]),
    Table("MemMapEdit", "edit",
          [("MemKey", T(9)), ("Description", T(50)), ("AddHex", T(50)), ("AddDec", "DOUBLE"),
           ("DT", "BYTE"), ("MemAbout", MEMO), ("Head", "BOOLEAN")],
          pk="MemKey", indexes=[("AddDec",)], merin_columns=[("DT", ("Length", "BYTE"))]),
    Table("MemMapLookEdit", "edit",
          [("LookAdd", "INTEGER PRIMARY KEY"), ("PartOff", "INTEGER"), ("DT", "BYTE"),
           ("Mapped", "BOOLEAN"), ("Head", "BOOLEAN")], pk="LookAdd", indexes=[("PartOff",)]),
    Table("DiagramsEdit", "edit", [("Grp", T(8)), ("GraphicKey", T(20)), ("Description", T(50))],
          pk="GraphicKey"),
]

MERIN_ONLY = {"AddToListHeaderEdit"}
TABLES.append(Table("AddToListHeaderEdit", "edit", [("KeyName", T(8)), ("Description", T(50))], pk="KeyName"))


def tables_for(model, where):
    return [t for t in TABLES if t.where == where and (model == "merin" or t.name not in MERIN_ONLY)]


# The connect string names a folder, as the relinking at start-up expects, and is relative to
# the front database.
DATA_CONNECT = ";DATABASE=./VyrData.db"


def attachments(model):
    return [(t.name, DATA_CONNECT) for t in tables_for(model, "data")]


# Stored queries, in the old engine's dialect; the session creates them as views.
QUERIES = {
    "edit": [
        ("MemMapEditQ",
         "SELECT MemMapEdit.*, DtEdit.DtDescription, DtEdit.About "
         "FROM MemMapEdit LEFT JOIN DtEdit ON MemMapEdit.DT = DtEdit.DT "
         "ORDER BY MemMapEdit.AddDec, MemMapEdit.MemKey;"),
    ],
    "run": [],
}
