"""Definition rows the store, the programmer and the wizard read."""
import sqlout


def data_sql(model):
    return sqlout.inserts("LastNo", ["type", "LastNo"], [("Module", 0), ("Read", 0), ("Look", 0)])


def sql(model):
    return ""
