"""The memory map of each model: memory groups with their items, laid out in address order.

An item is placed at the group's next free address unless it names its own; cells of 2 and 4
bytes start on an even and a 4-byte boundary, texts of 8 characters or more on a 4-byte one, so
that the reads of 4-byte words and 8-character text pieces meet cell starts."""
import sqlout


def data_type_size(dt, model):
    """Sizes for the layout; the rebuild that makes the byte map uses the programs' own."""
    if dt in (1, 2, 12):
        return 2
    if dt in (3, 4, 14):
        return 4
    if dt in (5, 11, 20, 22, 24, 26, 27, 28, 31, 32):
        return 1
    if 51 <= dt <= 58:
        return dt - 50
    if 59 <= dt <= (73 if model == "merin" else 98):
        return 8 * (dt - 57)
    if dt == 99:
        return 328
    return 0


def hex16(value):
    """Upper-case hex of a 16-bit value without leading zeros; negatives as four-digit two's complement."""
    return format(value & 0xFFFF, "X")


def from_hex(text):
    value = int(text, 16)
    if len(text) <= 4 and value >= 0x8000:
        value -= 0x10000
    return value


class Item:
    def __init__(self, key, dt, description, about=None, at=None):
        self.key, self.dt, self.description = key, dt, description
        self.about = about or description
        self.at = at
        self.addhex = None
        self.head = False


class Hole:
    """Room of one item of data type dt that no key names."""
    def __init__(self, dt):
        self.dt = dt


class Group:
    def __init__(self, sthex, enhex, description):
        self.sthex, self.enhex, self.description = sthex, enhex, description


class MemoryMap:
    def __init__(self, model):
        self.model, self.items, self.groups = model, [], []

    def group(self, start, end, description, items):
        """Lays out items from start; the group covers start up to, not including, end."""
        pos = start
        for n, it in enumerate(items):
            if isinstance(it, Hole):
                # memory the module keeps but no item names: the items after it stay where they were
                pos += data_type_size(it.dt, self.model)
                continue
            size = data_type_size(it.dt, self.model)
            if size == 0:
                raise ValueError(f"{it.key}: DT {it.dt} has no size")
            if it.at is not None:
                if it.at < pos:
                    raise ValueError(f"{it.key}: fixed address {it.at:X} lies below the next free {pos:X}")
                pos = it.at
            else:
                align = 4 if size >= 4 else size
                pos = (pos + align - 1) // align * align
            it.addhex = hex16(pos)
            it.head = n == 0
            pos += size
            if pos > end:
                raise ValueError(f"{it.key}: group {description} ({start:X} to {end:X}) is full")
            self.items.append(it)
        self.groups.append(Group(hex16(start), hex16(end), description))


# DataType codes: (code, description, about). Sizes are those of the programs' DataTypeSize.
def data_types(model):
    rows = [
        (1, "Unsigned 16-bit integer (0 to 65535)", "Two bytes, high byte first, read as 0 to 65535."),
        (2, "Signed 16-bit integer", "Two bytes, high byte first, -32768 to 32767."),
        (3, "Signed 32-bit integer", "Four bytes, most significant first."),
        (4, "Single float", "Four bytes of an IEEE single, sign and exponent byte first."),
        (5, "Byte (0 to 255)", "One byte."),
        (11, "Unmapped byte (filler)", "One byte that no memory item covers; edited raw."),
        (12, "Unmapped 2 bytes (filler)", "Two bytes that no memory item covers; edited raw."),
        (14, "Unmapped 4 bytes (filler)", "Four bytes that no memory item covers; edited as raw binary."),
        (20, "Analog input configuration byte", "Analog input flags and the a/d sampling rate."),
        (21, "Analog input configuration (compare only)", "Compared as a byte; no memory item uses this code."),
        (22, "Pulse input function byte", "Pulse or digital input function and flags."),
        (24, "Output configuration", "Output source and output type, two characters."),
        (25, "Output configuration (compare only)", "Compared as a byte; no memory item uses this code."),
        (26, "Remote control byte", "Remote switching of the relays and of the analog output."),
        (27, "Relay configuration", "Relay source and relay operation, two characters."),
        (28, "Digital input threshold byte", "Threshold voltage of a digital input."),
        (30, "Relay configuration (compare only)", "Compared as a byte; no memory item uses this code."),
        (31, "Multiplexer code byte", "Multiplexer code of an analog input, entered in hexadecimal."),
        (32, "Setup flags byte", "System set-up flags."),
    ]
    for dt in range(51, 59):
        rows.append((dt, f"Text of {dt - 50} characters", "Text, filled with blanks to its length."))
    last = 73 if model == "merin" else 98
    for dt in range(59, last + 1):
        n = 8 * (dt - 57)
        rows.append((dt, f"Text of {n} characters", "Text, filled with blanks to its length."))
    rows.append((99, "Text of 328 characters", "Text, filled with blanks to its length."))
    return rows


from memkeys import layout  # noqa: E402  (the groups and items of each model)


def build(model):
    mm = MemoryMap(model)
    layout(mm)
    keys = [it.key for it in mm.items]
    dup = {k for k in keys if keys.count(k) > 1}
    if dup:
        raise ValueError(f"{model}: memory keys used twice: {sorted(dup)}")
    return mm


def sql(model, mm):
    """The items and groups as the editor keeps them; the decimal addresses, the groups' hole lists,
    the byte map and the run tables are made at build time by the programs' rebuild (vyr_rebuildmap)."""
    dt_rows = data_types(model)
    items = [(it.key, it.description, it.addhex, None, it.dt, it.about, it.head) for it in mm.items]
    item_cols = ["MemKey", "Description", "AddHex", "AddDec", "DT", "MemAbout", "Head"]
    if model == "merin":
        # the address step of "Make Multible Entries" is the size of Length: the item's own type
        items = [row + (row[4],) for row in items]
        item_cols.append("Length")
    first = {from_hex(it.addhex): it.key for it in mm.items if it.head}
    grp = [(g.sthex, g.enhex, None, None, first[from_hex(g.sthex)], True, g.description, None)
           for g in sorted(mm.groups, key=lambda g: from_hex(g.sthex))]
    return (sqlout.inserts("DtEdit", ["DT", "DtDescription", "About"], dt_rows)
            + sqlout.inserts("MemGroupEdit",
                             ["StHex", "EnHex", "StDec", "EnDec", "MemKey", "Head", "Description", "MemAbout"], grp)
            + sqlout.inserts("MemMapEdit", item_cols, items))
