"""The byte map, derived from the memory map by the rule of the memory-map editor's rebuild
("Update Dec Address"): every byte of every item, then filler chunks of 4, 2 and 1 bytes
(DT 14, 12, 11) in the unmapped stretches of each memory group, and the run copies."""
import sqlout


def data_type_size(dt, model):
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


def rebuild(mm):
    """mm: memmap.MemoryMap. Returns (look rows, run rows, run look rows, groups with derived fields)."""
    model = mm.model
    look = {}
    for it in mm.items:
        add = from_hex(it.addhex)
        for i in range(data_type_size(it.dt, model)):
            if add + i in look:
                raise ValueError(f"{model}: {it.key} overlaps the cell at {hex16(look[add + i][0])}")
            look[add + i] = (add, it.dt, True, it.head)
    groups = []
    for g in sorted(mm.groups, key=lambda g: from_hex(g.sthex)):
        st, en = from_hex(g.sthex), from_hex(g.enhex)
        if st not in look:
            raise ValueError(f"{model}: group {g.description} starts at {g.sthex}, which is no mapped byte")
        holes, last = [], st
        for a in sorted(k for k in look if st < k):
            if a >= en:
                break
            if a != last + 1:
                holes.append((last + 1, a - last - 1))
            last = a
        holes.append((last + 1, en - last - 1))
        if len(holes) > 50:
            raise ValueError(f"{model}: group {g.description} has more than 50 holes")
        about = g.description + "\r\n" + "".join(f"{hex16(s)} to {hex16(s + n)}, " for s, n in holes)
        groups.append((g, st, en, about))
        for s, n in holes:
            pos, end = s, s + n
            while end - pos > 0:
                left = end - pos
                chunk = 1 if left == 1 else 2 if left < 4 else 4
                for j in range(chunk):
                    look[pos + j] = (pos, 10 + chunk, False, None)
                pos += chunk
    look_rows = [(a,) + look[a] for a in sorted(look)]
    run_rows = [(it.key, float(from_hex(it.addhex)), it.dt) for it in mm.items]
    run_look = [(a, p, dt) for a, p, dt, _m, _h in look_rows]
    return look_rows, run_rows, run_look, groups


def edit_sql(look_rows, run_rows, run_look):
    return (sqlout.inserts("MemMapLookEdit", ["LookAdd", "PartOff", "DT", "Mapped", "Head"], look_rows)
            + run_sql(run_rows, run_look))


def run_sql(run_rows, run_look):
    return (sqlout.inserts("MemMapRun", ["MemKey", "AddDec", "DT"], run_rows)
            + sqlout.inserts("MemMapLookRun", ["LookAdd", "PartOff", "DT"], run_look))
