#pragma once
// A multi-line text box for one long text, such as a statement, that may be
// a single line of a megabyte without a space. Qt's wrap at word boundaries
// looks for the end of the word on every line it breaks, so one long word
// costs its length squared (over a minute for a megabyte); wrapping anywhere
// costs its length. So the box wraps at words while its text is short and
// anywhere, for good, once it has held a long one. A paste or drop that would
// make the text longer than the box's limit is refused whole, before Qt lays
// anything out, and Refused says so.
#include <QPlainTextEdit>

class QMimeData;

namespace platform::ui {

class LongTextBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  // limit: the characters the text may hold once a paste is in.
  LongTextBox(QWidget* parent, qsizetype limit);
  qsizetype Limit() const { return limit_; }
  // The longest text laid out at word boundaries (its worst word costs
  // some 15 ms).
  static constexpr qsizetype kWordWrapLength = 10'000;

 signals:
  // A paste or drop was refused: the length the text would have had.
  void Refused(qsizetype length);

 protected:
  void insertFromMimeData(const QMimeData* source) override;

 private:
  void FitWrap(qsizetype length);
  qsizetype limit_;
};

// A LongTextBox placed in twips, as NewTextBox places its box.
LongTextBox* NewLongTextBox(QWidget* parent, const char* name, qsizetype limit, double left, double top,
                            double width, double height);

}  // namespace platform::ui
