#pragma once
// What the two live trim windows share: a tool window over the main window,
// Tag "TrimMode", unloaded when closed; activation and deactivation handed
// to the logic; the close box ignored while the logic waits on the link;
// the cursor put into the box where a send stopped.
#include <QWidget>

namespace vyr::taldo {

class TrimWindow : public QWidget {
 public:
  TrimWindow(QWidget* owner, const char* name, const char* caption);

 protected:
  virtual void Activated() = 0;
  virtual void Deactivated() = 0;
  virtual bool Busy() const = 0;
  // The window active again (a message box may have taken it) and the cursor in box.
  void PutCursorIn(QWidget* box);

  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
};

}  // namespace vyr::taldo
