#pragma once
// The menu walk: every enabled menu item of a running program opened once by
// clicks on its menu bar (Exit aside), each modal window that comes up
// answered (a message by its default button, a dialog by Cancel, anything
// else by its close box), each other window it opens closed again. Every
// window reached is handed to the caller first. Library vyr_test_user.
#include <functional>
#include <string>
#include <vector>

class QMdiSubWindow;
class QWidget;

namespace vyr::test {

struct ModelProgram;

// A window the walk reached: where is "<program> <menu> > <item> > <class
// "caption">", ours whether it is one of the program's forms (not Qt's).
using WindowReached = std::function<void(QWidget& window, const std::string& where, bool ours)>;

// What one item led to: the windows (class "caption"), "check mark",
// "document <file name>".
struct ItemWalked {
  std::string menu, item, where;
  std::vector<std::string> led;
};

// Closes a child window the walk opened (after it was reached); the walk
// closes what is left open after it.
using ChildCloser = std::function<void(QMdiSubWindow& child, const std::string& where)>;

// `program` names the program in each where; closeChild, when given, closes
// each child window first (as a user does: its close box, Ctrl+F4).
std::vector<ItemWalked> WalkMenus(ModelProgram& p, const std::string& program, const WindowReached& reached,
                                  const ChildCloser& closeChild = {});

// class "caption" of a window.
std::string Named(const QWidget* w);

}  // namespace vyr::test
