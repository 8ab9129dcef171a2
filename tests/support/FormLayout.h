#pragma once
// What a window's layout must hold, measured on its widgets: every visible
// control inside the window, no two overlapping (a pixel of touch aside),
// every single-line caption as wide as its text in the control's font, and
// each button's centre taken by the button itself, so a click reaches it.
#include <QString>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace vyr::test {

// Pairs of controls (by object name, either order) that may overlap: the
// form places them so.
using OverlapsAllowed = std::set<std::pair<QString, QString>>;

// The problems of window's direct children, each naming where and what.
std::vector<std::string> FormLayoutProblems(const QWidget& window, const std::string& where,
                                            const OverlapsAllowed& allowed = {});

}  // namespace vyr::test
