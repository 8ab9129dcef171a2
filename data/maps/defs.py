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


# Wizard menus. Menu1: group, menu type (0 New Module; 1, 2, 3, 4, 9 Change Range of A1, A2, D1, D2, Fi;
# 99 the Add in groups), description, help. Menu2: group, item, standard, ModType, description, help.
# StandSteps: standard, step (2, 3, ... without a gap), channel, the range group offered (a LIKE
# pattern, "*" every type of the channel), the channel's type key.
CHANNELS = ["A1", "A2", "D1", "D2", "O1", "R1", "R2", "Co", "Fi", "E", "Tr"]
CHANNEL_NAMES = {"A1": "CH1", "A2": "CH2", "D1": "P1", "D2": "P2", "O1": "the output", "R1": "RLY1",
                 "R2": "RLY2", "Co": "the system settings", "Fi": "the field bus", "E": "the equation",
                 "Tr": "the trim menu"}
# What every new module starts from; the standard's own defaults come after these.
STANDARD_DEFAULTS = [("EOnMeas", "Y"), ("MainsFre", "50Hz"), ("CoEncode", "Enabled"),
                     ("AxUpdate", "On measurement"), ("AxSource", "Ch1"), ("O1Source", "Ch1")]


class Std:
    """One New Module item: its standard, the groups its pages offer and the settings it starts with
    (a type preset here is the one its page preselects)."""

    def __init__(self, std, desc, helper, groups=None, defaults=()):
        assert len(std) <= 8 and len(desc) <= 20, (std, desc)
        self.std, self.desc, self.helper = std, desc, helper
        self.groups, self.defaults = dict(groups or {}), list(defaults)


# The source of a trip relay's standard: its trips (2 and 8) lie inside the span of this range.
TRIP_SOURCE = [("A1Type", "A1Dc10V")]


def relay_standards(model):
    """A trip-relay standard for each action of the model's relays."""
    if model == "taldo":
        actions = [("RlyDir", "Direct", "on above the high trip"), ("RlyRev", "Reverse", "off above the high trip"),
                   ("RlyDLon", "Dir.LatOn", "on above the trip until reset"),
                   ("RlyRLof", "Rev.LatOff", "off above the trip until reset"),
                   ("RlyWin", "Window", "on between the trips"), ("RlyRWin", "Rev.Win.", "off between the trips")]
    else:
        actions = [("RlyDir", "Direct", "on above the high trip"), ("RlyRev", "Reverse", "off above the high trip"),
                   ("RlyWin", "Window", "on between the trips"),
                   ("RlyLat", "Latch", "on above the trip until reset"),
                   ("RlyRWin", "Rev.Win.", "off between the trips"),
                   ("RlyRLat", "Rev.Latch", "off above the trip until reset")]
    out = [Std(std, f"Alarm {action}", f"RLY1 switches {what}; RLY2 can be set up the same way.",
               {"R1": "Rly"}, TRIP_SOURCE + [("R1Type", "R1OnOff"), ("R1Action", action)])
           for std, action, what in actions]
    # The module tells a pulse-width relay's action by its duty alone: the reverse one's falls.
    for std, action, what, duty in (("RlyDPwm", "Direct PWM", "longer", ("0", "100")),
                                    ("RlyRPwm", "Reverse PWM", "shorter", ("100", "0"))):
        out.append(Std(std, f"Pulse width {action.split()[0]}",
                       f"RLY1 is on for {what} in each period as its source rises, for heaters and valves.",
                       {"R1": "Rly"}, [("R1Type", "R1PWM"), ("R1Action", action),
                                       ("R1ValMin", duty[0]), ("R1ValMax", duty[1])]))
    return out


def new_module_menu(model):
    """The New Module menu: groups (Mgrp, description, help) and their items."""
    no_ch2 = {"A2": "NotSet"}
    return [
        (1, "Voltage", "Modules that measure a voltage on CH1.", [
            Std("StdDcV", "DC voltage", "A dc voltage from 10 mV to 10 V full scale.", {"A1": "DcV"}),
            Std("StdAcV", "AC voltage", "An ac voltage up to 10 V, measured as its rms value.", {"A1": "AcV"}),
            Std("StdDiv", "High voltage", "A voltage up to 300 V through the divider; CH2 is not used.",
                dict(no_ch2, A1="Di*")),
            Std("StdLoV", "Millivolt bridge", "A bridge or a shunt of up to 50 mV; CH2 is not used.",
                dict(no_ch2, A1="Lo")),
        ]),
        (2, "Current", "Modules that measure a current on CH1.", [
            Std("StdDcI", "DC current", "A loop current of 0 to 20 mA or 4 to 20 mA.", {"A1": "DcI"},
                [("A1Type", "A1Dc4_20")]),
            Std("StdAcI", "AC current", "An ac current up to 1 A, measured as its rms value.", {"A1": "AcI"}),
        ]),
        (3, "Temperature", "Modules that measure a temperature with a thermocouple or an RTD.", [
            Std("StdTC", "Thermocouple", "A type K, J or T thermocouple with cold-junction correction.",
                {"A1": "TC"}, [("A1Type", "A1TCK")]),
            Std("StdTC2", "Two thermocouples", "A thermocouple on each analog input, for a difference or an average.",
                {"A1": "TC", "A2": "TC"}, [("A1Type", "A1TCK"), ("A2Type", "A2TCK")]),
            Std("StdPt2", "RTD 2-wire", "A Pt100 with two wires; the leads add to the reading.", {"A1": "Pt2w"}),
            Std("StdPt3", "RTD 3-wire", "A Pt100 with three wires, which cancel the lead resistance.",
                dict(no_ch2, A1="Pt3w")),
            Std("StdPt4", "RTD 4-wire", "A Pt100 with four wires, for the best accuracy.", dict(no_ch2, A1="Pt4w")),
        ]),
        (4, "Resistance", "Modules that measure a resistance or a potentiometer.", [
            Std("StdRe2", "Resistance 2-wire", "A resistance up to 10 kOhm with two wires.", {"A1": "Re2w"}),
            Std("StdRe3", "Resistance 3-wire", "A resistance or a potentiometer with three wires.",
                dict(no_ch2, A1="Re3w")),
            Std("StdRe4", "Resistance 4-wire", "A low resistance with four wires.", dict(no_ch2, A1="Re4w")),
        ]),
        (5, "Frequency and pulse", "Modules that measure on the pulse inputs.", [
            Std("StdFreq", "Frequency", "A frequency on P1; the analog inputs are not used.",
                {"A1": "NotSet", "A2": "NotSet", "D1": "Fr"}),
            Std("StdFreq2", "Two frequencies", "A frequency on each pulse input, for a ratio or a difference.",
                {"A1": "NotSet", "A2": "NotSet", "D1": "Fr", "D2": "Fr"}),
            Std("StdCtrl", "Input with control", "An analog measurement with P1 as its hold, tare or reset input.",
                {"D1": "Co"}, [("D1Type", "D1Logic")]),
        ]),
        (6, "Transmitter", "Modules that pass a measurement on as an output signal.", [
            Std("StdOutI", "4 to 20 mA output", "CH1 drives a 4 to 20 mA current loop.", {"O1": "Out"},
                [("O1Type", "O1Curren")]),
            Std("StdOutV", "0 to 10 V output", "CH1 drives a 0 to 10 V output.", {"O1": "Out"},
                [("O1Type", "O1VolTag")]),
            Std("StdOutF", "Frequency output", "CH1 drives a pulse train of up to 10 kHz.", {"O1": "Out"},
                [("O1Type", "O1FreqHi")]),
            Std("StdOutL", "Slow pulse output", "CH1 drives a pulse train of up to 100 Hz for a counter.",
                {"O1": "Out"}, [("O1Type", "O1FreqLo")]),
            Std("StdOutP", "PWM output", "CH1 sets the duty cycle of the output.", {"O1": "Out"},
                [("O1Type", "O1PWModu")]),
        ]),
        (7, "Alarm", "Modules that switch a relay on a measurement.", relay_standards(model)),
        (8, "Field bus", "Modules that report their measurements over the field bus.", [
            Std("StdBus1", "Bus protocol 1", "The module answers a master in binary frames.", {"Fi": "Fi"},
                [("FiType", "FiMrtu")]),
            Std("StdBus2", "Bus protocol 2", "The module answers a master in text frames.", {"Fi": "Fi"},
                [("FiType", "FiMasc")]),
            Std("StdBus3", "Bus protocol 3", "The module sends its values by itself.", {"Fi": "Fi"},
                [("FiType", "FiMtal")]),
        ]),
    ]


# Change Range: the range groups each channel offers, as (pattern, description).
def change_range_items(model, ch):
    if ch in ("A1", "A2"):
        items = [("DcV", "DC voltage"), ("AcV", "AC voltage"), ("DcI", "DC current"), ("AcI", "AC current")]
        if ch == "A1":
            items += [("Di*", "High voltage"), ("Lo", "Millivolt bridge")]
        items += [("TC", "Thermocouple"), ("Pt2w", "RTD 2-wire")]
        if ch == "A1":
            items += [("Pt3w", "RTD 3-wire"), ("Pt4w", "RTD 4-wire")]
        items += [("Re2w", "Resistance 2-wire")]
        if ch == "A1":
            items += [("Re3w", "Resistance 3-wire"), ("Re4w", "Resistance 4-wire")]
    elif ch in ("D1", "D2"):
        items = [("Fr", "Frequency"), ("Co", "Control input")]
    else:
        items = [("Fi", "Bus protocols")]
    if model == "taldo" and ch in ("A1", "A2", "D1", "D2"):
        items.append(("OvrWrt", "Set by the equation"))
    return items


CHANGE_RANGE = [(11, 1, "A1", "CH1 range"), (12, 2, "A2", "CH2 range"), (13, 3, "D1", "P1 range"),
                (14, 4, "D2", "P2 range"), (19, 9, "Fi", "Field bus protocol")]
# Add in groups: (group, control key, function, what the input does).
ADD_IN = [(100, "ObjHold", "Hold", "holds the readings of the channels whose hold type is Hold"),
          (101, "ObjReset", "Reset", "resets peak and valley values and latched relays"),
          (105, "ObjTare", "Tare", "takes the present reading as zero on the channels whose hold type is Tare"),
          (106, "ObjEnabl", "Enable", "switches the relays whose enable input is set on and off")]


def change_range_std(ch, pattern):
    return "CR" + ch + {"OvrWrt": "Eq"}.get(pattern, pattern.replace("*", ""))


def menus(model):
    """Menu1, Menu2 and StandSteps rows, and the standards' defaults (Range rows of Ch "St")."""
    menu1, menu2, steps, stds = [], [], [], []

    def walk(std, groups):
        steps.extend((std, n, ch, groups.get(ch, "*"), ch + "Type", None) for n, ch in enumerate(CHANNELS, start=2))

    for mgrp, desc, helper, items in new_module_menu(model):
        menu1.append((mgrp, 0, desc, helper))
        for itm, st in enumerate(items, start=1):
            menu2.append((mgrp, itm, st.std, None, st.desc, st.helper + " The wizard then asks for every channel in turn."))
            walk(st.std, st.groups)
            stds.append((st.std, st.desc, STANDARD_DEFAULTS + st.defaults))
    for mgrp, typ, ch, title in CHANGE_RANGE:
        name = CHANNEL_NAMES[ch]
        menu1.append((mgrp, typ, title, f"Choose the kind of range for {name}; the next page lists its ranges."))
        for itm, (pattern, desc) in enumerate(change_range_items(model, ch), start=1):
            std = change_range_std(ch, pattern)
            menu2.append((mgrp, itm, std, None, desc, f"The ranges of {name} for {desc.lower()}."))
            steps.append((std, 2, ch, pattern, ch + "Type", None))
    for mgrp, key, function, what in ADD_IN:
        menu1.append((mgrp, 99, f"{function} input", f"A control input that {what}."))
        for itm, d in enumerate(("D1", "D2"), start=1):
            std = d + ("Enabl" if function == "Enable" else function)
            pulse = "P1" if d == "D1" else "P2"
            menu2.append((mgrp, itm, std, d, f"{pulse} as {function.lower()} input",
                          f"{pulse} becomes a control input and performs the {function.lower()} function; "
                          f"a measurement on {pulse} is given up."))
            steps.append((std, 2, d, "Co", d + "Type", None))
    for mgrp, std, text in ((200, "Verify", "checks every channel of the module"),
                            (201, "Modify", "shows every channel of the module for changes")):
        menu2.append((mgrp, 1, std, None, std, f"The {std} wizard {text}."))
        walk(std, {})
    return menu1, menu2, steps, stds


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
    menu1, menu2, steps, stds = menus(model)
    r = ranges.build(model, stds)
    out = sqlout.inserts("ModuleKeys", keys.COLUMNS, module_keys(model))
    out += sqlout.inserts("DelWithKey", ["IfKey", "IfKeyVal", "DelResWithKey", "DelResKeyIfVal"], del_with_key(model))
    out += sqlout.inserts("AddToList", ["KeyName", "KeyValue", "ListEntry", "Odr"], add_to_list(model))
    out += sqlout.inserts("Range", ["Type", "Description", "Ch", "Mg", "Ord", "Acc", "About"], r.rows)
    out += sqlout.inserts("RangeDet", ["Type", "Key", "Value"], r.details)
    out += sqlout.inserts("MuxKeys", ["MuxKey", "Grp", "Description"], mux_keys())
    out += sqlout.inserts("AccLab", ["Ty", "Fu", "La"], acc_lab())
    out += sqlout.inserts("Menu1", ["Mgrp", "Typ", "Description", "Helper"], menu1)
    out += sqlout.inserts("Menu2", ["Mgrp", "Itm", "Std", "ModType", "Description", "Helper"], menu2)
    out += sqlout.inserts("StandSteps", ["Std", "Step", "Ch", "Mg", "Key", "Value"], steps)
    return out


def edit_sql(model):
    """Rows only the debug programs' editors read."""
    _menu1, _menu2, _steps, stds = menus(model)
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
