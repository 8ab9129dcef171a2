#pragma once
// Every window opens where the user can reach it. The old forms placed
// themselves in twips on a screen of their time; here one rule, applied as
// each window is shown, keeps them in reach on the screen the program has:
//
// - a top-level window or dialog opens with its frame (the title bar and
//   borders a window manager adds) wholly on the available area of the
//   screen that holds the main window (shrunk to it when it is sizable and
//   larger; a fixed one larger than the area keeps its top left corner on
//   it), and never over the main window's title and menu bars where it fits
//   below them; one that nothing placed opens centred over its owner;
// - a child window of the main window's multiple-document area opens inside
//   the area's visible part where it fits; one larger than the part grows
//   the main window by what the part lacks, as far as the screen allows, so
//   it opens whole in sight; else at its top left corner, and the area shows
//   scroll bars for whatever reaches past its edge.
//
// Windows the user moves afterwards stay where the user puts them.
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QMainWindow;
class QMdiArea;
class QWidget;

namespace platform::ui {

// The place a top-level window of frame `frame` takes on `area`, keeping
// clear of `bars` (an empty rectangle: nothing to keep clear of). Whether it
// may shrink: `sizable`.
QRect PlaceInReach(const QRect& frame, const QRect& area, const QRect& bars, bool sizable);
// The place a child window of frame `frame` takes in a visible part `view`.
QRect PlaceChildInView(const QRect& frame, const QRect& view);
// Grows the main window by `lacking` (width and height), bounded by the
// available area of its screen; what it grew by.
QSize GrowMainWindow(QWidget* main, const QSize& lacking);

class WindowReach : public QObject {
  Q_OBJECT
 public:
  // Watches every window the application shows while it lives; `area` is
  // the main window's multiple-document area (its scroll bars are switched
  // on here).
  WindowReach(QMainWindow& main, QMdiArea* area);
  ~WindowReach() override;

  // Applies the rule to a window now (it is applied at every show anyway).
  void Place(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceTopLevel(QWidget* window);
  // Centres a window that nothing placed over its owner's frame.
  static void CentreOver(QWidget* window, const QWidget* owner);
  void PlaceChild(QWidget* subWindow);
  // Whether the window manager has framed the window (a frameless one
  // needs none); the frame it has, or will have.
  bool Framed(const QWidget* window) const;
  QMargins FrameMargins(const QWidget* window) const;

  QPointer<QMainWindow> main_;
  QPointer<QMdiArea> area_;
  std::vector<QPointer<QWidget>> awaitingFrame_;
};

}  // namespace platform::ui
