"""Memory keys of each model, block by block."""
from memmap import Item as I


def layout(mm):
    m = mm.model
    last_end = 0x295C if m == "merin" else 0x2A08
    mm.group(0x0C00, 0x0D54, "System", [I("SysFirst", 4, "System block start")])
    mm.group(0x2C00, 0x2C40, "Protected identity", [
        I("IdCal", 3, "Factory calibration word"),
        I("SerialNo", 3, "Serial number", at=0x2C30),
    ])
    mm.group(0xFFC0, 0xFFC8, "Software version", [I("SwVer", 58, "Internal software version text")])
