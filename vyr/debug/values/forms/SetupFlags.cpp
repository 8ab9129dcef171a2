/*
 * Hands FlagsForm the window name, the title and eight captions in bit order, so the caption at
 * index 5 labels bit 5.
 */
#include "vyr/debug/values/forms/SetupFlags.h"

namespace vyr::debug::values {

SetupFlags::SetupFlags(ValueEditorEnv& env)
    : FlagsForm(env, "SetupFlags", "Setup Flags",
                {"Single analog input", "CH2 current excitation", "Gen. Formula on measurement", "Update Access MOD on measurement.", "Frequency predition.", "Periodic general formula evaluation.", "Disable A to D converter", "Disable rotary encoder"}) {}

}  // namespace vyr::debug::values
