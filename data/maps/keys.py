"""Settings keys (table ModuleKeys): channel, wizard use, page position, limits, Direct flag.

Use codes: page rows "g" picture, "r" range type, "rg" fixed value, "t" field, "e" read-only
field, "ll" pick list (Less = list name), "lk" list that depends on the setting Less (Greater =
that setting's default), "ls" source list, "lt" lookup-table list, "lc" choice with a button;
commit rows "m" (a multiplexer key, written as the range type gives it) and "c" (written as the
range type gives it); "rg" rows hold the range's group, which the range editor writes back; limit rows "i"/"ri" (fixed lower limit,
"ri" is also the allowable minimum) and "a"/"ra" (fixed upper limit). Field limits: Greater is
the lower limit, Less the upper one (a keyword or the key of another row of the same page).
Direct keys are written into the image under the memory key of the same name.
"""


class K:
    def __init__(self, key, ch, use, desc, field=None, length=0, lst=None, less=None, greater=None,
                 valtype="T", direct=False):
        self.row = (key, ch, use, desc, field, length, lst, less, greater, valtype, direct)


COLUMNS = ["Key", "Ch", "Use", "Description", "txtField", "txtLen", "ListOpt", "Less", "Greater",
           "ValType", "Direct"]


def num(key, ch, desc, field, lo, hi, valtype="S"):
    return K(key, ch, "t", desc, field, 12, None, hi, lo, valtype)


def limit(key, ch, desc, lower):
    return K(key, ch, "i" if lower else "a", desc, valtype="S")


def analog(ch, n):
    name = f"CH{n}"
    keys = [
        K(ch + "Type", ch, "r", f"{name} range type", direct=True),
        K(ch + "Mg", ch, "rg", f"{name} measurement group"),
        # a key of MuxKeys, committed as the range gives it; an "rg" row would take the range group
        K(ch + "MuxRan", ch, "m", f"{name} multiplexer range", direct=True),
        K(ch + "Graphi", ch, "g", f"z Graphic {name}"),
        K(ch + "RanUnt", ch, "e", "Range unit", 0, 8),
        # the input span lies within the range's allowable span (in the display unit)
        num(ch + "ValMin", ch, "Input low", 1, "LookMin", ch + "ValMax"),
        num(ch + "ValMax", ch, "Input high", 2, ch + "ValMin", "LookMax"),
        K(ch + "EngUnt", ch, "t", "Engineering unit", 5, 8, direct=True),
        num(ch + "EngMin", ch, "Engineering low", 6, "-S", ch + "EngMax"),
        num(ch + "EngMax", ch, "Engineering high", 7, ch + "EngMin", "+S"),
        # the handlers know list 1 as the display unit and list 5 as the sample rate
        K(ch + "LookUp", ch, "ll", "Temp. scale", lst=1, less="LookUp"),
        K(ch + "HoldTy", ch, "ll", "Hold type", lst=2, less="HoldTy"),
        K(ch + "TableL", ch, "lt", "Table", lst=3),
        K(ch + "Tsamp", ch, "ll", "Sampling time", lst=4, less="Tsamp"),
        K(ch + "SamRat", ch, "ll", "Sample rate", lst=5, less="SamRat"),
        K(ch + "RanMin", ch, "ri", "Allowable minimum", valtype="S"),
        K(ch + "RanMax", ch, "ra", "Allowable maximum", valtype="S"),
        K(ch + "ContIn", ch, "", f"{name} control input"),
    ]
    if ch == "A2":
        keys.append(K("A2CurSOn", ch, "m", "CH2 current excitation"))
    if ch == "A1":
        # "N" while the CH1 range uses CH2's terminals (3- and 4-wire, divider, low level); it
        # belongs to CH1, so it goes when CH1 is no longer used
        keys.append(K("A2CanUse", ch, "c", "CH2 free for its own range"))
    return keys


def pulse(ch, n):
    name = f"P{n}"
    keys = [
        K(ch + "Type", ch, "r", f"{name} range type", direct=True),
        K(ch + "Graphi", ch, "g", f"z Graphic {name}"),
        K(ch + "Contro", ch, "m", f"{name} is a control input"),
        K(ch + "RanUnt", ch, "e", "Range unit", 0, 8),
        num(ch + "ValMin", ch, "Input low", 1, "-S", ch + "ValMax"),
        num(ch + "ValMax", ch, "Input high", 2, ch + "ValMin", "+S"),
        K(ch + "EngUnt", ch, "t", "Engineering unit", 5, 8, direct=True),
        num(ch + "EngMin", ch, "Engineering low", 6, "-S", ch + "EngMax"),
        num(ch + "EngMax", ch, "Engineering high", 7, ch + "EngMin", "+S"),
        K(ch + "TrigTy", ch, "ll", "Trigger", lst=1, less="TrigTy"),
        K(ch + "HoldTy", ch, "ll", "Hold type", lst=2, less="HoldTy"),
        K(ch + "TableL", ch, "lt", "Table", lst=3),
        K(ch + "ContIn", ch, "", f"{name} control input"),
    ]
    if ch == "D1":
        keys.append(K("D1Decay", ch, "ll", "Frequency decay", lst=4, less="Decay"))
    return keys


def output():
    return [
        K("O1Type", "O1", "r", "Output range type", direct=True),
        K("O1Graphi", "O1", "g", "z Graphic Output"),
        K("O1Source", "O1", "ls", "Output Source", lst=3),
        K("O1RanUnt", "O1", "e", "Output unit", 0, 8),
        # fields 5 to 7 show the source's unit and span (the source check puts CalMin, CalMax there)
        num("O1ValMin", "O1", "Output low", 1, "-S", "O1ValMax"),
        num("O1ValMax", "O1", "Output high", 2, "O1ValMin", "+S"),
        num("O1CalMin", "O1", "Source value at output low", 6, "CalWin", "CalWin"),
        num("O1CalMax", "O1", "Source value at output high", 7, "CalWin", "CalWin"),
        num("O1LimMin", "O1", "Lower limit", 8, "-S", "O1LimMax"),
        num("O1LimMax", "O1", "Upper limit", 9, "O1LimMin", "+S"),
        num("O1PwmVal", "O1", "PWM value", 10, "-S", "+S"),
    ]


def relay(r, n):
    name = f"RLY{n}"
    return [
        K(r + "Type", r, "r", f"{name} range type", direct=True),
        K(r + "Graphi", r, "g", f"z Graphic {name}"),
        K(r + "Source", r, "ls", f"{name} Source", lst=3),
        K(r + "Action", r, "lk", "Action", lst=2, less=r + "Type", greater="Direct"),
        # "Y": the relay works only while its enable input is active, after the delay of field 11
        K(r + "PowEna", r, "ll", "Enable input", lst=4, less="YesNo"),
        num(r + "TriLow", r, "Lo Trip", 1, "Source??EngMin", r + "TriUpp"),
        num(r + "TriUpp", r, "Hi Trip", 2, r + "TriLow", "Source??EngMax"),
        num(r + "OndVal", r, "On Delay s", 3, r + "DlyMin", r + "DlyMax"),
        num(r + "OffVal", r, "Off Delay s", 8, r + "DlyMin", r + "DlyMax"),
        num(r + "PowVal", r, "Enable delay s", 11, r + "DlyMin", r + "DlyMax"),
        limit(r + "DlyMin", r, "Shortest delay", True),
        limit(r + "DlyMax", r, "Longest delay", False),
        num(r + "PwmVal", r, "Period s", 1, r + "PwmMin", r + "PwmMax"),
        # fields 5 to 7 show the source's unit and span
        num(r + "CalMin", r, "Source low", 2, "Source??EngMin", r + "CalMax"),
        num(r + "CalMax", r, "Source high", 3, r + "CalMin", "Source??EngMax"),
        num(r + "ValMin", r, "Low duty %", 8, "-S", "+S"),
        num(r + "ValMax", r, "High duty %", 9, "-S", "+S"),
        num(r + "LimMin", r, "Least on-time %", 10, "-S", r + "LimMax"),
        num(r + "LimMax", r, "Most on-time %", 11, r + "LimMin", "+S"),
        limit(r + "PwmMin", r, "Shortest period", True),
        limit(r + "PwmMax", r, "Longest period", False),
        K(r + "ContIn", r, "", f"{name} control input"),
        K(r + "Enable", r, "", f"{name} enable input"),
    ]


def system():
    keys = [
        K("CoType", "Co", "r", "Module type", direct=True),
        K("VyGraphi", "Co", "g", "z Graphic Module"),
        K("AxSource", "Co", "ls", "Display Source", lst=3),
        K("CoEncode", "Co", "ll", "Encoder", lst=1, less="CoEncode"),
        K("AxUpdate", "Co", "ll", "Display update", lst=2, less="AxUpdate"),
        K("MainsFre", "Co", "ll", "Mains frequency", lst=4, less="MainsFre"),
        num("AuxVset", "Co", "Aux. supply V", 1, "CoAuxMin", "CoAuxMax"),
        num("DTrigLev", "Co", "Trigger level V", 2, "CoTrgMin", "CoTrgMax"),
        limit("CoAuxMin", "Co", "Lowest auxiliary supply", True),
        limit("CoAuxMax", "Co", "Highest auxiliary supply", False),
        limit("CoTrgMin", "Co", "Lowest trigger level", True),
        limit("CoTrgMax", "Co", "Highest trigger level", False),
        K("CoAbout", "Co", "", "Module description"),
        K("StanMain", "Co", "", "Standard: menu group"),
        K("StanDeta", "Co", "", "Standard: menu item"),
        K("AddiMain", "Co", "", "Add in: menu group"),
        K("AddiDeta", "Co", "", "Add in: menu item"),
        K("Verify", "Co", "", "Verify the definition when it is opened"),
        K("SetupFlag", "Co", "", "Setup flags"),
    ]
    keys += [K(f"ObjReset", "D", "", "Reset input"), K("ObjHold", "D", "", "Hold input"),
             K("ObjTare", "D", "", "Tare input"), K("ObjEnabl", "D", "", "Enable input")]
    keys += [
        K("FiType", "Fi", "r", "Field bus type"),
        K("FiGraphi", "Fi", "g", "z Graphic Fieldbus"),
        K("FiBau", "Fi", "ll", "Baud rate", lst=1, less="FiBau"),
        K("FiStop", "Fi", "ll", "Stop bits", lst=2, less="FiStop"),
        K("FiPari", "Fi", "ll", "Parity", lst=4, less="FiPari"),
        K("FiSend", "Fi", "lc", "To send", lst=3),
        num("FiAddVal", "Fi", "Bus address", 1, "FiAddMin", "FiAddMax", "I"),
        num("FiRepVal", "Fi", "Protocol value", 2, "FiRepMin", "FiRepMax", "I"),
        num("FiTouVal", "Fi", "Time-out s", 3, "FiTouMin", "FiTouMax"),
        num("FiSndVal", "Fi", "Send time s", 3, "FiTouMin", "FiTouMax"),
        limit("FiAddMin", "Fi", "Lowest bus address", True), limit("FiAddMax", "Fi", "Highest bus address", False),
        limit("FiRepMin", "Fi", "Lowest protocol value", True),
        limit("FiRepMax", "Fi", "Highest protocol value", False),
        limit("FiTouMin", "Fi", "Shortest time", True), limit("FiTouMax", "Fi", "Longest time", False),
    ]
    keys += [
        K("EType", "E", "r", "Equation type"),
        K("EGraphi", "E", "g", "z Graphic Equation"),
        K("EOnMeas", "E", "ll", "Per reading", lst=1, less="YesNo"),
        K("EtimerE", "E", "ll", "On the timer", lst=2, less="YesNo"),
        K("Eauto", "E", "ll", "Auto outputs", lst=4, less="YesNo"),
        num("Etimer", "E", "Timer period s", 1, "EtmMin", "EtmMax"),
        limit("EtmMin", "E", "Shortest timer period", True), limit("EtmMax", "E", "Longest timer period", False),
        K("E0TableL", "E", "lt", "Table", lst=5), K("E1TableL", "E", "", "Table"),
        K("E2TableL", "E", "", "Table"), K("E3TableL", "E", "", "Table"),
        K("EquForm", "E", "", "Equation program", direct=True),
        K("EAbout", "E", "", "Equation description"),
    ]
    keys += [K(f"ELLNo{n:02d}", "E", "", f"Label {n} position") for n in range(16)]
    keys += [K(f"ELVNo{n:02d}", "E", "", f"Label {n} name") for n in range(16)]
    keys += [K(f"Var{n}", "E", "", f"Name of variable V{n:02d}") for n in range(22)]
    for c in "ABCDEFGHIJ":  # ten constants, Con_a to Con_j
        keys += [K("Econ" + c, "E", "", f"Value of Con_{c.lower()}", direct=True),
                 K("Elab" + c, "E", "", f"Label of Con_{c.lower()}", direct=True)]
    for m in range(4, 10):
        # at the fields where an output or relay page shows its source; the channel ends in the
        # memory's digit, which is how the source lists find the memory's slot
        keys += [K(f"E{m}EngUnt", f"E{m}", "", f"Unit of M{m}", 5, 8, direct=True),
                 K(f"E{m}EngMin", f"E{m}", "", f"Minimum of M{m}", 6, 12, valtype="S"),
                 K(f"E{m}EngMax", f"E{m}", "", f"Maximum of M{m}", 7, 12, valtype="S")]
    keys += [K("TrType", "Tr", "r", "Trim menu type"), K("TrGraphi", "Tr", "g", "z Graphic Trim")]
    keys += [K(f"Tr{n}", "Tr", "", f"Trim menu items, group {n}") for n in range(7)]
    return keys


def simulator():
    """What the equation editor keeps of its step simulation: the trial values of the 32 memories and
    the 10 constants, and which of them are integers."""
    keys = []
    for i in range(32):
        keys += [K(f"MemIn{i}", "E", "", f"Trial value {i} of the step simulation"),
                 K(f"Inthk{i}", "E", "", f"Trial value {i} is an integer")]
    for i in range(10):
        keys += [K(f"Con{i}", "E", "", f"Trial value of constant {i}"),
                 K(f"InCon{i}", "E", "", f"Trial constant {i} is an integer")]
    return keys


def all_keys(model):
    keys = analog("A1", 1) + analog("A2", 2) + pulse("D1", 1) + pulse("D2", 2) + output()
    keys += relay("R1", 1) + relay("R2", 2) + system()
    if model == "taldo":  # the older equation editor keeps no step simulation
        keys += simulator()
    rows = [k.row for k in keys]
    names = [r[0].lower() for r in rows]
    dup = {n for n in names if names.count(n) > 1}
    if dup:
        raise ValueError(f"settings keys listed twice: {sorted(dup)}")
    return rows
