#pragma once
// An end-user main window's import of handed-over files (labStatus_Change);
// a debug program's window is left as it is.

namespace vyr {
class VyrTerm;
}  // namespace vyr

namespace vyr::enduser {

void AttachHandOver(VyrTerm& main);

}  // namespace vyr::enduser
