#pragma once
// What a window's layout must hold, measured on its widgets: every visible
// control inside the window, no two overlapping (a pixel of touch aside),
// every single-line caption as wide as its text in the control's font, each
// button's centre taken by the button itself, so a click reaches it, lists
// that show rows and entries that can be read; and where the window lies.
#include <QRect>
#include <QString>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QMainWindow;
class QWidget;

namespace vyr::test {

// Pairs of controls (by object name, either order) that may overlap: the
// form places them so.
using OverlapsAllowed = std::set<std::pair<QString, QString>>;

// The problems of window's direct children, each naming where and what;
// and, through all its descendants, captions that are cut, lists less than
// two rows high and list entries wider than their list that cannot be read
// whole (neither a tool tip with the whole text nor a horizontal scroll bar).
std::vector<std::string> FormLayoutProblems(const QWidget& window, const std::string& where,
                                            const OverlapsAllowed& allowed = {});

// Where a window the program opened lies: a top-level window wholly on the
// available area of the main window's screen, frame included, and over none
// of its title and menu bars (the main window itself aside); a child window of the main window's
// multiple-document area with its top left corner in sight and every part
// of it in reach of the area's scroll bars.
// frameOf gives a top-level window's frame (its frameGeometry() when empty).
using FrameOf = std::function<QRect(const QWidget&)>;
std::vector<std::string> WindowReachProblems(const QWidget& window, const QMainWindow& main,
                                             const std::string& where, const FrameOf& frameOf = {});

// Every visible widget of the window whose text is in a face the face map
// (platform::ui::MappedFaces) does not hand out, or not installed here.
std::vector<std::string> FaceProblems(const QWidget& window, const std::string& where);

}  // namespace vyr::test
