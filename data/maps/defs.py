"""Definition rows the store, the programmer and the wizard read.

Lists (AddToList) keep their entries at the places the code gives a meaning to; 99 is never a
place. Dependent lists are named after the setting that selects their entries (KeyValue).
"""
import sqlout
import keys
import ranges
import looks
from memkeys import MUX_CODES

HOLD_TYPES = ["None", "Hold", "Peak", "Valley", "Tare"]          # hold tokens 1 to 5
ACTIONS_TALDO = ["Direct", "Reverse", "Dir.LatOn", "Rev.LatOff", "Window", "Rev.Win."]
ACTIONS_MERIN = ["Direct", "Reverse", "Window", "Latch", "Rev.Win.", "Rev.Latch", "Direct PWM", "Reverse PWM"]
PWM_ACTIONS = ["Direct PWM", "Reverse PWM"]


def plain_lists(model):
    lists = {
        # The place is the add-on's input selection of the dc and ac classes: 1 to 3 voltage,
        # 4 current (dc and ac current share it); place 5 stays free so that the later units keep
        # their places.
        "RanUnt": ["mVdc", "Vdc", "Vac", ("mAdc", "Aac"), None, "Ohm", "kOhm", "Deg C", "Hz", "PA deg", "mA", "V", "%"],
        "Tsamp": ["50mS", "100mS", "200mS", "300mS", "500mS", "1000mS", "2000mS", "5000mS"],
        "SamRat": ["Mains", "Fast"],                      # 1: locked to the mains, 2: 900 per second
        "MainsFre": ["50Hz", "60Hz"],
        "HoldTy": HOLD_TYPES,
        "LookUp": ["Deg C", "Deg F", "Deg K"],            # unit index 1 to 3
        "Decay": ["Prediction", "Decay"],                 # 2: frequency decays when pulses stop
        "TrigTy": ["Rising edge", "Falling edge"],
        "FiBau": ["1200", "2400", "4800", "9600", "19200", "38400"],
        "FiPari": ["None", "Even", "Odd"],
        "FiStop": ["1", "2"],
        "CoEncode": ["Enabled", "Disabled"],
        "AxUpdate": ["On measurement", "Timed"],
        "YesNo": ["Y", "N"],
    }
    if model == "merin":
        lists["RlyAct"] = ACTIONS_MERIN
    return lists


def add_to_list(model):
    rows = []
    for name, entries in plain_lists(model).items():
        for i, e in enumerate(entries, start=1):
            rows += [(name, None, shared, i) for shared in (e if isinstance(e, tuple) else (e,) if e else ())]
    if model == "taldo":
        for r in ("R1", "R2"):
            rows += [(r + "Type", r + "OnOff", e, i) for i, e in enumerate(ACTIONS_TALDO, start=1)]
            for t in ("PWM", "PWS"):
                rows += [(r + "Type", r + t, e, i) for i, e in enumerate(PWM_ACTIONS, start=1)]
    return rows


def module_keys(model):
    rows = keys.all_keys(model)
    if model == "merin":
        # the older relay action is one plain list of eight: places 1 to 6 on/off, 7 and 8 pulse width
        rows = [r[:2] + ("ll",) + r[3:7] + ("RlyAct", None) + r[9:] if r[0] in ("R1Action", "R2Action") else r
                for r in rows]
    return rows


def del_with_key(model):
    """Settings a channel type leaves without use (the NotSet and Equati types clear a channel themselves)."""
    rows = []
    for ch in ("A1", "A2"):
        for suffix, _d, mg, *_ in ranges.ANALOG:
            if mg in ("TC", "Pt2w", "Pt3w", "Pt4w"):
                continue
            rows.append((ch + "Type", ch + suffix, ch + "LookUp", None))
            if mg.startswith("Ac"):
                rows.append((ch + "Type", ch + suffix, ch + "SamRat", None))
    for ch in ("D1", "D2"):
        for k in ("RanUnt", "ValMin", "ValMax", "EngMin", "EngMax", "HoldTy", "TableL"):
            rows.append((ch + "Type", ch + "Logic", ch + k, None))
        if ch == "D1":
            rows.append(("D1Type", "D1Logic", "D1Decay", None))
    for r in ("R1", "R2"):
        for k in ("PwmVal", "CalMin", "CalMax", "ValMin", "ValMax", "LimMin", "LimMax"):
            rows.append((r + "Type", r + "OnOff", r + k, None))
        for t in ("PWM",) + (("PWS",) if model == "taldo" else ()):
            for k in ("TriLow", "TriUpp", "OndVal", "OffVal", "PowEna", "PowVal"):
                rows.append((r + "Type", r + t, r + k, None))
        # a power-on delay that is not enabled: its delay of 0 goes
        rows.append((r + "PowEna", "N", r + "PowVal", "0"))
    for k in ("FiRepVal", "FiSend", "FiSndVal"):
        rows.append(("FiType", "FiMasc", k, None))
    rows += [("FiType", "FiMrtu", "FiSend", None), ("FiType", "FiMrtu", "FiSndVal", None),
             ("FiType", "FiMtal", "FiRepVal", None), ("FiType", "FiMtal", "FiTouVal", None)]
    return rows


ACC_LABELS = {  # menu 1 selection: (its label, {menu 2 selection: label})
    1: ("DC", {1: "Input", 2: "Add", 3: "Average", 4: "Subtract", 5: "Divider", 6: "Multiply",
               7: "Divide", 8: "Min select", 9: "Max select", 10: "Invert", 11: "Exponent"}),
    2: ("AC", {1: "Input", 2: "Add", 3: "Average", 4: "Subtract", 6: "Multiply", 7: "Divide",
               8: "Min select", 9: "Max select", 10: "Invert", 11: "Exponent"}),
    3: ("Temp", {1: "T/C", 2: "RTD", 3: "T/C Average", 4: "RTD Average", 5: "T/C Difference",
                 6: "RTD Difference"}),
    4: ("Resistance", {1: "Input", 2: "Add", 3: "Average", 4: "Subtract", 5: "Multiply", 6: "Divide",
                       7: "Min select", 8: "Max select"}),
    5: ("Low level", {2: "Input"}),
    6: ("Frequency", {1: "P1"}),
}


def acc_lab():
    rows = []
    for ty, (label, items) in ACC_LABELS.items():
        rows.append((ty, 0, label))
        rows += [(ty, fu, la) for fu, la in items.items()]
    return rows


# Wizard menus. Menu1: group, menu type (0 New Module, 1 2 3 4 9 Change Range of A1 A2 D1 D2 Fi,
# 99 Add in), description, help. Menu2: group, item, standard, description, help.
MENU1 = [
    (1, 0, "Voltage and current", "Modules that measure a voltage or a current."),
    (2, 0, "Temperature", "Modules that measure a temperature with a thermocouple or an RTD."),
    (3, 0, "Resistance", "Modules that measure a resistance."),
    (4, 0, "Frequency", "Modules that measure a frequency on pulse input 1."),
    (11, 1, "CH1 range", "Choose another range for channel 1."),
    (12, 2, "CH2 range", "Choose another range for channel 2."),
    (13, 3, "P1 range", "Choose another range for pulse input 1."),
    (14, 4, "P2 range", "Choose another range for pulse input 2."),
    (19, 9, "Fieldbus", "Choose another field-bus protocol."),
    (100, 99, "Hold", "Give the module a hold input."),
    (101, 99, "Reset", "Give the module a reset input."),
    (105, 99, "Tare", "Give the module a tare input."),
    (106, 99, "Enable", "Give the module an enable input."),
]
NEW_MODULE = [  # group, item, standard, description, the range group offered on CH1
    (1, 1, "StdDcV", "DC voltage", "DcV"), (1, 2, "StdDcI", "DC current", "DcI"),
    (1, 3, "StdAcV", "AC voltage", "AcV"), (1, 4, "StdAcI", "AC current", "AcI"),
    (2, 1, "StdTC", "Thermocouple", "TC"), (2, 2, "StdPt", "RTD", "Pt*"),
    (3, 1, "StdRe", "Resistance", "Re*"), (4, 1, "StdFreq", "Frequency", "NotSet"),
]
CHANGE_RANGE = [(11, "ChgA1", "A1"), (12, "ChgA2", "A2"), (13, "ChgD1", "D1"), (14, "ChgD2", "D2"),
                (19, "ChgFi", "Fi")]
ADD_IN = [(100, "AddHold", "Hold input"), (101, "AddReset", "Reset input"), (105, "AddTare", "Tare input"),
          (106, "AddEnabl", "Enable input")]
CHANNELS = ["A1", "A2", "D1", "D2", "O1", "R1", "R2", "Co", "Fi", "E", "Tr"]
STANDARD_DEFAULTS = [("EOnMeas", "Y"), ("MainsFre", "50Hz"), ("CoEncode", "Enabled"),
                     ("AxUpdate", "On measurement"), ("AxSource", "Ch1"), ("O1Source", "Ch1")]


def menus():
    menu2, steps, stds = [], [], []
    for mgrp, itm, std, desc, a1_group in NEW_MODULE:
        menu2.append((mgrp, itm, std, desc, f"Set up a module for {desc.lower()}: one page for each channel."))
        groups = {"A1": a1_group, "D1": "Fr" if std == "StdFreq" else "*"}
        steps += [(std, n, ch, groups.get(ch, "*"), ch + "Type", None) for n, ch in enumerate(CHANNELS, start=2)]
        stds.append((std, desc, STANDARD_DEFAULTS))
    for mgrp, std, ch in CHANGE_RANGE:
        menu2.append((mgrp, 1, std, "Change range", f"Choose a new range for {ch}."))
        steps.append((std, 2, ch, "*", ch + "Type", None))
        stds.append((std, f"Change range {ch}", []))
    for mgrp, std, desc in ADD_IN:
        menu2.append((mgrp, 1, std, desc, f"Make a pulse input the module's {desc.lower()}."))
        steps += [(std, 2, "D1", "Co", "D1Type", None), (std, 3, "D2", "Co", "D2Type", None)]
        stds.append((std, desc, []))
    for mgrp, std, desc in ((200, "Verify", "Verify settings"), (201, "Modify", "Modify settings")):
        menu2.append((mgrp, 1, std, desc, f"{desc}: every channel in turn."))
        steps += [(std, n, ch, "*", ch + "Type", None) for n, ch in enumerate(CHANNELS, start=2)]
    return menu2, steps, stds


def mux_keys():
    groups = {}
    for suffix, desc, mg, mux, *_ in ranges.ANALOG:
        groups.setdefault(mux, (mg, desc))
    return [(code, groups[code][0], "Mux range of " + groups[code][1]) for code in MUX_CODES]


def diagrams(r):
    seen = {}
    for typ, key, value in r.details:
        if key.endswith("Graphi") and value not in seen:
            seen[value] = (key[:2], f"Wiring of {typ}")
    return [(grp, key, desc) for key, (grp, desc) in sorted(seen.items())]


def sql(model):
    menu2, steps, stds = menus()
    r = ranges.build(model, stds)
    out = sqlout.inserts("ModuleKeys", keys.COLUMNS, module_keys(model))
    out += sqlout.inserts("DelWithKey", ["IfKey", "IfKeyVal", "DelResWithKey", "DelResKeyIfVal"], del_with_key(model))
    out += sqlout.inserts("AddToList", ["KeyName", "KeyValue", "ListEntry", "Odr"], add_to_list(model))
    out += sqlout.inserts("Range", ["Type", "Description", "Ch", "Mg", "Ord", "Acc", "About"], r.rows)
    out += sqlout.inserts("RangeDet", ["Type", "Key", "Value"], r.details)
    out += sqlout.inserts("MuxKeys", ["MuxKey", "Grp", "Description"], mux_keys())
    out += sqlout.inserts("AccLab", ["Ty", "Fu", "La"], acc_lab())
    out += sqlout.inserts("Menu1", ["Mgrp", "Typ", "Description", "Helper"], MENU1)
    out += sqlout.inserts("Menu2", ["Mgrp", "Itm", "Std", "Description", "Helper"], menu2)
    out += sqlout.inserts("StandSteps", ["Std", "Step", "Ch", "Mg", "Key", "Value"], steps)
    return out


def edit_sql(model):
    """Rows only the debug programs' editors read."""
    menu2, steps, stds = menus()
    r = ranges.build(model, stds)
    out = sqlout.inserts("DiagramsEdit", ["Grp", "GraphicKey", "Description"], diagrams(r))
    if model == "merin":
        out += sqlout.inserts("AddToListHeaderEdit", ["KeyName", "Description"],
                              [(n, f"Pick list {n}") for n in plain_lists(model)])
    return out


def data_sql(model):
    headers, points = looks.rows()
    out = sqlout.inserts("LastNo", ["type", "LastNo"], [("Module", 0), ("Read", 0), ("Look", len(headers))])
    out += sqlout.inserts("LookHeader", ["Look", "Cde", "Description", "System", "InMin", "InMax"], headers)
    out += sqlout.inserts("Look", ["Look", "E", "In", "Out", "Mark"], points)
    # the points a first new table starts from; the editor keeps what the user types last
    out += sqlout.inserts("tmpImput", ["Input", "Output"], [(0.0, 0.0), (100.0, 100.0)])
    return out
