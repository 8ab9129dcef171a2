"""Message texts (table About, key Resorse), fetched by key.

Texts tell the user what happened and what to do. Several are shown right after a text the
program puts in front (a channel name, "The equation is" and a length, a field caption), so they
begin with a blank or read as the end of that sentence.
"""
import sqlout

COMMON = {
    # core and programming
    "About": "Configures, programs and debugs Vyr signal-conditioning modules over the serial link. "
             "Connect the module, choose its port in the port settings, and put it in Configure Mode "
             "before you program it.",
    "ProgRead": "The module does not answer. Check the cable and the port number, switch the module on, "
                "then try again.",
    "ProgConfig": "The module is not in Configure Mode. Put it in Configure Mode, then press Program again.",
    "Reset": "The module stores a new checksum of its settings and restarts; this takes up to two "
             "minutes. Choose Reset now to do it, or Reset later to leave the module as it is.",
    "Import": "The module was imported and stored; its window was not opened because the wizard, the "
              "lookup-table editor, the equation editor or a dialog is open. Close it, then open the module "
              "from New/Open.",
    "VyrOld": " Module software V1.06.02 or later is needed. Update the module's software, then program it "
              "again.",
    "CfgMaj": " This module was programmed by a newer version of this program. Settings it does not know "
              "may be lost; use the newer version to read it back.",
    "NoSource": "No valid source. Choose an input (Ch1, Ch2, P1, P2) or a memory (M4 to M9).",
    "NoCurFlag": "CH2 current excitation is not set. Run the wizard for CH2 again before programming.",
    "FuncNotCh2": "3-wire and 4-wire resistance needs CH1. Use a 2-wire range on CH2.",
    "EquCell": " Nothing was written to the VYR. Shorten the equation in the equation editor, then program "
               "again.",
    "RlyOperation": " This relay operation cannot run on this module. Choose On/off or Pulse width.",
    "Tr": "Tick what the QF550 front panel offers: the trim menu, the config mode and which of the two comes "
          "first, the sections of the menu and the items of each section. Greyed items are not used by this "
          "module's settings.",
    "Edit Message": "Type the new data for this row. Binary data is 2 characters a byte (0 to 9 and : to ?).",
    # lookup tables
    "Look": "A module holds 4 lookup tables. Use fewer tables on the inputs and in the equation.",
    "LookLock": "Type the password that locks and unlocks the table details.",
    "LookAdd": "Type the points of the new table (input and output), at least two, in rising input order. "
               "The table is made of 101 points spread evenly between the first and last input.",
    "LookSelect": "Choose the table to copy, or switch to create mode to type new points.",
    "LookDel": "The table was not deleted: these modules name it. Choose another table in them, then delete "
               "it again.",
    # wizard
    "WizVerifStart": "The wizard checks every channel of this module. Press Next to start; red items must be "
                     "corrected before you can go on.",
    "WizModifStart": "The wizard shows every channel of this module so you can change its settings. Press Next "
                     "to start.",
    "Wizard Finish": "The new module is set up. Press Close, check the diagram, then press Program.",
    "WizAddIn": "The function is added. Press Close, then program the module.",
    "WizModifFinis": "The changes are stored. Press Close, then program the module.",
    "WizardCorrect": "Some settings are still wrong. Run Verify and correct the items shown in red.",
    "WizClickRed": "Items in red need a choice. Click each one and choose a value.",
    "FastSlowRate": "Mains: samples locked to the mains frequency, best rejection of mains noise. Fast: 900 "
                    "samples a second, for quick changes.",
    "AddAlready": "This function already has an input. Choose it again only to move it to another input.",
    "AddChanPar": "Choose the pulse input that performs this function. It must not be used for measuring.",
    "SelRgeList": "No ranges could be listed for this channel. Check the Range table in the range editor.",
    "FiSndTlk": "Tick the values the module sends over the field bus.",
    # equation outputs and evaluation
    "EquUpdate": "When should the module work out its equation?",
    "EquCancel": "Nothing was changed. The equation outputs keep their old units and ranges.",
    "EvalOK": "The ranges of M4 to M9 were worked out from the input ranges. Check them, then press OK.",
    "EvalEdOk": "Check the units and ranges, then press OK.",
    "EvalEdEr": "Correct the values shown in red.",
    "EvalMiMa": ": minimum and maximum must be numbers and must differ.",
    "EvalCon": ": the constant must be a number.",
    "EquEngUnt": ": type the unit of this value, at most 8 characters.",
    # engineering calibration
    "CalEng03": "Range and engineering values as the module is set up now.",
    "CalEng4": "First test input you apply.",
    "CalEng5": "Second test input you apply.",
    "CalEng6": "What the module shows for the first test input.",
    "CalEng7": "What the module shows for the second test input.",
    "CalEng89": "The new range, worked out from the two readings.",
    "CalEngP": "Apply two test inputs far apart, type what the module shows for each, then press OK.",
}

# "Co" + a choice of a hold-type, relay-action or enable list: the wizard's help puts the channel's
# name in front (" Channel 1 ") and, where the choice needs a control input, that input's name or
# " (not defined)." after it.
CONTROL_HELP = {
    "None": "shows its reading as measured; it needs no control input.",
    "Hold": "holds its reading while its hold input is active. Hold input:",
    "Peak": "keeps its highest reading until its reset input is active. Reset input:",
    "Valley": "keeps its lowest reading until its reset input is active. Reset input:",
    "Tare": "takes its present reading as zero when its tare input is active. Tare input:",
    "Y": "works only while its enable input is active, after the delay you set. Enable input:",
    "N": "works without an enable input.",
    "Direct": "switches on above the high trip and off below the low trip; it needs no control input.",
    "Reverse": "switches off above the high trip and on below the low trip; it needs no control input.",
    "Window": "is on while its source is between the two trips; it needs no control input.",
    "Rev.Win.": "is off while its source is between the two trips; it needs no control input.",
    "Direct PWM": "is on for a longer part of each period as its source rises; it needs no control input.",
    "Reverse PWM": "is on for a shorter part of each period as its source rises; it needs no control input.",
}
CONTROL_HELP_TALDO = {
    "Dir.LatOn": "switches on above the high trip and stays on until its reset input is active. Reset input:",
    "Rev.LatOff": "switches off above the high trip and stays off until its reset input is active. Reset input:",
    "Rev.LatOn": "switches on below the low trip and stays on until its reset input is active. Reset input:",
    "Dir.LatOff": "switches off below the low trip and stays off until its reset input is active. Reset input:",
}
CONTROL_HELP_MERIN = {
    "Latch": "switches on above the trip and stays on until its reset input is active. Reset input:",
    "Rev.Latch": "switches off above the trip and stays off until its reset input is active. Reset input:",
}

EQUATION = {
    "EquAbout": "Type here what the equation does.",
    "EquCont": " Run the Add in wizard now to give it an input?",
    "EquNoDin": " The equation uses an input that is not set up. Set up that input with the wizard first.",
    "EquLoop": "The simulation stopped after 199 steps: the equation loops or is too long. Check the branches.",
    "EquLines": "The equation has too many lines (at most 239). Remove some lines.",
    "EquSelect": "Select a line first.",
    "EquLineUsed": " A branch goes to this label. Change that branch first.",
    "EquRange": "Minimum and maximum must be numbers and must differ.",
    "EquTimEr": "The timer period must be a number from 0.005 to 160 seconds.",
    "EquTimFt": "A period below 0.1 s leaves the module little time for measuring. Use a longer period if you can.",
    "EquHelp": "Move the mouse over a key or a line to see what it does.",
    "EquHelp0": "Shows help on the item under the mouse.",
    "EquHelp1": "Shows and edits the description of the equation.",
    "EquEditBox": "Type the value of the selected item.",
    "Equtxt1": "The equation as the module stores it.",
    "Equtxt2": "Results of the last simulation.",
    "EquSimEdit": "Edit: change the equation line by line.",
    "EquSimStep": "Step: run the equation one line at a time with test values.",
    "EquSimBranch": "Choose how the simulation takes the branches that test inputs and relays.",
    "EquStp": "Values of the variables at this step.",
    "EquTimerE": "Work out the equation on the timer.",
    "EquOnMeas": "Work out the equation after every measurement.",
    "Eauto": "Work out the ranges of the outputs automatically from the input ranges.",
    "EquCon": "A constant: type its value and its name.",
    "EquC": "Trigonometry: cos, sin, tan and their inverses, in radians.",
    "EquSend": "Send a value over the field bus.",
    "EquExit": "Exit: the end of one run of the equation.",
    "EquABS": "ABS: the absolute value.",
    "EquLog": "log: logarithm to base 10.",
    "EquLogN": "ln: natural logarithm.",
    "EquSave": "Save: store the top of the stack in a memory.",
    "EquRead": "Read: put a memory or input on the stack.",
    "EquShift": "Shift: shows the second set of keys.",
    "EquBranch": "Branch: go to a label, always or on a condition.",
    "EquR": "If RESET: store the value in a memory while the reset input is active.",
    "Equ*": "Multiply the two top values.",
    "Equ+": "Add the two top values.",
    "Equ-": "Subtract the top value from the one below.",
    "Equ/": "Divide the value below by the top value.",
    "Equ!": "Change the sign of the top value.",
    "Equ;": "e to the power of the top value.",
    "Equ<": "Keep the smaller of the two top values.",
    "Equ>": "Keep the larger of the two top values.",
    "Equ=": "The value below to the power of the top value.",
    "Equ^": "Remove the top value.",
    "EquB": "Square the top value.",
    "EquD": "10 to the power of the top value.",
    "EquG": "Square root of the top value.",
    "EquH": "HOLD: keep the value while the hold input is active.",
    "EquJ": "Add the internal temperature (cold junction).",
    "EquX": "1/x of the top value.",
    "Equ}": "Return from the subroutine.",
    "Equ%": "Switch a relay on or off.",
    "Equ$": "Go to a label.",
    "Equ{": "Call the subroutine at a label.",
    "Equ[": "Go to a label when the top value is below 0.",
    "Equ]": "Go to a label when the top value is above 0.",
    "Equ#": "Go to a label when the top value is 0.",
    "Equ:": "A label: a place the branches can go to.",
    "Equ.": "The end of the equation.",
}

# The readings log (the newer model only).
READINGS = {
    "StoreRead0": "Type a name for this recording session, at most 50 characters, for example the test and "
                  "the place.",
    "StoreRead2": "How often a reading is stored. A short time fills the log quickly; the chart shows every "
                  "stored reading.",
    "StoreRead3": "Choose how the log records: as a continuous loop that overwrites its oldest readings, or "
                  "up to the number of readings you set (10 to 32000), after which it stops by itself.",
}

# Label names of the equation editor's branches (both editors ask them the same way).
LABELS = {
    "EquLab0": "Type a name for the new label, at most 8 characters.",
    "EquLab1": "That name is in use. Type another name.",
    "EquLab2": "Type the new name of the label.",
}

TALDO_EQUATION = {
    "EquLong": " characters long; the module takes at most 256, and Program refuses a longer equation. "
               "Shorten the equation.",
    "EquT": "TARE: take the value as zero while the tare input is active.",
    "EquW2": "Display a value on the add-on display.",
    "EquNV": "Save a constant in the module's permanent memory.",
    "EquConS": "Save the top value as a constant in permanent memory.",
    "EquSavV": "Choose the variable to save to.",
    "EquReaV": "Choose the variable to read.",
    "EquK": "Choose the keys of the add-on display that make up the hot key.",
    "EquExp1": "Copy the equation of this module to the clipboard?",
    "EquExp2": "The equation is on the clipboard.",
    "EquExp3": "Use the equation shown here in the editor?",
    "EquExp4": "Paste the equation from the clipboard and check it?",
    "EquExp5": "Copy an equation to the clipboard to use it in another module, or paste one from there.",
    "EquU2": "ItoF: turn an integer into a float.",
    "EquR2": "Int/: integer divide.",
    "EquQ2": "Int+: integer add.",
    "EquU": "Int-: integer subtract.",
    "EquV": "Int+1: add 1 to the integer.",
    "EquW": "Int-1: subtract 1 from the integer.",
    "EquY": "FtoI: turn a float into an integer.",
    "Equq": "IntX: integer multiply.",
    "EquF": "Hot keys off.",
    "Equ?0": "Go to a label when pulse input P1 is on.",
    "Equ?1": "Go to a label when pulse input P2 is on.",
    "EquE0": "Go to a label when relay 1 is on.",
    "EquE1": "Go to a label when relay 2 is on.",
}
for _n in range(4, 8):
    TALDO_EQUATION[f"EquR{_n}"] = f"While the reset input is active, store the value in M{_n}."
for _n in range(10):
    TALDO_EQUATION[f"Equt{_n}"] = f"Tare source {_n} while the tare input is active."

MERIN_EQUATION = {
    "EquTimEr": "The timer period must be a number from 0.01 to 160 seconds.",
    "EquJ": "-Ambient: add 20 to the top value.",
    "EquLong": " characters long; the module takes at most 128, and Program refuses a longer equation. "
               "Shorten the equation.",
    "Equt": "TARE: take the value as zero while the tare input is active.",
    "Equ?": "Go to a label when a pulse input is on.",
    "EquE": "Go to a label when a relay is on.",
}


def messages(model):
    out = dict(COMMON)
    control = dict(CONTROL_HELP, **(CONTROL_HELP_TALDO if model == "taldo" else CONTROL_HELP_MERIN))
    out.update({"Co" + choice: text for choice, text in control.items()})
    out.update(EQUATION)
    out.update(LABELS)
    if model == "taldo":
        out.update(READINGS)
    out.update(TALDO_EQUATION if model == "taldo" else MERIN_EQUATION)
    folded = [k.lower() for k in out]
    dup = {k for k in folded if folded.count(k) > 1}
    if dup:
        raise ValueError(f"message keys that differ only in case: {sorted(dup)}")
    return out


def sql(model):
    return sqlout.inserts("About", ["Resorse", "About"], sorted(messages(model).items()))
