"""Message texts (table About), fetched by key."""
import sqlout

MESSAGES = {}


def sql(model):
    return sqlout.inserts("About", ["Resorse", "About"], sorted(MESSAGES.items()))
