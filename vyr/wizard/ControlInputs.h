#pragma once
// The digital control inputs of a wizard page. Some choices need one of
// the pulse inputs as a control input (hold, tare, reset, enable): the
// allocation finds the input that serves the choice's function, records it
// in the channel's settings and shows it on the page's pictures, or marks
// the list red with the reason when no input serves it. Committing a pulse
// input's control use keeps the function settings (ObjReset, ObjHold,
// ObjTare, ObjEnabl) consistent with it.
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/core/Model.h"
#include "vyr/wizard/WizardRun.h"

namespace vyr::modWizShared {

// True for an input channel's key (first character "A" or "D").
bool IsInputChannel(const std::string& key);

// The control function a list choice needs in the model: "ObjEnabl",
// "ObjReset", "ObjTare", "ObjHold", or "None". The models name their
// latching relay actions differently, so each has its own table.
std::string ControlKeyOf(DeviceModel device, const std::string& choice);

// Committing key (D1Contro or D2Contro) with isY its value is "Y": an Add
// in run gives the input the function being added (its old functions go);
// a New Module run that takes the control use away removes the input's
// functions; every other run changes nothing.
void FreeControlInputs(WizardRun& run, const std::string& key, bool isY);

// The allocation for list index of the page (its title's tag names the
// channel and the field: "HoldTy", "Action" or "PowEna"). showHelp: the
// hint goes to HelperText. While Busy is set a choice that needs no input
// frees nothing. The explanation of a function no input serves is added to
// ControlMessages (the callers empty it first), so the page's two lists
// keep theirs. Database errors reach the caller.
void AllocateControlInput(WizardRun& run, bool showHelp, int index);

}  // namespace vyr::modWizShared
