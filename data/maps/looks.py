"""System lookup tables (LookHeader with System True, 101 points each in Look).

Thermocouples: the forward table turns the input in mV into degrees C (its code ends in "F"),
the reverse table (the same code ending in "R") turns the cold-junction temperature into mV;
the channel formula adds the two. Pt100: ohms into degrees C. Values from the ITS-90 reference
polynomials and the IEC 60751 Callendar-Van Dusen equation.
"""
import math

TC_K = [-0.176004136860e-01, 0.389212049750e-01, 0.185587700320e-04, -0.994575928740e-07,
        0.318409457190e-09, -0.560728448890e-12, 0.560750590590e-15, -0.320207200030e-18,
        0.971511471520e-22, -0.121047212750e-25]
TC_J = [0.0, 0.503811878150e-01, 0.304758369300e-04, -0.856810657200e-07, 0.132281952950e-09,
        -0.170529583370e-12, 0.209480906970e-15, -0.125383953360e-18, 0.156317256970e-22]
TC_T = [0.0, 0.387481063640e-01, 0.332922278800e-04, 0.206182434040e-06, -0.218822568460e-08,
        0.109968809280e-10, -0.308157587720e-13, 0.454791352900e-16, -0.275129016730e-19]
TC_K_NEG = [0.0, 0.394501280250e-01, 0.236223735980e-04, -0.328589067840e-06, -0.499048287770e-08,
            -0.675090591730e-10, -0.574103274280e-12, -0.310888728940e-14, -0.104516093650e-16,
            -0.198892668780e-19, -0.163226974860e-22]
TC_T_NEG = [0.0, 0.387481063640e-01, 0.441944343470e-04, 0.118443231050e-06, 0.200329735540e-07,
            0.901380195590e-09, 0.226511565930e-10, 0.360711542050e-12, 0.384939398830e-14,
            0.282135219250e-16, 0.142515947790e-18, 0.487686622860e-21, 0.795153925470e-24]


def poly(c, t):
    return sum(a * t ** i for i, a in enumerate(c))


def emf(kind, t):
    """Thermocouple voltage in mV at t degrees C (reference junction at 0 C)."""
    if kind == "K":
        if t < 0:
            return poly(TC_K_NEG, t)
        return poly(TC_K, t) + 0.118597600000 * math.exp(-0.118343200000e-03 * (t - 126.9686) ** 2)
    if kind == "J":
        return poly(TC_J, t)
    return poly(TC_T_NEG if t < 0 else TC_T, t)


def pt100(t):
    a, b = 3.9083e-3, -5.775e-7
    return 100.0 * (1 + a * t + b * t * t)


def invert(f, y, lo, hi):
    for _ in range(100):
        mid = (lo + hi) / 2
        if f(mid) < y:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def single(x):
    """Rounded as the database's single-precision column keeps it."""
    return 0.0 if abs(x) < 1e-6 else float(f"{x:.6g}")


TABLES = [  # code, description, input range, output of an input
    ("TCKF", "Thermocouple K, mV to Deg C", (emf("K", 0), emf("K", 1200)),
     lambda v: invert(lambda t: emf("K", t), v, -50, 1300)),
    ("TCKR", "Thermocouple K, Deg C to mV", (-20.0, 80.0), lambda t: emf("K", t)),
    ("TCJF", "Thermocouple J, mV to Deg C", (emf("J", 0), emf("J", 750)),
     lambda v: invert(lambda t: emf("J", t), v, -50, 800)),
    ("TCJR", "Thermocouple J, Deg C to mV", (-20.0, 80.0), lambda t: emf("J", t)),
    ("TCTF", "Thermocouple T, mV to Deg C", (emf("T", 0), emf("T", 400)),
     lambda v: invert(lambda t: emf("T", t), v, -50, 420)),
    ("TCTR", "Thermocouple T, Deg C to mV", (-20.0, 80.0), lambda t: emf("T", t)),
    ("Pt100", "Pt100, Ohm to Deg C", (pt100(0), pt100(400)), lambda r: invert(pt100, r, -50, 450)),
]


def rows():
    """(header rows, point rows); numbers 1 up, as the counter 'Look' starts after them."""
    headers, points = [], []
    for n, (code, desc, (lo, hi), out) in enumerate(TABLES, start=1):
        headers.append((n, code, desc, True, single(lo), single(hi)))
        for e in range(101):
            x = lo + (hi - lo) * e / 100
            points.append((n, e, single(x), single(out(x)), False))
    return headers, points
