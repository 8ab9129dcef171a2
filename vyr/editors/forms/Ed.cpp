/*
 * Builds the input dialog and runs it for three callers, which differ in whether they show
 * one-line boxes or the memo. Each caller makes an Ed, hides the part it doesn't need, sets
 * message, limits and texts, runs it modally and copies the result back after OK. While the user
 * types, a change in a one-line box goes through CheckNumericFields, which updates captions,
 * message and the OK button, and a change in the memo goes through KeepMemoLimit. Row 0 comes from
 * the constructor; further rows must be added in rising order, as each one builds on the row
 * before.
 */
#include "vyr/editors/forms/Ed.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Text.h"
#include "platform/ui/BoundText.h"
#include "vyr/editors/forms/FormBits.h"
#include "platform/ui/Twips.h"
#include "vyr/editors/FieldLayout.h"

namespace vyr::editors {

using platform::ui::FromQt;
using platform::ui::OldFont;
using platform::ui::PlaceTwips;
using platform::ui::ToQt;
using platform::ui::ToQtLines;
using D = FieldDesign;

namespace {

void PlaceBox(QLineEdit* box, double top, double width) { PlaceTwips(box, D::boxLeft, top, width, D::boxHeight); }

}  // namespace

Ed::Ed(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Ed"));
  setWindowTitle(QStringLiteral("Field Input"));
  platform::ui::SetFixedDialogFrame(this, false);
  platform::ui::FixSizeTwips(this, D::formWidth, D::formHeight);

  Message = platform::ui::NewTextBox(this, "Message", true, D::boxLeft, D::messageTop, D::memoWidth, D::messageHeight);
  Message->setFont(OldFont("Arial", 11.25));

  auto* label = new QLabel(this);
  label->setObjectName(Indexed("GenLab", 0));
  label->setFont(OldFont("Arial", 11.25));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PlaceTwips(label, D::boxLeft, D::labelTop, D::memoWidth - 1300, D::labelHeight);
  GenLab.push_back(label);

  auto* box = new QLineEdit(this);
  box->setObjectName(Indexed("GenImp", 0));
  box->setFont(OldFont("Arial", 9.75));
  PlaceBox(box, D::boxTop, 1200);
  // The filter selects the box's text when it gets the focus.
  box->installEventFilter(this);
  connect(box, &QLineEdit::textChanged, this, &Ed::CheckNumericFields);
  GenImp.push_back(box);

  TxtMultiline = platform::ui::NewTextBox(this, "TxtMultiline", false, D::memoLeft, D::memoTop, D::memoWidth,
                                          D::memoHeight);
  TxtMultiline->setFont(OldFont("Arial", 9.75));
  TxtMultiline->installEventFilter(this);
  connect(TxtMultiline, &QPlainTextEdit::textChanged, this, &Ed::KeepMemoLimit);

  OK = new QPushButton(QStringLiteral("OK"), this);
  OK->setObjectName(QStringLiteral("OK"));
  PlaceTwips(OK, D::cancelLeft, D::labelTop - 600, D::cancelWidth, 375);
  // Enter in a one-line box presses OK; the memo has its own handling in eventFilter.
  OK->setDefault(true);
  connect(OK, &QPushButton::clicked, this, &QDialog::accept);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  PlaceTwips(cmdCancel, D::cancelLeft, D::labelTop, D::cancelWidth, 375);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The message box sits left of the buttons.
  PlaceTwips(Message, D::boxLeft, D::messageTop, D::cancelLeft - D::boxLeft - 120, D::messageHeight);
}

void Ed::AddField(int index) {
  // CaptionTops gives one position per row, so the last of index + 1 rows is the new one.
  const double top = CaptionTops(index + 1).back();
  auto* label = new QLabel(this);
  label->setObjectName(Indexed("GenLab", index));
  label->setFont(GenLab[0]->font());
  label->setAlignment(GenLab[0]->alignment());
  PlaceTwips(label, D::boxLeft, top, D::memoWidth - 1300, D::labelHeight);
  label->show();
  // Label and box must end up at the same index, since CheckNumericFields walks GenImp and reads
  // GenLab beside it.
  GenLab.push_back(label);

  auto* box = new QLineEdit(this);
  box->setObjectName(Indexed("GenImp", index));
  box->setFont(GenImp[0]->font());
  PlaceBox(box, top + D::BoxOffset(), 1200);
  box->installEventFilter(this);
  connect(box, &QLineEdit::textChanged, this, &Ed::CheckNumericFields);
  box->show();
  box->raise();
  GenImp.push_back(box);
  // Tab order follows the rows.
  setTabOrder(GenImp[index - 1], box);
}

void Ed::SetKeptMessage(const std::string& text) {
  // The caller's message is kept apart because CheckNumericFields rewrites the Message box at each
  // check and needs the original to start from.
  kept_ = text;
  Message->setPlainText(ToQtLines(text));
}

void Ed::CheckNumericFields() {
  std::vector<std::string> texts, captions;
  std::vector<bool> numeric;
  for (size_t i = 0; i < GenImp.size(); ++i) {
    texts.push_back(FromQt(GenImp[i]->text()));
    captions.push_back(FromQt(GenLab[i]->text()));
    // The tag is set by FldsEdit for fields of length -1; other boxes are passed along but not
    // marked as numeric.
    numeric.push_back(platform::ui::Tag(GenImp[i]) == "-1");
  }
  const NumericState state = CheckFields(texts, numeric, captions, kept_);
  // Captions of ordinary fields keep their colour whatever the check says.
  for (size_t i = 0; i < GenImp.size(); ++i)
    if (numeric[i]) ShowRed(GenLab[i], state.failing[i]);
  Message->setPlainText(ToQtLines(state.message));
  OK->setEnabled(state.okEnabled);
}

void Ed::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The callers hide either the first box or the memo before the dialog runs, so this puts the
  // cursor into the one in use.
  if (GenImp[0]->isVisibleTo(this)) GenImp[0]->setFocus();
  else if (TxtMultiline->isVisibleTo(this)) TxtMultiline->setFocus();
}

void Ed::SetMemo(const QString& text, int16_t limit) {
  // Limit and held length must be set before the text, because setPlainText fires textChanged and
  // so runs KeepMemoLimit. A text of 50 characters with a limit of 30 is held at 50 and stays
  // whole; with the old values it could be cut.
  memoLimit_ = limit;
  memoHeld_ = MemoLength(text);
  TxtMultiline->setPlainText(text);
}

// Qt holds a line break as one character, but it is returned as CR LF, so each one counts once
// more: "ab\ncd" has length 6.
int Ed::MemoLength(const QString& text) { return static_cast<int>(text.size() + text.count(QLatin1Char('\n'))); }

void Ed::KeepMemoLimit() {
  // The memo box keeps to its character limit as the one-line boxes do: what
  // was typed or pasted last, just before the cursor, is what gives way, and
  // the cursor stays where the typing goes on. A line break is CR LF in the
  // text returned, two characters. A text handed in longer than the limit
  // stays whole; it may shrink, never grow.
  if (memoLimit_ <= 0) return;
  const QString text = TxtMultiline->toPlainText();
  auto width = [](QChar c) { return c == QLatin1Char('\n') ? 2 : 1; };
  // The larger of limit and held length applies. With limit 10 and nine letters typed, a line
  // break makes the length 11 and over 1; taking the break back frees two, and nine remain.
  int over = MemoLength(text) - std::max<int>(memoLimit_, memoHeld_);
  if (over > 0) {
    QTextCursor cursor = TxtMultiline->textCursor();
    const int at = cursor.position();
    // Walks back from the cursor until enough is freed or the start of the text is reached; text
    // behind the cursor is never touched.
    int from = at;
    while (over > 0 && from > 0) over -= width(text[--from]);
    cursor.setPosition(from);
    cursor.setPosition(at, QTextCursor::KeepAnchor);
    // Removing text fires textChanged again, so this method is entered a second time before the
    // next line runs.
    cursor.removeSelectedText();
    TxtMultiline->setTextCursor(cursor);
  }
  // The allowance only shrinks: once a text of 50 is cut down to 40, it may not grow past 40
  // again, and below the limit the limit alone counts.
  memoHeld_ = std::min(memoHeld_, MemoLength(TxtMultiline->toPlainText()));
}

bool Ed::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // The filter sees the event before the box does, so the selection is queued to come after the
    // box's own focus handling, which could otherwise undo it.
    if (auto* box = qobject_cast<QLineEdit*>(watched); box && !box->text().isEmpty())
      QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
  }
  if (watched == TxtMultiline && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter presses the default button; Ctrl+Enter starts a new line.
      if (key->modifiers() & Qt::ControlModifier) TxtMultiline->insertPlainText(QStringLiteral("\n"));
      else if (OK->isEnabled()) OK->click();
      // The key is swallowed even when OK is disabled, so a plain Enter never adds a line to the
      // memo.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

namespace {

// Shows the dialog; true when it closed by OK.
bool Run(Ed& dialog) {
  platform::ui::CentreOnOwner(&dialog);
  return dialog.exec() == QDialog::Accepted;
}

void FitHeight(Ed& dialog, int rows) {
  platform::ui::FixSizeTwips(&dialog, D::formWidth, FieldsInnerHeight(rows));
}

}  // namespace

bool FldsEdit(QWidget* owner, const std::string& message, std::vector<std::string>& values,
              const std::vector<std::string>& captions, const std::vector<int16_t>& lengths,
              const std::string& formCaption) {
  platform::ui::ArrowPointer arrow;
  Ed dialog(owner);
  dialog.setWindowTitle(ToQt(formCaption));
  dialog.TxtMultiline->hide();
  dialog.TxtMultiline->setEnabled(false);
  dialog.SetKeptMessage(message);
  // The lengths decide how many fields there are. With three lengths and two values the third box
  // starts empty, and after OK values has three entries.
  const int n = static_cast<int>(lengths.size());
  for (int i = 1; i < n; ++i) dialog.AddField(i);
  const std::vector<double> tops = CaptionTops(n);
  for (int i = 0; i < n; ++i) {
    QLineEdit* box = dialog.GenImp[i];
    // A length of -1 is no length but the sign for a numeric field, which takes kNumericFieldLimit
    // instead and gets the tag that CheckNumericFields looks for.
    const bool numeric = lengths[i] == -1;
    const int16_t limit = numeric ? kNumericFieldLimit : lengths[i];
    if (numeric) platform::ui::SetTag(box, "-1");
    platform::ui::LimitTyping(box, limit);
    PlaceBox(box, tops[i] + D::BoxOffset(), FieldsBoxWidth(limit));
    dialog.GenLab[i]->setText(ToQt(i < static_cast<int>(captions.size()) ? captions[i] : std::string()));
    platform::ui::SetBoundText(box, ToQt(i < static_cast<int>(values.size()) ? values[i] : std::string()));
  }
  // Checks that ran while the rows were being filled saw only part of them; this one sees all
  // captions and texts and sets the state the dialog opens with.
  dialog.CheckNumericFields();
  FitHeight(dialog, n);
  if (!Run(dialog)) return false;
  // Grows the vector when there are more fields than values but never shrinks it, so surplus
  // values stay as they were.
  values.resize(std::max(values.size(), static_cast<size_t>(n)));
  for (int i = 0; i < n; ++i) values[i] = FromQt(dialog.GenImp[i]->text());
  return true;
}

bool FldOne(QWidget* owner, const std::string& message, std::string& text, const std::string& fieldCaption,
            int16_t maxLength, const std::string& formCaption, const std::string& passwordChar) {
  platform::ui::ArrowPointer arrow;
  Ed dialog(owner);
  dialog.setWindowTitle(ToQt(formCaption));
  dialog.TxtMultiline->hide();
  dialog.TxtMultiline->setEnabled(false);
  dialog.SetKeptMessage(message);
  QLineEdit* box = dialog.GenImp[0];
  platform::ui::LimitTyping(box, maxLength);
  platform::ui::SetBoundText(box, ToQt(text));
  // A stored text longer than the field shows whole where the dialog has
  // room for it, and from its start, not scrolled to the cursor at its end.
  const int framed = box->fontMetrics().horizontalAdvance(box->text()) + 2 * box->fontMetrics().averageCharWidth() + 8;
  // The text's width in pixels, with some room for the frame, is turned into twips, the unit the
  // layout works in.
  PlaceBox(box, D::boxTop, OneBoxWidth(maxLength, platform::ui::PixelsToTwipsX(framed, box)));
  box->setCursorPosition(0);
  // Qt masks with its own character; any password character hides the text.
  if (!passwordChar.empty()) box->setEchoMode(QLineEdit::Password);
  dialog.GenLab[0]->setText(ToQt(fieldCaption));
  FitHeight(dialog, 1);
  if (!Run(dialog)) return false;
  text = FromQt(box->text());
  return true;
}

bool FldMemo(QWidget* owner, const std::string& message, std::string& text, int16_t maxLength,
             const std::string& fieldCaption, const std::string& fontName, const std::string& formCaption) {
  platform::ui::ArrowPointer arrow;
  Ed dialog(owner);
  dialog.setWindowTitle(ToQt(formCaption));
  dialog.SetKeptMessage(MemoMessage(message));
  // With the first box hidden, showEvent gives the focus to the memo; the first caption stays and
  // serves as the memo's.
  dialog.GenImp[0]->hide();
  dialog.GenImp[0]->setEnabled(false);
  dialog.SetMemo(ToQtLines(text), maxLength);
  // Starting from the memo's own font keeps the size set in the constructor; only the family
  // changes.
  QFont font = dialog.TxtMultiline->font();
  font.setFamily(platform::ui::FormFace(ToQt(fontName)));
  dialog.TxtMultiline->setFont(font);
  dialog.GenLab[0]->setText(ToQt(fieldCaption));
  const bool accepted = Run(dialog);
  // The owner is brought back to the front after Cancel as well, so this stands before the result
  // is tested.
  if (owner) owner->activateWindow();
  if (!accepted) return false;
  QString typed = dialog.TxtMultiline->toPlainText();
  // Qt returns bare line feeds; the caller gets CR LF, which is what MemoLength counted against
  // the limit.
  typed.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  text = FromQt(typed);
  return true;
}

}  // namespace vyr::editors
