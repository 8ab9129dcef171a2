"""Range types (table Range) and what each sets (table RangeDet), for every channel.

A range type's RangeDet rows are the page the wizard shows for it: each row names a settings key
(its ModuleKeys row says how the page shows it) and the value the type gives it.
"""

# Analog ranges: suffix, description, group (Mg), mux code, order, unit, input span, A1 only, table.
# The read-back changes the unit of the value limits when the add-on's input selection (the unit's
# place in list RanUnt: 1 mV, 2 and 3 V) and the order disagree: orders up to 13 are millivolt
# ranges, from 14 volt ranges. Ranges in V therefore take orders from 14.
ANALOG = [
    ("Dc10V", "+/-10 V dc", "DcV", "27", 14, "Vdc", "-10", "10", False, None),
    ("Dc1V", "+/-1 V dc", "DcV", "1E", 15, "Vdc", "-1", "1", False, None),
    ("Dc100m", "+/-100 mV dc", "DcV", "A7", 1, "mVdc", "-100", "100", False, None),
    ("Dc10mV", "+/-10 mV dc", "DcV", "E7", 2, "mVdc", "-10", "10", False, None),
    ("Dc20mA", "0 to 20 mA dc", "DcI", "33", 1, "mAdc", "0", "20", False, None),
    ("Dc4_20", "4 to 20 mA dc", "DcI", "7C", 2, "mAdc", "4", "20", False, None),
    ("Ac10V", "0 to 10 V ac", "AcV", "3C", 14, "Vac", "0", "10", False, None),
    ("Ac1V", "0 to 1 V ac", "AcV", "BC", 15, "Vac", "0", "1", False, None),
    ("Ac1A", "0 to 1 A ac", "AcI", "FC", 1, "Aac", "0", "1", False, None),
    ("DiDc", "Divider 0-300 V dc", "DiDc", "24", 14, "Vdc", "0", "300", True, None),
    ("DiAc", "Divider 0-300 V ac", "DiAc", "A4", 1, "Vac", "0", "300", True, None),
    ("Re2w1k", "0-1 kOhm 2-wire", "Re2w", "1B", 1, "Ohm", "0", "1000", False, None),
    ("Re2w10", "0-10 kOhm 2-wire", "Re2w", "64", 2, "kOhm", "0", "10", False, None),
    ("Re3w1k", "0-1 kOhm 3-wire", "Re3w", "1B", 1, "Ohm", "0", "1000", True, None),
    ("Re4w1k", "0-1 kOhm 4-wire", "Re4w", "1B", 1, "Ohm", "0", "1000", True, None),
    ("TCK", "Thermocouple type K", "TC", "E4", 1, "Deg C", "0", "1200", False, "TCKF"),
    ("TCJ", "Thermocouple type J", "TC", "E4", 2, "Deg C", "0", "750", False, "TCJF"),
    ("TCT", "Thermocouple type T", "TC", "E4", 3, "Deg C", "0", "400", False, "TCTF"),
    ("Pt2w", "Pt100 2-wire", "Pt2w", "24", 1, "Deg C", "0", "400", False, "Pt100"),
    ("Pt3w", "Pt100 3-wire", "Pt3w", "24", 1, "Deg C", "0", "400", True, "Pt100"),
    ("Pt4w", "Pt100 4-wire", "Pt4w", "27", 1, "Deg C", "0", "400", True, "Pt100"),
    ("Lo50mV", "Low level 0-50 mV", "Lo", "E7", 1, "mVdc", "0", "50", True, None),
]

# Standard equations: kind + name, the stored program (without its closing Exit), what it does.
STANDARD_EQUATIONS = [
    ("Invert", "m0XM4", "M4 = 1 / Ch1"),
    ("Expone", "m0;M4", "M4 = e to the power Ch1"),
    ("Adder", "m0m1+M4", "M4 = Ch1 + Ch2"),
    ("Ave", "m0m1+a/M4", "M4 = (Ch1 + Ch2) / Con_a; set Con_a to 2"),
    ("Subtra", "m0m1-M4", "M4 = Ch1 - Ch2"),
    ("Multip", "m0m1*M4", "M4 = Ch1 x Ch2"),
    ("Devide", "m0m1/M4", "M4 = Ch1 / Ch2"),
    ("MinSel", "m0m1<M4", "M4 = the smaller of Ch1 and Ch2"),
    ("MaxSel", "m0m1>M4", "M4 = the larger of Ch1 and Ch2"),
    ("Dif", "m0m1-M4", "M4 = Ch1 - Ch2"),
]
EQUATION_KINDS = {
    "Dc": ["Invert", "Expone", "Adder", "Ave", "Subtra", "Multip", "Devide", "MinSel", "MaxSel"],
    "Ac": ["Invert", "Expone", "Adder", "Ave", "Subtra", "Multip", "Devide", "MinSel", "MaxSel"],
    "Re": ["Adder", "Ave", "Subtra", "Multip", "Devide", "MinSel", "MaxSel"],
    "Pt": ["Ave", "Dif"],
    "TC": ["Ave", "Dif"],
}


class Ranges:
    def __init__(self, model):
        self.model = model
        self.rows = []     # Type, Description, Ch, Mg, Ord, Acc, About
        self.details = []  # Type, Key, Value

    def add(self, typ, desc, ch, mg, ord_, acc, about, details):
        assert len(typ) <= 8 and len(desc) <= 20, (typ, desc)
        self.rows.append((typ, desc, ch, mg, ord_, acc, about))
        for key, value in details:
            self.details.append((typ, key, value))


# The add-on's divider menu codes the dc class only (menu 1 = 1, menu 2 = 5): it cannot show an ac
# divider, which makes the module a PC special.
NOT_ON_DISPLAY = {"DiAc"}


# The diagram picture of each analog group, by channel (the pictures of Diags); a 4-wire resistance
# is wired as a 4-wire RTD.
ANALOG_PICTURES = {
    "DcV": "HiVolt", "AcV": "HiVolt", "DiDc": "HiVolt", "DiAc": "HiVolt", "DcI": "MilAmp", "AcI": "MilAmp",
    "Re2w": "PotH1", "Re3w": "Pot3Wi", "Re4w": "Pt14Wi", "TC": "Thermo", "Pt2w": "Pt12Wi", "Pt3w": "Pt13Wi",
    "Pt4w": "Pt14Wi", "Lo": "LoVolt",
}
# Millivolt ranges show the low-voltage picture; the add-on's divider programming reads HiVolt.
MILLIVOLT = {"Dc100m", "Dc10mV"}
# CH1 ranges that use CH2's terminals: CH2 cannot take a range of its own.
USES_CH2 = {"Re3w", "Re4w", "Pt3w", "Pt4w", "DiDc", "DiAc", "Lo"}
# The diagram's test of an unconfigured block looks for "Not Set" in the range's name.
NOT_SET = "Not Set"


def not_set(r, ch, name, about):
    r.add(ch + "NotSet", NOT_SET, ch, "NotSet", 0, True, about,
          [(ch + "Type", None), (ch + "Graphi", ch + "Disabl")])


def analog(r, ch, name):
    not_set(r, ch, name, f"{name} is not used: nothing is connected to its terminals and it is no source.")
    if r.model == "taldo":
        r.add(ch + "OvrWrt", "Set by the equation", ch, "OvrWrt", 0, False,
              f"{name} is not measured: the equation writes its value, which outputs and relays can use.",
              [(ch + "Type", None), (ch + "Graphi", ch + "Disabl")])
    for suffix, desc, mg, mux, ord_, unit, lo, hi, a1_only, table in ANALOG:
        if a1_only and ch != "A1":
            continue
        temp = mg in ("TC", "Pt2w", "Pt3w", "Pt4w")
        det = [
            (ch + "Type", None), (ch + "Mg", mg), (ch + "MuxRan", mux),
            (ch + "Graphi", ch + ("LoVolt" if suffix in MILLIVOLT else ANALOG_PICTURES[mg])),
            (ch + "RanUnt", unit), (ch + "ValMin", lo), (ch + "ValMax", hi),
            (ch + "EngUnt", unit), (ch + "EngMin", lo), (ch + "EngMax", hi),
            (ch + "Tsamp", "200mS"), (ch + "HoldTy", "None"), (ch + "TableL", table or "None"),
            (ch + "RanMin", lo), (ch + "RanMax", hi),
        ]
        if not mg.startswith("Ac"):
            det.append((ch + "SamRat", "Mains"))
        if temp:
            det.append((ch + "LookUp", "Deg C"))
        if ch == "A2":
            det.append(("A2CurSOn", "Y" if mg[:2] in ("Re", "Pt") else "N"))
        else:
            det.append(("A2CanUse", "N" if mg in USES_CH2 else "Y"))
        r.add(ch + suffix, desc, ch, mg, ord_, suffix not in NOT_ON_DISPLAY, analog_about(name, desc, mg, lo, hi, unit),
              det)


def analog_about(name, desc, mg, lo, hi, unit):
    """The range's help: what it measures, how to wire it, what the user sets on the page."""
    span = f"{name} measures {lo} to {hi} {unit} ({desc})."
    how = {
        "DcV": " Connect the signal to + and -. Set the engineering unit and the values that the input ends show.",
        "AcV": " Connect the signal to + and -; the module measures its rms value. Fast sampling does not apply.",
        "DcI": " The current flows through the input's shunt between + and -. Set the engineering values for "
               "the two ends, for example 0 to 100 %.",
        "AcI": " The current flows through the input's shunt; the module measures its rms value.",
        "DiDc": " Connect the high voltage to the divider terminals only. CH2 cannot be used with this range.",
        "DiAc": " Connect the high voltage to the divider terminals only. The front-panel display cannot show "
                "this range; CH2 cannot be used with it.",
        "Re2w": " Connect the resistance between + and -; the lead resistance adds to the reading.",
        "Re3w": " The third wire cancels the lead resistance. The range uses CH2's terminals.",
        "Re4w": " Two wires carry the current and two measure the voltage, so the leads do not count. The range "
                "uses CH2's terminals.",
        "TC": " Connect the thermocouple with compensating cable; the module corrects for the cold junction. "
              "Choose the scale in which it shows the temperature.",
        "Pt2w": " Connect the Pt100 with two wires; keep the leads short, their resistance adds to the reading.",
        "Pt3w": " The third wire cancels the lead resistance. The range uses CH2's terminals.",
        "Pt4w": " Four wires make the leads count for nothing. The range uses CH2's terminals.",
        "Lo": " A sensitive input for bridges and shunts. The range uses CH2's terminals.",
    }[mg]
    return span + how


def pulse(r, ch, name):
    not_set(r, ch, name, f"{name} is not used.")
    if r.model == "taldo":
        r.add(ch + "OvrWrt", "Set by the equation", ch, "OvrWrt", 0, False,
              f"{name} is not measured: the equation writes its value, which outputs and relays can use.",
              [(ch + "Type", None), (ch + "Graphi", ch + "Disabl")])
    for ord_, (suffix, desc, hi) in enumerate([("Fr10k", "0 to 10 kHz", "10000"),
                                               ("Fr1k", "0 to 1 kHz", "1000")], start=1):
        det = [(ch + "Type", None), (ch + "Graphi", ch + "ExtSou"), (ch + "Contro", "N"),
               (ch + "RanUnt", "Hz"), (ch + "ValMin", "0"), (ch + "ValMax", hi),
               (ch + "EngUnt", "Hz"), (ch + "EngMin", "0"), (ch + "EngMax", hi),
               (ch + "TrigTy", "Rising edge"), (ch + "HoldTy", "None"), (ch + "TableL", "None")]
        if ch == "D1":
            det.append(("D1Decay", "Decay"))
        r.add(ch + suffix, "Freq " + desc, ch, "Fr", ord_, True,
              f"{name} measures a frequency of {desc} from a sensor with its own supply. Choose the edge "
              "that counts and the engineering values for the ends of the range.", det)
    r.add(ch + "Logic", "Control input", ch, "Co", 1, True,
          f"{name} is a control input for a contact or a switching sensor: it can reset, tare, hold or "
          "enable other channels. Which function it performs is set with the Add in wizard.",
          [(ch + "Type", None), (ch + "Graphi", ch + "Contac"), (ch + "Contro", "Y"),
           (ch + "TrigTy", "Falling edge")])


OUTPUT_TYPES = [  # type, description, order, unit, low, high
    ("O1Curren", "4 to 20 mA output", 1, "mA", "4", "20"),
    ("O1VolTag", "0 to 10 V output", 2, "V", "0", "10"),
    ("O1FreqHi", "Frequency output", 3, "Hz", "0", "10000"),
    ("O1PWModu", "PWM output", 4, "%", "0", "100"),
    ("O1FreqLo", "Low frequency output", 5, "Hz", "0", "100"),
]


OUTPUT_ABOUT = {
    "O1Curren": "The output drives a current loop. Choose its source and the source values that give 4 and "
                "20 mA; limits keep the loop inside its range.",
    "O1VolTag": "The output gives a voltage. Choose its source and the source values that give 0 and 10 V.",
    "O1FreqHi": "The output gives a pulse train whose frequency follows the source, up to 10 kHz, from an "
                "open collector.",
    "O1PWModu": "The output switches on for a part of each period that follows the source. The front-panel "
                "display cannot show this output type.",
    "O1FreqLo": "The output gives a slow pulse train, up to 100 Hz, for counters and totalisers.",
}


def output(r):
    not_set(r, "O1", "The output", "The output is not used.")
    for typ, desc, ord_, unit, lo, hi in OUTPUT_TYPES:
        # Val: the output's own span; Cal: the source values mapped onto its ends
        picture = {"O1Curren": "O1Transm", "O1VolTag": "O1Voltag"}.get(typ, "O1OpenCo")
        det = [("O1Type", None), ("O1Graphi", picture), ("O1Source", "Ch1"), ("O1RanUnt", unit),
               ("O1ValMin", lo), ("O1ValMax", hi), ("O1CalMin", "0"), ("O1CalMax", "100"),
               ("O1LimMin", lo), ("O1LimMax", hi)]
        if typ == "O1PWModu":
            det.append(("O1PwmVal", "1"))
        r.add(typ, desc, "O1", "Out", ord_, typ != "O1PWModu", OUTPUT_ABOUT[typ], det)


def action_default(model, ch, suffix):
    """The page default of a relay's action list: an entry of the list, in both models (the newer
    model keys its list by the relay type, whose entries are actions all the same)."""
    return "Direct" if suffix == "OnOff" else "Direct PWM"


def relay(r, ch, name):
    not_set(r, ch, name, f"{name} is not used.")
    r.add(ch + "Equati", "Set by the equation", ch, "Rly", 0, False,
          f"{name} is switched by the equation's relay instruction.",
          [(ch + "Type", None), (ch + "Graphi", ch + "Eq")])
    limits = [(ch + "DlyMin", "0"), (ch + "DlyMax", "2330")]
    r.add(ch + "OnOff", "On/off with trips", ch, "Rly", 2, True,
          f"{name} switches when its source crosses the trip levels. Choose the action, the trips and the "
          "on and off delays; an enable input can hold the relay off.",
          [(ch + "Type", None), (ch + "Graphi", ch + "Direct"), (ch + "Source", "Ch1"),
           (ch + "Action", action_default(r.model, ch, "OnOff")), (ch + "PowEna", "N"), (ch + "TriLow", "2"),
           (ch + "TriUpp", "8"), (ch + "OndVal", "0"), (ch + "OffVal", "0"), (ch + "PowVal", "0")] + limits)
    pwm_types = [("PWM", "Pulse width")] + ([("PWS", "Pulse width (slow)")] if r.model == "taldo" else [])
    for suffix, desc in pwm_types:
        r.add(ch + suffix, desc, ch, "Rly", 3, False,
              f"{name} is switched on for a part of each period that follows its source: set the period, "
              "the source values for 0 and 100 % and the shortest and longest on-time." +
              (" The slow type counts the period in seconds, for heaters." if suffix == "PWS" else ""),
              [(ch + "Type", None), (ch + "Graphi", ch + "DirPwm"), (ch + "Source", "Ch1"),
               (ch + "Action", action_default(r.model, ch, suffix)), (ch + "PwmVal", "10"), (ch + "CalMin", "0"),
               (ch + "CalMax", "100"), (ch + "ValMin", "0"), (ch + "ValMax", "100"),
               (ch + "LimMin", "0"), (ch + "LimMax", "100"),
               (ch + "PwmMin", "0.01"), (ch + "PwmMax", "300")])


def system(r):
    r.add("VyrIdent", "Module", "Co", "Co", 1, True,
          "System settings: what the front-panel display shows, the auxiliary supply for sensors, the "
          "trigger level of the pulse inputs and the mains frequency.",
          [("CoType", None), ("VyGraphi", "CoVyrIde"), ("AxSource", "Ch1"), ("CoEncode", "Enabled"),
           ("AxUpdate", "On measurement"), ("MainsFre", "50Hz"), ("AuxVset", "8"), ("DTrigLev", "2.4"),
           ("CoAuxMin", "0"), ("CoAuxMax", "24"), ("CoTrgMin", "0"), ("CoTrgMax", "22.95")])
    r.add("FiNotSet", "No field bus", "Fi", "Fi", 0, True, "The field bus is not used.",
          [("FiType", None), ("FiGraphi", "FiBus")])
    common = [("FiBau", "9600"), ("FiStop", "1"), ("FiPari", "None"), ("FiAddVal", "1"),
              ("FiAddMin", "1"), ("FiAddMax", "247"), ("FiTouMin", "0"), ("FiTouMax", "1000")]
    r.add("FiMrtu", "Bus protocol 1", "Fi", "Fi", 1, True, "Field bus, protocol 1 (binary frames): the module answers a master's requests at its bus address.",
          [("FiType", None), ("FiGraphi", "FiBus"), ("FiRepVal", "0"), ("FiRepMin", "0"), ("FiRepMax", "255"),
           ("FiTouVal", "1")] + common)
    r.add("FiMasc", "Bus protocol 2", "Fi", "Fi", 2, True, "Field bus, protocol 2 (text frames): the module answers a master's requests at its bus address.",
          [("FiType", None), ("FiGraphi", "FiBus"), ("FiTouVal", "1")] + common)
    r.add("FiMtal", "Bus protocol 3", "Fi", "Fi", 3, True, "Field bus, protocol 3: the module sends the chosen values by itself at the send time.",
          [("FiType", None), ("FiGraphi", "FiBus"), ("FiSend", "Ch1"), ("FiSndVal", "1")] + common)
    r.add("ENotSet", "No equation", "E", "E", 0, True, "The module runs no equation.",
          [("EType", None), ("EGraphi", "CoVyrIde")])
    r.add("EUser", "Equation", "E", "E", 1, True, "The module runs its equation after each measurement or on its timer; the equation writes the memories M4 to M9.",
          [("EType", None), ("EGraphi", "CoVyrIde"), ("EOnMeas", "Y"), ("EtimerE", "N"), ("Eauto", "N"),
           ("Etimer", "1"), ("EtmMin", "0.005"), ("EtmMax", "160"), ("E0TableL", "None")])
    r.add("TrNotSet", "No trim menu", "Tr", "Tr", 0, True, "The add-on display offers no trim menu.",
          [("TrType", None), ("TrGraphi", "CoVyrIde")])
    r.add("TrMenu", "Trim menu", "Tr", "Tr", 1, True, "The QF550 front panel offers the trim menu, in which the operator adjusts the items chosen for it.",
          [("TrType", None), ("TrGraphi", "CoVyrIde")])


def standards(r, std_rows):
    """Range rows for the wizard's standards (their defaults) and the standard equations."""
    for std, desc, defaults in std_rows:
        r.add(std, desc, "St", "Std", 0, False, f"Standard: {desc}.", defaults)
    progs = {name: (prog, about) for name, prog, about in STANDARD_EQUATIONS}
    for kind, names in EQUATION_KINDS.items():
        for name in names:
            prog, about = progs[name]
            r.add(kind + name, (kind + " " + name)[:20], "Eq", "EquStd", 0, False, about,
                  [("EquForm", prog)])


def build(model, std_rows):
    r = Ranges(model)
    analog(r, "A1", "Channel 1")
    analog(r, "A2", "Channel 2")
    pulse(r, "D1", "Pulse input 1")
    pulse(r, "D2", "Pulse input 2")
    output(r)
    relay(r, "R1", "Relay 1")
    relay(r, "R2", "Relay 2")
    system(r)
    standards(r, std_rows)
    # A "r" row's value is the type itself.
    r.details = [(t, k, t if v is None else v) for t, k, v in r.details]
    return r
