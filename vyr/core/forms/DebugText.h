#pragma once
// Logic: vyr/core/link/Trace.h
// The trace window DebugText and the Tools menu items that gate it.
//
// TraceMenu is the trace's side of the main window: it owns the checkable
// items "Debug" and mnuOptionsItem(0) to (4) for the main window's Tools
// menu, stands as the Report's TraceSink for as long as it lives, and opens
// the window when a line arrives for a closed one. The check marks are the
// Report's TraceSwitches; the items show them.
#include <QMdiSubWindow>
#include <QList>
#include <QObject>
#include <QPointer>
#include <array>
#include <string>

#include "vyr/core/Model.h"
#include "vyr/core/link/Report.h"

class QAction;
class QMdiArea;
class QPlainTextEdit;

namespace platform::ui {
class Prompter;
}

namespace vyr {

class TraceMenu;

class DebugText : public QMdiSubWindow, public TraceSink {
  Q_OBJECT
 public:
  // Opened by TraceMenu only.
  DebugText(TraceMenu& menu, platform::ui::Prompter& prompter);

  // Appends one line: the text escaped, then CR LF; a text above 10000
  // characters first loses its first 1999. A line that arrives while one is
  // being added is dropped.
  void AddMessage(const std::string& text) override;
  // The same for a message's text: only its control characters as codes.
  void AddText(const std::string& text) override;
  // The "Debug" check mark and the five items' enabled state.
  void EnableDisableMenu(bool enable);

  // The window's text with its line ends as CR LF.
  std::string Text() const;
  // The size of Text(), without making it.
  size_t TextLength() const;

  QPlainTextEdit* txtMessage = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void AddLine(const std::string& line);

  QPointer<TraceMenu> menu_;
  platform::ui::Prompter& prompter_;
  bool TraceBusy = false;
};

class TraceMenu : public QObject, public TraceSink {
  Q_OBJECT
 public:
  // The window opens inside area; its placement is saved under the model's
  // program title. Becomes the report's trace sink.
  TraceMenu(Report& report, const Model& model, QMdiArea* area, platform::ui::Prompter& prompter,
            QObject* parent = nullptr);
  ~TraceMenu() override;

  // "Debug": shows the trace window, or closes it when checked.
  QAction* mnuOptionsDebug = nullptr;
  // "Report Sent Messages" ... "Un-Solicited VYR Trafic": a click toggles
  // the item's gate; enabled only while the window is open.
  std::array<QAction*, 5> mnuOptionsItem{};
  // "Debug" and the five items, in the Tools menu's order.
  QList<QAction*> Actions() const;

  // The open trace window; null when closed.
  DebugText* Window() const { return window_; }
  // Loads and shows the window (nothing when it is open).
  void ShowTrace();
  // Closes the window when open (the main window's unload calls it).
  void UnloadTrace();

  // TraceSink: opens the window first when it is closed.
  void AddMessage(const std::string& text) override;
  void AddText(const std::string& text) override;
  void SwitchesChanged() override;

 private:
  friend class DebugText;
  void EnableDisableMenu(bool enable);
  void WindowClosing(DebugText* window);
  void DebugClicked();

  Report& report_;
  const Model& model_;
  QMdiArea* area_;
  platform::ui::Prompter& prompter_;
  DebugText* window_ = nullptr;
};

}  // namespace vyr
