"""Memory keys of each model, block by block.

Every key that the block programmers and readers, the trim windows and the readings log name is
placed here. Keys that read-back takes from the image lie inside the device read blocks; the
factory constants (serial number, calibration of the inputs, the output and the auxiliary supply)
lie in the protected area above the to-go range, which programming never downloads and reading
takes from the module on demand; the 101 points of the four lookup-table slots lie in the to-go
range outside the read blocks (they do not fit in them) and are read from the module point by
point when a table is read back.
"""
from memmap import Item as I
from memmap import Hole

# Mux range codes of the analog ranges (see defs.ANALOG_RANGES); the calibration factor of a
# code at rate code r is the key code + "S" + r, its resistance constant code + "res".
MUX_CODES = ["1B", "1E", "24", "27", "33", "3C", "64", "7C", "A4", "A7", "BC", "E4", "E7", "FC"]
# Resistance ranges read code + "res", and on three- or four-wire A1 also code+3 and code+24.
RES_BASES = ["1B", "24", "27", "64"]


def res_codes():
    out = set()
    for b in RES_BASES:
        v = int(b, 16)
        out.update({b, format(v + 3, "X"), format(v + 24, "X")})
    return sorted(out, key=lambda c: int(c, 16))


def text_dt(chars):
    """The text DataType of exactly chars characters (8 to 328, a multiple of 8 from 16)."""
    if chars <= 8:
        return 50 + chars
    return chars // 8 + 57


EQUFORM_CHARS = {"taldo": 256, "merin": 128}
CHANNELS_A = ("A1", "A2")
CHANNELS_D = ("D1", "D2")
UNIT_PREFIXES = ("A1", "A2", "D1", "D2", "E4", "E5", "E6", "E7", "E8", "E9")
TYPE_CHANNELS = ("A1", "A2", "D1", "D2", "O1", "R1", "R2", "Co")
CONSTANTS = "ABCDEFGHIJ"  # Con_a to Con_j: ten constants in both models


def analog(ch):
    return [
        I(ch + "Config", 20, f"{ch} configuration byte (rate code, ac flag)"),
        I(ch + "SampAv", 1, f"{ch} samples averaged in the sampling time"),
        I(ch + "MulFac", 2, f"{ch} second calibration factor"),
        I(ch + "LookUp", 2, f"{ch} linearisation (unit) choice"),
        I(ch + "TableL", 2, f"{ch} lookup-table slot, 0 for none"),
        I(ch + "HoldTy", 2, f"{ch} hold type"),
        I(ch + "RanUnt", 2, f"{ch} range unit, place in list RanUnt"),
        I(ch + "ImpSel", 2, f"{ch} add-on input selection"),
        I(ch + "CalFac", 4, f"{ch} calibration factor"),
        I(ch + "InReKt", 4, f"{ch} resistance constant"),
        I(ch + "ScaFac", 4, f"{ch} scale factor"),
        I(ch + "OffFac", 4, f"{ch} offset"),
        I(ch + "ValMin", 4, f"{ch} value at the low end of the span"),
        I(ch + "ValMax", 4, f"{ch} value at the high end of the span"),
        I(ch + "Formul", text_dt(24), f"{ch} channel formula with hold token"),
    ]


def pulse(ch):
    return [
        I(ch + "Config", 22, f"{ch} pulse input function byte"),
        I(ch + "TableL", 2, f"{ch} lookup-table slot, 0 for none"),
        I(ch + "CalFac", 2, f"{ch} calibration factor (1)"),
        I(ch + "MulFac", 2, f"{ch} second calibration factor (1)"),
        I(ch + "RanUnt", 2, f"{ch} unit, place in list RanUnt"),
        I(ch + "HoldTy", 2, f"{ch} hold type"),
        I(ch + "Signal", 2, f"{ch} range order for the add-on display"),
        I(ch + "TrigTy", 2, f"{ch} trigger type for the add-on display"),
        I(ch + "ScaFac", 4, f"{ch} scale factor"),
        I(ch + "OffFac", 4, f"{ch} offset"),
        I(ch + "Formul", text_dt(24), f"{ch} channel formula with hold token"),
    ]


def relay(r):
    return [
        I(r + "Config", 27, f"{r} configuration: source and operation"),
        I(r + "PowEna", 2, f"{r} power-on delay enable (2 on, 1 off)"),
        I(r + "PowDel", 3, f"{r} power-on delay or pulse-width period, counts"),
        I(r + "TriUpp", 4, f"{r} upper trip level or gain"),
        I(r + "HiTriF", 4, f"{r} upper trip level / 1000"),
        I(r + "LoTriF", 4, f"{r} lower trip factor"),
        I(r + "TriLow", 4, f"{r} lower trip level or offset"),
        I(r + "OndVal", 3, f"{r} on delay or largest on-time, counts"),
        I(r + "OffVal", 3, f"{r} off delay or smallest on-time, counts"),
    ]


def layout(mm):
    m = mm.model
    # Block 1: system, analog and pulse inputs, control-input numbers.
    system = [
        I("SetupFlag", 32, "Setup flags"),
        I("CfgMaj", 5, "Version of the program that wrote the image: first number"),
        I("CfgMin", 5, "Version of the program that wrote the image: second number"),
        I("AxSource", 5, "Add-on display source (source number)"),
        I("AuxK1", 5, "Auxiliary supply control value"),
        I("DTrigK1", 28, "Digital trigger level, 22.95 V in 255 steps"),
        I("A1MuxRan", 31, "A1 multiplexer range code"),
        I("A2MuxRan", 31, "A2 multiplexer range code"),
        I("CaInTmpOf", 4, "Copy of the input temperature offset"),
        I("CaInTmpCa", 4, "Copy of the input temperature calibration"),
    ] + [I(f"Tr{n}", 1, f"Trim menu item mask, group {n}") for n in range(7)]
    block1 = (system + analog("A1")
              + [I(k, 5, f"Input number of the {k[3:]} function (0 none, 1 D1, 2 D2)")
                 for k in ("ObjReset", "ObjHold", "ObjTare", "ObjEnabl")]
              + [I("ADCtrl", 5, "A-D converter control (written 41 to switch it off)", at=0x0C85)]
              + analog("A2") + pulse("D1") + pulse("D2"))
    mm.group(0x0C00, 0x0D54, "System and inputs", block1)

    # Block 2: field bus and output.
    mm.group(0x1000, 0x1054, "Field bus and output", [
        I("FiProt", 5, "Field-bus protocol (0 none, 1 to 3)"),
        I("FiRepVal", 5, "Field-bus protocol 1 value"),
        I("FiSend", 5, "Field-bus send mask (Ch1 Ch2 P1 P2 M4 to M7)"),
        I("FiAddVal", 5, "Field-bus address"),
        I("FiBau", 5, "Field-bus baud rate, place in list"),
        I("FiStpPar", 5, "Field-bus line format (stop bits, parity)"),
        I("FiTouVal", 2, "Field-bus time-out or send time, ticks of 32.7675 ms"),
        I("O1Config", 24, "Output configuration: source and type"),
        I("O1RanUnt", 2, "Output range unit, place in list RanUnt"),
        I("O1ImpSel", 2, "Output selection for the add-on display"),
        I("O1FreqLo", 2, "Output low-frequency flag for the add-on display"),
        I("O1PwmK1", 3, "Output PWM value x 921.6"),
        I("O1CalFac", 4, "Output calibration factor"),
        I("O1MulFac", 4, "Output second calibration factor"),
        I("O1Scale", 4, "Output scale"),
        I("O1Offset", 4, "Output offset"),
        I("O1ScaleF", 4, "Output scale / 2000"),
        I("O1OffsetF", 4, "Output ScaleF times the calibrated span"),
        I("O1LiMink", 4, "Output lower limit, calibrated"),
        I("O1LiMaxk", 4, "Output upper limit, calibrated"),
    ])

    # Block 3: equation timing and tables.
    mm.group(0x1C70, 0x1C78, "Equation timing", [
        I("Etimer", 2, "Equation timer, 5 ms ticks minus one"),
        I("Eauto", 5, "Equation outputs evaluated automatically (0 or 1)"),
    ] + [I(f"E{i}TableL", 5, f"Equation table {i} slot, 0 for none") for i in range(4)])

    # Block 4: add-on display menus and relays; the access function byte is fixed.
    addon = ([I(f"{n}EngSel", 2, f"Add-on display unit selection {n}") for n in range(1, 6)] + [
        I("MainsFre", 2, "Mains frequency, place in list"),
        I("HoldTy", 2, "Hold type for the add-on display"),
        I("PtLookUp", 2, "Temperature scale for the add-on display"),
        I("TCType", 2, "Thermocouple type (range order)"),
        I("PtType", 2, "Resistance thermometer type (range order)"),
        I("PtConfig", 2, "Resistance wiring (wires minus 1)"),
        I("ReConfig", 2, "Resistor unit choice"),
        I("R1ImpSel", 2, "R1 selection for the add-on display"),
        I("R2ImpSel", 2, "R2 selection for the add-on display"),
        I("R1Action", 2, "R1 action, place in list"),
        I("R2Action", 2, "R2 action, place in list"),
        I("AccV", 2, "Add-on display configuration valid (1)"),
        I("Tsamp", 3, "Sampling time, place in list"),
        I("SamRat", 3, "Sampling rate, place in list minus 1"),
        I("M1Sel", 3, "Add-on menu 1 selection (255: PC special)"),
        I("M2Sel", 3, "Add-on menu 2 selection"),
        I("AccFunc", 5, "Add-on access function number", at=0x2208),
    ] + relay("R1") + relay("R2"))
    mm.group(0x2100, 0x2294, "Add-on display and relays", addon)

    # Block 5: texts (direct keys), equation program, constants, table slot headers.
    texts = [
        I("CoAbout", text_dt(56), "Module description"),
        I("EquForm", text_dt(EQUFORM_CHARS[m]), "Equation program"),
    ] + [I(ch + "Type", 58, f"{ch} range type") for ch in TYPE_CHANNELS] \
      + [I(p + "EngUnt", 58, f"Engineering unit of {p}") for p in UNIT_PREFIXES] \
      + [I("Elab" + c, 58, f"Label of constant Con_{c.lower()}") for c in CONSTANTS] + [Hole(58)] \
      + [I("Econ" + c, 4, f"Value of constant Con_{c.lower()}") for c in CONSTANTS] + [Hole(4)]
    for n in range(1, 5):
        texts += [
            I(f"T{n}About", text_dt(48), f"Lookup table slot {n}: description"),
            I(f"T{n}V1", 4, f"Lookup table slot {n}: input at the first point"),
            I(f"T{n}V2", 4, f"Lookup table slot {n}: input at the last point"),
            I(f"Look{n}K10", 4, f"Lookup table slot {n}: span / (V2 - V1)"),
            I(f"Look{n}K11", 4, f"Lookup table slot {n}: -V1 x 100 / (V2 - V1)"),
        ]
    last_end = 0x2960 if m == "merin" else 0x2A0C
    mm.group(0x2600, last_end, "Texts, equation and table headers", texts)

    # The 101 output points of each table slot: downloaded, not in the read blocks.
    for n in range(1, 5):
        start = 0x1100 + (n - 1) * 0x200
        mm.group(start, start + 404, f"Lookup table slot {n} points",
                 [I(f"Look{n}E{e:03d}", 4, f"Lookup table slot {n}: output at point {e}") for e in range(101)])

    # The script window stops its downloads at 2BF0 below the protected area: a byte must be there.
    mm.group(0x2BF0, 0x2C00, "Spare below the protected area",
             [I("Spare", 14, "Spare device memory, edited raw")])

    # Protected area: identity and factory constants, read from the module, never downloaded.
    factory = [
        I("CoInTmpOf", 4, "Input temperature offset (factory)"),
        I("CoInTmpCa", 4, "Input temperature calibration (factory)"),
        I("AuZero", 4, "Auxiliary supply zero (factory)"),
        I("AuSpan", 4, "Auxiliary supply span (factory)"),
        I("Cs0con", 4, "Current source constant, A1 (factory)"),
        I("Cs1con", 4, "Current source constant, A2 (factory)"),
        I("O1VolK6", 4, "Voltage output constant K6 (factory)"),
        I("O1VolK7", 4, "Voltage output constant K7 (factory)"),
        I("O1CurK6", 4, "Current output constant K6 (factory)"),
        I("O1CurK7", 4, "Current output constant K7 (factory)"),
        I("SerialNo", 3, "Serial number", at=0x2C30),
    ]
    for code in MUX_CODES:
        factory += [I(f"{code}S{r}", 4, f"Calibration factor, mux {code}, rate code {r} (factory)")
                    for r in range(4)]
    factory += [I(f"{code}res", 4, f"Resistance constant, mux {code} (factory)") for code in res_codes()]
    mm.group(0x2C00, 0x3000, "Protected: identity and factory constants", factory)

    # Live values the trim memory window reaches by address, and the version text.
    mm.group(0x0210, 0x0228, "Equation memories M4 to M9 (live)",
             [I(f"EquMem{k}", 4, f"Equation memory M{k}, live value") for k in range(4, 10)])
    mm.group(0xFFC0, 0xFFC8, "Internal software version",
             [I("SwVersion", 58, "Internal software version text")])
