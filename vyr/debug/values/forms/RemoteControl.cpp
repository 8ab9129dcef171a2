/*
 * Supplies the window name, the title and the eight captions from which FlagsForm builds its check
 * boxes, in bit order.
 */
#include "vyr/debug/values/forms/RemoteControl.h"

namespace vyr::debug::values {

RemoteControl::RemoteControl(ValueEditorEnv& env)
    : FlagsForm(env, "RemoteControl", "Remotely Control Outputs",
                {"Relay 1 ON", "Relay 2 ON", "Bit 2 set", "Bit 3 set", "Enable control of; Relay 1", "Enable control of; Relay 2", "Bit 6 set", "Enable control of; Analog Output"}) {}

}  // namespace vyr::debug::values
