/*
 * Shows the equation editor as a dialog of widgets over an EquEditor, which holds the state and
 * makes the decisions. The constructor builds the widgets once from the editor's profile, then
 * Sync fills them. A user action goes through Handle, which runs one editor call and then has Sync
 * write the editor's whole state back to the widgets, so no widget is updated by the action
 * itself. While Sync writes, loading_ is set, and the signals its own writes raise are dropped.
 * Pointing at a control takes the same path: Hover registers a help key that eventFilter looks up
 * when the pointer enters.
 */
#include "vyr/equation/forms/Equation.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <algorithm>

#include "platform/ui/BoundText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ListTabStops.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"

namespace vyr {

namespace {

using modEquShared::EquEditor;
using platform::ui::FromQt;
using platform::ui::PlaceTwips;
using platform::ui::ToQt;
using platform::ui::ToQtLines;

// Passing false takes the colour from the style's standard palette, not from the widget, so a
// control that was red before gets its normal colour back. Both text roles are set because labels
// and push buttons draw their captions with different ones.
void SetRed(QWidget* w, bool red) {
  QPalette p = w->palette();
  // A disabled control keeps the style's grey.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    const QColor colour = red ? QColor(255, 0, 0) : w->style()->standardPalette().color(g, QPalette::WindowText);
    p.setColor(g, QPalette::WindowText, colour);
    p.setColor(g, QPalette::ButtonText, colour);
  }
  w->setPalette(p);
}

// A key's caption in the keypad's small font, smaller still where a long
// caption ("+DegC Internal") would not fit the key on the desktop's fonts.
void FitCaption(QPushButton* key) {
  QFont font = key->font();
  font.setPointSizeF(6.5);
  // Eight pixels of the key are kept free at its sides. The width is the placed one, so the key
  // must have been sized before this is called.
  const int room = key->width() - 8;
  // Each call starts again from 6.5 points, so a key that gets a shorter caption grows back. Steps
  // of 0.25 end at 4.5 after at most eight rounds, and a caption still too wide then stays at that
  // size.
  while (font.pointSizeF() > 4.5 && QFontMetrics(font).horizontalAdvance(key->text()) > room)
    font.setPointSizeF(font.pointSizeF() - 0.25);
  key->setFont(font);
}

// As in SetRed, false restores the style's standard colour, so a highlight leaves nothing behind.
void SetBack(QPushButton* b, bool yellow) {
  QPalette p = b->palette();
  p.setColor(QPalette::Button, yellow ? QColor(Qt::yellow) : b->style()->standardPalette().color(QPalette::Button));
  b->setPalette(p);
}

// A key's picture, and the same in the disabled text's ink: the style's own
// disabled version of a black drawing stays nearly as dark as the enabled one.
QIcon KeyIcon(const std::string& picture, const QWidget* key) {
  // No ink is given here, so the picture uses its default colour: black, or red for the INV
  // drawing.
  QIcon icon(EquationKeyPicture(picture));
  icon.addPixmap(EquationKeyPicture(picture, key->palette().color(QPalette::Disabled, QPalette::ButtonText)),
                 QIcon::Disabled);
  return icon;
}

// The box's text as the old multi-line boxes held it, lines ended by CR LF.
std::string WithCrLf(QString text) {
  // The text comes from the box with bare LF line ends, so each gains one character: "a", LF, "b"
  // goes from 3 to 4, the same length StoredWidth counts.
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return FromQt(text);
}

// A text's length as stored, a line end counting two.
int StoredWidth(const QString& text) { return static_cast<int>(text.size() + text.count(QLatin1Char('\n'))); }

// A box shows what it is given whole; its limit bounds typing only, so an
// item's longer text is not shown cut, nor written back cut.
void SetText(QLineEdit* box, const std::string& text) {
  const QString t = ToQt(text);
  // Sync runs after every keystroke, and rewriting the same text would move the cursor away from
  // where the user is typing, so an unchanged box is left alone.
  if (box->text() != t) platform::ui::SetBoundText(box, t);
}

// Like SetText, this writes only on a difference: setPlainText would also reset the cursor and the
// undo history.
void SetPlain(QPlainTextEdit* box, const std::string& text) {
  const QString t = ToQtLines(text);
  if (box->toPlainText() != t) box->setPlainText(t);
}

// The parent owns the new label, as with the other New helpers, so nothing here is deleted by
// hand. Position and size are in twips relative to that parent.
QLabel* NewLabel(QWidget* parent, const QString& name, const char* caption, double l, double t, double w, double h) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(name);
  PlaceTwips(label, l, t, w, h);
  return label;
}

QGroupBox* NewFrame(QWidget* parent, const QString& name, const char* caption, double l, double t, double w, double h) {
  auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
  frame->setObjectName(name);
  PlaceTwips(frame, l, t, w, h);
  return frame;
}

// T can be any widget constructed from a caption and a parent, such as QPushButton, QCheckBox or
// QRadioButton.
template <typename T>
T* New(QWidget* parent, const QString& name, const char* caption, double l, double t, double w, double h) {
  auto* control = new T(QString::fromLatin1(caption), parent);
  control->setObjectName(name);
  PlaceTwips(control, l, t, w, h);
  return control;
}

// The limit of 8 is only a starting value: SyncItem sets the item boxes' limits again from the
// editor, and the step variable boxes pass a much larger one.
QLineEdit* NewBox(QWidget* parent, const QString& name, double l, double t, double w, double h, int maxLength = 8) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  platform::ui::LimitTyping(box, maxLength);
  PlaceTwips(box, l, t, w, h);
  return box;
}

// Builds the name of an array element, for example Indexed("Label1", 2) gives "Label1(2)".
QString Indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(i); }

// Keypad places: row tops and column lefts in twips.
constexpr double kRowTop[4] = {3120, 3720, 4320, 4920};
// BuildKeypad adds 60 to each left edge. Keys are 1005 wide, so a pitch of 1050 leaves 45 twips
// between neighbours.
constexpr double kColLeft[7] = {0, 1050, 2100, 3150, 4200, 5280, 6360};
// Control index at each row and column; -1 none, -2 the INV box.
constexpr int kKeyAt[4][7] = {{10, 15, 3, 6, 22, 1, 17},
                              {11, 16, 2, 0, 20, 19, 4},
                              {12, 5, 9, 8, 21, 23, -1},
                              {13, 14, 7, 18, 25, 24, -2}};

}  // namespace

// Draws a key's symbol on a transparent 32 by 32 pixmap. An invalid ink means the default colour,
// and a key that no branch knows gives an empty, fully transparent picture.
QPixmap EquationKeyPicture(const std::string& key, const QColor& ink) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ink.isValid() ? ink : QColor(Qt::black), 1.6));
  QFont font = p.font();
  font.setPixelSize(12);
  font.setBold(true);
  p.setFont(font);
  const QRectF box(0, 0, 32, 32);
  // Centres a text in the whole picture. It changes the shared font, so the size stays in force
  // for whatever is drawn next.
  auto text = [&](const QString& t, int size = 12) {
    font.setPixelSize(size);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, t);
  };
  // The base is right-aligned to end at x = 20 and the exponent is left-aligned to start there,
  // higher up, so the two touch whatever the width of the base: "10" grows to the left.
  auto power = [&](const QString& base, const QString& exponent) {
    font.setPixelSize(13);
    p.setFont(font);
    p.drawText(QRectF(2, 10, 18, 18), Qt::AlignRight | Qt::AlignVCenter, base);
    font.setPixelSize(10);
    p.setFont(font);
    p.drawText(QRectF(20, 3, 12, 12), Qt::AlignLeft | Qt::AlignVCenter, exponent);
  };
  if (key == ";") power("e", "x");
  else if (key == "D") power("10", "x");
  else if (key == "=") power("y", "x");
  else if (key == "B") power("x", "2");
  else if (key == "X") {
    // The fraction bar with 1 above and x below. Neither helper has run on this path, so the 12
    // pixel bold font set at the start still applies.
    p.drawLine(QPointF(9, 16), QPointF(23, 16));
    p.drawText(QRectF(0, 2, 32, 14), Qt::AlignCenter, QStringLiteral("1"));
    p.drawText(QRectF(0, 16, 32, 14), Qt::AlignCenter, QStringLiteral("x"));
  } else if (key == "G") {
    // The root sign as one line: a short lead-in, the dip, the rise and the bar, with the x placed
    // under the bar.
    p.drawPolyline(QPolygonF({QPointF(5, 18), QPointF(9, 16), QPointF(13, 26), QPointF(17, 7), QPointF(28, 7)}));
    font.setPixelSize(12);
    p.setFont(font);
    p.drawText(QRectF(16, 9, 14, 18), Qt::AlignCenter, QStringLiteral("x"));
  } else if (key == "!") {
    text(QStringLiteral("+/-"), 13);
  } else if (key == "face*") {
    text(QString(QChar(0x00D7)), 20);
  } else if (key == "face/") {
    text(QString(QChar(0x00F7)), 20);
  } else if (key == "face+") {
    text(QStringLiteral("+"), 20);
  } else if (key == "face-") {
    text(QString(QChar(0x2212)), 20);
  } else if (key == "inv") {
    // The pen is replaced because this picture's default is red, while a given ink, such as the
    // disabled one, still wins. The text below is drawn with the same pen.
    p.setPen(QPen(ink.isValid() ? ink : QColor(Qt::red), 1.6));
    p.drawRoundedRect(QRectF(3, 7, 26, 18), 4, 4);
    text(QStringLiteral("2nd"), 10);
  }
  return pixmap;
}

// Build must come before Sync, which uses the widgets without testing most of them. The size is
// fixed before the window is centred, since centring depends on it.
Equation::Equation(QWidget* owner, EquEditor& editor, std::function<void(QWidget*, QListWidget*)> externalEditor)
    : QDialog(owner), editor_(editor), externalEditor_(std::move(externalEditor)) {
  setObjectName(QStringLiteral("Equation"));
  setWindowTitle(ToQt(editor_.windowCaption));
  platform::ui::SetFixedDialogFrame(this, false);
  platform::ui::FixSizeTwips(this, 11880, 7905);
  Build();
  Sync();
  platform::ui::CentreOnScreen(this);
}

// Creates and connects the widgets. Captions, checks and enabling that depend on the editor are
// left to Sync. Controls the profile does not ask for are not created, and their pointers are
// tested before use where that can happen.
void Equation::Build() {
  // Stack and memory displays.
  Label1[1] = NewLabel(this, Indexed("Label1", 1), "Calculator Stack", 60, 0, 3600, 240);
  txtEquation[1] = platform::ui::NewTextBox(this, "txtEquation(1)", true, 60, 240, 3600, 2760);
  Label1[2] = NewLabel(this, Indexed("Label1", 2), "Memory results", 3720, 0, 3600, 240);
  txtEquation[2] = platform::ui::NewTextBox(this, "txtEquation(2)", true, 3720, 240, 3600, 2760);

  // Mode and help choice: in a frame of their own, or at the top of the
  // simulation options with the help choice below them.
  const modEquShared::EditorProfile& profile = editor_.profile;
  // With a mode frame of its own, the options frame starts at 3060 and its inner frames need no
  // shift. Without one, the mode buttons take the top of the options frame and the inner frames
  // move down by 1020, so Branching starts at 240 + 1020 = 1260.
  const double optionsTop = profile.modeFrame ? 3060 : 0, modeTop = profile.modeFrame ? 0 : 1020;
  Frame1[0] = NewFrame(this, Indexed("Frame1", 0), "Simulation Options", 7440, optionsTop, 1980,
                       profile.modeFrame ? 4080 : 3960);
  // The mode controls go into Frame4 if the profile has it, else into the options frame. Sync has
  // to allow for the second case when it disables that frame.
  QWidget* modeParent = Frame1[0];
  if (profile.modeFrame) modeParent = Frame4 = NewFrame(this, "Frame4", "Select Mode", 7440, 0, 1980, 1380);
  const char* modes[2] = {"Edit", "Step"};
  for (int i = 0; i < 2; ++i) {
    optMode[static_cast<size_t>(i)] = New<QPushButton>(modeParent, Indexed("optMode", i), modes[i], 120 + i * 900,
                                                       profile.modeFrame ? 300 : 240, 840, 420);
    optMode[static_cast<size_t>(i)]->setCheckable(true);
    // Checkable buttons with the same parent then behave like radio buttons: pressing one releases
    // the other, and one stays pressed.
    optMode[static_cast<size_t>(i)]->setAutoExclusive(true);
    // The code connects to clicked and not to toggled, because clicked is not raised by the
    // setChecked calls in Sync.
    connect(optMode[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Handle([this, i] { editor_.SetMode(i == 1); }); });
    Hover(optMode[static_cast<size_t>(i)], [i] { return std::string(i == 0 ? "EquSimEdit" : "EquSimStep"); });
  }
  chkEauto = New<QCheckBox>(modeParent, "chkEauto", "Auto Evaluate", 120, profile.modeFrame ? 840 : 720, 1740, 300);
  connect(chkEauto, &QCheckBox::clicked, this, [this](bool on) {
    Handle([this, on] {
      editor_.chkEauto = on;
      editor_.EquShowResult();
    });
  });
  Hover(chkEauto, [] { return std::string("Eauto"); });

  Frame2 = NewFrame(this, "Frame2", "Helper display option..", 7440, profile.modeFrame ? 1440 : 4020, 2040, 1560);
  // The small font is set on the frame and passes down to the two choices inside it.
  QFont smallFont = Frame2->font();
  smallFont.setPointSizeF(6);
  Frame2->setFont(smallFont);
  const char* helps[2] = {"Messages", "Show/Edit user description"};
  for (int i = 0; i < 2; ++i) {
    auto* o = New<QRadioButton>(Frame2, Indexed("optHelp", i), helps[i], 60, 300 + i * 600, 1960, 540);
    optHelp[static_cast<size_t>(i)] = o;
    connect(o, &QRadioButton::clicked, this, [this, i] { Handle([this, i] { editor_.SetHelpOption(i); }); });
    Hover(o, [this, i] { return editor_.helpOption == 0 ? "EquHelp" + std::to_string(i) : std::string(); });
  }

  // Program list.
  Label1[3] = NewLabel(this, Indexed("Label1", 3), "Program List", 9540, 0, 2280, 240);
  cmdsList = new QListWidget(this);
  cmdsList->setObjectName(QStringLiteral("cmdsList"));
  cmdsList->setToolTip(QStringLiteral("Program List"));
  PlaceTwips(cmdsList, 9540, 240, 2280, 3060);
  platform::ui::SetListTabStops(cmdsList, 150);
  // This signal also comes when the program changes the list, as SyncList does on clearing or
  // selecting. Handle drops those calls because loading_ is set then; without that, filling the
  // list would run ListClick.
  connect(cmdsList, &QListWidget::currentRowChanged, this, [this](int row) {
    Handle([this, row] { editor_.ListClick(row); });
  });

  // Item editor.
  Frame3 = NewFrame(this, "Frame3", "Edit Selected Item", 9540, 3360, 2280, 1740);
  for (int i = 0; i < 2; ++i) {
    labRange[static_cast<size_t>(i)] = NewLabel(Frame3, Indexed("labRange", i), i == 0 ? "Min:" : "Max:", 90, 270 + i * 390, 1000, 300);
    txtRange[static_cast<size_t>(i)] = NewBox(Frame3, Indexed("txtRange", i), 1110, 240 + i * 390, 1080, 330);
    // Signal textEdited reports only the user's typing, not text set by the program, so SyncItem
    // can fill the box without coming back here.
    connect(txtRange[static_cast<size_t>(i)], &QLineEdit::textEdited, this, [this, i](const QString& t) {
      Handle([this, i, t] { editor_.RangeChanged(i, FromQt(t)); });
    });
    // Pointing at a range box runs the range check for its effect and gives no help key. The hover
    // goes through Handle, so what the check changed is shown at once.
    Hover(txtRange[static_cast<size_t>(i)], [this] {
      editor_.RangeCheck(0);
      return std::string();
    });
  }
  labEdit = NewLabel(Frame3, "labEdit", "", 90, 1020, 2100, 270);
  txtEdit = NewBox(Frame3, "txtEdit", 90, 1320, 1770, 330);
  connect(txtEdit, &QLineEdit::textEdited, this, [this](const QString& t) { Handle([this, t] { editor_.EditChanged(FromQt(t)); }); });
  Hover(txtEdit, [this] {
    // The tag is read when the pointer enters, since the same box serves several kinds of item. A
    // tag that is not listed gets the general help.
    const std::string& tag = editor_.item.txtEditTag;
    return std::string(tag == "E" ? "EquEngUnt" : tag == "C" ? "EquCon" : tag == "Mc" ? "EquConS" : "EquEditBox");
  });
  cmdLookUp = New<QPushButton>(Frame3, "cmdLookUp", "&u", 1890, 1320, 330, 330);
  connect(cmdLookUp, &QPushButton::clicked, this, [this] { Handle([this] { editor_.LookUpClick(); }); });

  // Evaluation mode.
  frmEval = NewFrame(this, "frmEval", "Equation evaluate on..", 9540, 5160, 2280, 1200);
  // Index 1 stands above index 0 on the form: 0 is the timer and 1 the measurement, and SetEval
  // receives these indexes.
  chkEval[1] = New<QCheckBox>(frmEval, Indexed("chkEval", 1), "Measurement", 90, 240, 2100, 300);
  chkEval[0] = New<QCheckBox>(frmEval, Indexed("chkEval", 0), "Timer (sec)", 90, 540, 2100, 300);
  for (int i = 0; i < 2; ++i) {
    connect(chkEval[static_cast<size_t>(i)], &QCheckBox::clicked, this, [this, i](bool on) { Handle([this, i, on] { editor_.SetEval(i, on); }); });
    Hover(chkEval[static_cast<size_t>(i)], [this, i] {
      return editor_.helpOption == 0 ? std::string(i == 0 ? "EquTimerE" : "EquOnMeas") : std::string();
    });
  }
  txtEval = NewBox(frmEval, "txtEval", 90, 840, 900, 300);
  connect(txtEval, &QLineEdit::textEdited, this, [this](const QString& t) { Handle([this, t] { editor_.EvalTextChanged(FromQt(t)); }); });
  cmdTimerWarning = New<QPushButton>(frmEval, "cmdTimerWarning", "Warning", 1080, 825, 1110, 330);
  connect(cmdTimerWarning, &QPushButton::clicked, this, [this] { Handle([this] { editor_.TimerWarningClick(); }); });

  // Commands.
  OK = New<QPushButton>(this, "OK", "OK", 9540, 6420, 1110, 390);
  cmdCancel = New<QPushButton>(this, "cmdCancel", "Cancel", 10710, 6420, 1110, 390);
  // Without the External Editor, Delete and the step buttons stand in its place.
  const double deleteTop = profile.externalEditor ? 7320 : 6870;
  // The External Editor button exists only on this path; the code that connects it tests the
  // pointer.
  if (profile.externalEditor) {
    cmdCopyPaste = New<QPushButton>(this, "cmdCopyPaste", "External Editor", 9540, 6870, 2280, 390);
    cmdCopyPaste->setAutoDefault(false);
  }
  // Delete covers the same area as the two step buttons together, so they must not be visible at
  // the same time. Sync shows them by separate flags of the editor.
  cmdDelete = New<QPushButton>(this, "cmdDelete", "Delete from list", 9540, deleteTop, 2280, 390);
  cmdStep[1] = New<QPushButton>(this, Indexed("cmdStep", 1), "<", 9540, deleteTop, 1110, 390);
  cmdStep[0] = New<QPushButton>(this, Indexed("cmdStep", 0), "Step   >", 10710, deleteTop, 1110, 390);
  // Qt makes push buttons in a dialog automatic defaults, so Enter pressed in a text box could
  // trigger one of them. This turns that off for these five.
  for (QPushButton* b : {OK, cmdCancel, cmdDelete, cmdStep[0], cmdStep[1]}) b->setAutoDefault(false);
  connect(OK, &QPushButton::clicked, this, [this] {
    Handle([this] {
      // The window is hidden only when the editor agrees; otherwise it stays open and Sync shows
      // what the editor changed. hide() is used because close() would go through closeEvent and
      // ask the Cancel question as well.
      if (editor_.OkClick()) hide();
    });
  });
  connect(cmdCancel, &QPushButton::clicked, this, [this] {
    Handle([this] {
      if (editor_.CancelClick()) hide();
    });
  });
  if (cmdCopyPaste) {
    connect(cmdCopyPaste, &QPushButton::clicked, this, [this] {
      Handle([this] {
        if (!externalEditor_) return;
        // The external editor works on the list widget itself. The lines are then read back and
        // handed over only if they differ from the editor's, so leaving it without a change does
        // not replace the program.
        externalEditor_(this, cmdsList);
        std::vector<std::string> lines;
        for (int i = 0; i < cmdsList->count(); ++i) lines.push_back(FromQt(cmdsList->item(i)->text()));
        if (lines != editor_.lines) editor_.ReplaceLines(lines);
      });
    });
  }
  connect(cmdDelete, &QPushButton::clicked, this, [this] { Handle([this] { editor_.DeleteClick(); }); });
  for (int i = 0; i < 2; ++i)
    connect(cmdStep[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Handle([this, i] { editor_.StepClick(i); }); });

  // Simulation options.
  Frame1[2] = NewFrame(Frame1[0], Indexed("Frame1", 2), "Branching", 60, 240 + modeTop, 1860, 1080);
  const char* branches[3] = {"Assume = 0", "Assume < 0", "Assume > 0"};
  for (int i = 0; i < 3; ++i) {
    // Radio buttons exclude each other within one parent, so these three do not disturb the help
    // choice, which has a frame of its own.
    OptBranch[static_cast<size_t>(i)] = New<QRadioButton>(Frame1[2], Indexed("OptBranch", i), branches[i], 90, 240 + i * 270, 1700, 270);
    connect(OptBranch[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { Handle([this, i] { editor_.SetBranch(i); }); });
    Hover(OptBranch[static_cast<size_t>(i)], [] { return std::string("EquSimBranch"); });
  }
  // The eighth control, the Hot Key, needs a row to itself and the K button below it, hence the
  // taller frame.
  const bool hotKey = profile.controlCount > 7;
  Frame1[1] = NewFrame(Frame1[0], Indexed("Frame1", 1), "Control State", 60, 1380 + modeTop, 1860, hotKey ? 2640 : 1500);
  const char* controls[8] = {"Reset", "Tare", "Hold", "P1", "P2", "RY1", "RY2", "Hot Key"};
  for (int i = 0; i < std::min<int>(profile.controlCount, 8); ++i) {
    // The first seven controls fill two columns row by row: control 3 lands at left 90 + 900 = 990
    // and top 240 + 300 = 540. Control 7 stands alone in the fifth row, at top 240 + 4 * 300 =
    // 1440.
    const double left = i < 7 ? 90 + (i % 2) * 900 : 90;
    const double top = 240 + (i == 7 ? 4 : i / 2) * 300;
    chkControl[static_cast<size_t>(i)] = New<QCheckBox>(Frame1[1], Indexed("chkControl", i), controls[i], left, top, i == 7 ? 1700 : 870, 285);
    connect(chkControl[static_cast<size_t>(i)], &QCheckBox::clicked, this, [this, i](bool on) { Handle([this, i, on] { editor_.SetControl(i, on); }); });
    Hover(chkControl[static_cast<size_t>(i)], [] { return std::string("EquSimBranch"); });
  }
  if (hotKey) {
    SimHK = New<QPushButton>(Frame1[1], "SimHK", "K0101", 90, 1860, 900, 360);
    connect(SimHK, &QPushButton::clicked, this, [this] { Handle([this] { editor_.SimHkClick(); }); });
    SimCHK = NewLabel(Frame1[1], "SimCHK", "HK Rst", 1050, 1890, 780, 300);
  }

  BuildKeypad();

  // The help box across the bottom, in the tool-tip colours.
  txtEquation[0] = platform::ui::NewTextBox(this, "txtEquation(0)", true, 60, 7200, 7320, 660);
  QPalette tip = txtEquation[0]->palette();
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
  txtEquation[0]->setPalette(tip);
  // The three boxes share one handler, which reads only the help box. Changes Sync makes to the
  // stack and memory texts are dropped there by loading_.
  for (QPlainTextEdit* box : txtEquation)
    connect(box, &QPlainTextEdit::textChanged, this, &Equation::DescriptionChanged);
  Hover(txtEquation[1], [this] { return editor_.helpOption == 0 ? std::string("Equtxt1") : std::string(); });
  Hover(txtEquation[2], [this] { return editor_.helpOption == 0 ? std::string("Equtxt2") : std::string(); });

  if (profile.trimInitialValues) BuildStepVariables();
}

// Places the keys by looking up the control index for each row and column. The keypad is made
// before the step variables frame, which has to lie over it.
void Equation::BuildKeypad() {
  const auto design = editor_.keys;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 7; ++c) {
      const int index = kKeyAt[r][c];
      // An empty place is skipped, and so is a key whose index the profile's key count does not
      // reach, which leaves a gap rather than closing up the others.
      if (index == -1 || index >= editor_.profile.keyCount) continue;
      // Row 3, column 1 sits a little higher.
      const double top = (r == 2 && c == 0) ? 4305 : kRowTop[r];
      if (index == -2) {
        chkINV = New<QPushButton>(this, "chkINV", "INV", kColLeft[c] + 60, top, 1005, 560);
        chkINV->setCheckable(true);
        chkINV->setIcon(KeyIcon("inv", chkINV));
        QFont bold = chkINV->font();
        bold.setBold(true);
        chkINV->setFont(bold);
        SetRed(chkINV, true);
        connect(chkINV, &QPushButton::clicked, this, [this](bool on) { Handle([this, on] { editor_.SetInv(on); }); });
        // The help text comes from ShowCommandHelp directly, so the key returned is empty. The
        // command keys below do the same.
        Hover(chkINV, [this] {
          editor_.ShowCommandHelp("s");
          return std::string();
        });
        continue;
      }
      auto* key = new QPushButton(ToQt(design[static_cast<size_t>(index)].caption), this);
      key->setObjectName(Indexed("cmdCommands", index));
      key->setAutoDefault(false);
      key->setIconSize(QSize(24, 24));
      // The longest captions ("+DegC Internal") fit the designed key size.
      QFont small = key->font();
      small.setPointSizeF(6.5);
      key->setFont(small);
      PlaceTwips(key, kColLeft[c] + 60, top, 1005, 560);
      // Stored under the control index, not the place on the keypad, because Sync pairs this array
      // with editor_.keys by the same index.
      cmdCommands[static_cast<size_t>(index)] = key;
      connect(key, &QPushButton::clicked, this, [this, index] { Handle([this, index] { editor_.KeyClick(index); }); });
      // The lambda keeps the index and not the tag, so the help follows the tag the key has when
      // the pointer enters.
      Hover(key, [this, index] {
        editor_.ShowCommandHelp(editor_.keys[static_cast<size_t>(index)].tag);
        return std::string();
      });
    }
  }
}

// Lays out six columns of a label, a value box and an integer check: memories in the first four,
// constants in the last two. It runs only where the profile has trimInitialValues, and FrmStepVar
// being null tells Sync that these boxes do not exist.
void Equation::BuildStepVariables() {
  FrmStepVar = NewFrame(this, "FrmStepVar", "Trim Initial Values Used In Step Equation Evaluation", 60, 3060, 7320, 4080);
  Hover(FrmStepVar, [this] { return editor_.helpOption == 0 ? std::string("EquStp") : std::string(); });
  constexpr double kRow = 450, kTop = 540, kColumn = 1200;
  // Opaque over the keypad, whose keys are off in Step mode.
  FrmStepVar->setAutoFillBackground(true);
  for (int col = 0; col < 6; ++col) {
    NewLabel(FrmStepVar, Indexed("labcol", col), "Value", 60 + col * kColumn + 360, 240, 480, 270);
    NewLabel(FrmStepVar, Indexed("Label2", col), "Is Int", 60 + col * kColumn + 780, 240, 420, 270);
  }
  for (int i = 0; i < modEquShared::kMemInBoxes; ++i) {
    const auto k = static_cast<size_t>(i);
    // Eight rows to a column: box 13 is in column 1, row 5, so left is 60 + 1200 = 1260 and top is
    // 540 + 5 * 450 = 2790. More than 32 memory boxes would run into the constants.
    const double left = 60 + (i / 8) * kColumn, top = kTop + (i % 8) * kRow;
    labMem[k] = NewLabel(FrmStepVar, Indexed("labMem", i), "", left, top + 30, 360, 270);
    labMem[k]->setText(ToQt(EquEditor::MemLabel(i)));
    txtMemIn[k] = NewBox(FrmStepVar, Indexed("txtMemIn", i), left + 360, top, 480, 330, 32767);
    Inthk[k] = New<QCheckBox>(FrmStepVar, Indexed("Inthk", i), "", left + 870, top, 300, 330);
    // The first four integer checks cannot be changed by the user, though Sync still shows their
    // state.
    Inthk[k]->setEnabled(i >= 4);
    connect(txtMemIn[k], &QLineEdit::textEdited, this, [this, i](const QString& t) { Handle([this, i, t] { editor_.SetMemIn(i, FromQt(t)); }); });
    connect(Inthk[k], &QCheckBox::clicked, this, [this, i](bool on) { Handle([this, i, on] { editor_.SetMemInt(i, on); }); });
  }
  for (int i = 0; i < modEquShared::kConBoxes; ++i) {
    const auto k = static_cast<size_t>(i);
    // Constants go on in columns 4 and 5: constant 10 is in column 5, row 2, at left 6060 and top
    // 1440. Two columns hold at most 16.
    const double left = 60 + (i < 8 ? 4 : 5) * kColumn, top = kTop + (i < 8 ? i : i - 8) * kRow;
    labCon[k] = NewLabel(FrmStepVar, Indexed("labCon", i), "", left, top + 30, 360, 270);
    labCon[k]->setText(ToQt(EquEditor::ConLabel(i)));
    txtCon[k] = NewBox(FrmStepVar, Indexed("txtCon", i), left + 360, top, 480, 330, 32767);
    InCon[k] = New<QCheckBox>(FrmStepVar, Indexed("InCon", i), "", left + 870, top, 300, 330);
    connect(txtCon[k], &QLineEdit::textEdited, this, [this, i](const QString& t) { Handle([this, i, t] { editor_.SetCon(i, FromQt(t)); }); });
    connect(InCon[k], &QCheckBox::clicked, this, [this, i](bool on) { Handle([this, i, on] { editor_.SetConInt(i, on); }); });
  }
  FrmStepVar->raise();
}

// The length limit is applied only while the box shows the user's description, not help messages.
// It has to come first so that the editor receives the text already shortened.
void Equation::DescriptionChanged() {
  if (loading_) return;
  if (editor_.helpOption == 1) KeepDescriptionLimit();
  Handle([this] { editor_.HelpBoxChanged(WithCrLf(txtEquation[0]->toPlainText())); });
}

void Equation::KeepDescriptionLimit() {
  // The limit bounds typing: what was typed or pasted last, just before the
  // cursor, gives way. A description stored longer stays whole; a change may
  // leave it as long as it was, never longer.
  QPlainTextEdit* box = txtEquation[0];
  const QString text = box->toPlainText();
  // EquDescription still holds the text from before this change, since HelpBoxChanged is called
  // only afterwards. That makes it the measure for a description already over the limit.
  const int allowed =
      std::max(modEquShared::kDescriptionLimit, StoredWidth(platform::ui::ToQtLines(editor_.EquDescription)));
  int over = StoredWidth(text) - allowed;
  if (over <= 0) return;
  QTextCursor cursor = box->textCursor();
  const int at = cursor.position();
  // Walks back from the cursor until enough is covered, a line end counting two. With 3 too many
  // and the text ending in LF and "b", "b" leaves 2 and LF leaves 0, so two characters go. At the
  // start of the text the walk stops, whatever remains.
  int from = at;
  while (over > 0 && from > 0) over -= text[--from] == QLatin1Char('\n') ? 2 : 1;
  // Removing text raises textChanged, which would enter DescriptionChanged again in the middle of
  // the cut. The caller passes the result on itself.
  const QSignalBlocker quiet(box);
  cursor.setPosition(from);
  cursor.setPosition(at, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  box->setTextCursor(cursor);
}

// Registers a function and not a fixed key, so the answer can depend on the editor's state when
// the pointer enters. The function may also do work of its own and return an empty key.
void Equation::Hover(QWidget* control, std::function<std::string()> key) {
  control->setAttribute(Qt::WA_Hover);
  control->installEventFilter(this);
  hovers_.emplace_back(control, std::move(key));
}

bool Equation::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter && !loading_) {
    for (auto& [control, key] : hovers_) {
      if (control != watched) continue;
      // The key function runs inside Handle, so anything it changes in the editor is shown by the
      // Sync that follows.
      Handle([this, &key] { editor_.MouseOverHelp(key()); });
      break;
    }
  }
  // The event is passed on in every case, so the controls still draw their own hover effect.
  return QDialog::eventFilter(watched, event);
}

// The single way from a user action to the editor. During Sync it does nothing, which stops
// signals raised by program writes from starting another action. Otherwise the full Sync after the
// body means an action need not say which widgets it affects.
void Equation::Handle(const std::function<void()>& body) {
  if (loading_) return;
  body();
  Sync();
}

void Equation::keyPressEvent(QKeyEvent* event) {
  // No control box: Escape does not close the window; OK and Cancel are the ways out.
  if (event->key() == Qt::Key_Escape) return event->accept();
  QDialog::keyPressEvent(event);
}

void Equation::closeEvent(QCloseEvent* event) {
  // The system's close request counts as Cancel, asked like it.
  if (isVisible() && !editor_.CancelClick()) {
    // Refusing the event keeps the window open. A window already hidden, as after OK, is not asked
    // again and closes directly.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Must run with loading_ set, because clearing the list and moving the selection both raise
// currentRowChanged.
void Equation::SyncList() {
  std::vector<std::string> shown;
  for (int i = 0; i < cmdsList->count(); ++i) shown.push_back(FromQt(cmdsList->item(i)->text()));
  // The list is rebuilt only when a line differs; rebuilding each time would lose the scroll
  // position and selection on every action.
  if (shown != editor_.lines) {
    cmdsList->clear();
    for (const std::string& line : editor_.lines) cmdsList->addItem(ToQt(line));
  }
  // Compared after the rebuild, which leaves no current row, so the editor's selection is put back
  // in that case too.
  if (cmdsList->currentRow() != editor_.selected) cmdsList->setCurrentRow(editor_.selected);
  Label1[3]->setText(ToQt(editor_.programListCaption));
}

void Equation::SyncItem() {
  const EquEditor::ItemEditor& it = editor_.item;
  labEdit->setText(ToQt(it.labEdit));
  SetRed(labEdit, it.labEditRed);
  // The limit belongs to the selected item and is set again each time, since the one box edits
  // different kinds of value.
  platform::ui::LimitTyping(txtEdit, it.txtEditMaxLength);
  SetText(txtEdit, it.txtEdit);
  txtEdit->setReadOnly(it.txtEditLocked);
  txtEdit->setToolTip(ToQt(it.txtEditTip));
  for (size_t i = 0; i < 2; ++i) {
    labRange[i]->setText(ToQt(it.labRange[i]));
    labRange[i]->setVisible(it.labRangeVisible[i]);
    SetRed(labRange[i], it.labRangeRed[i]);
    platform::ui::LimitTyping(txtRange[i], it.txtRangeMaxLength[i]);
    SetText(txtRange[i], it.txtRange[i]);
    txtRange[i]->setVisible(it.txtRangeVisible[i]);
    txtRange[i]->setEnabled(it.txtRangeEnabled[i]);
  }
  cmdLookUp->setVisible(it.lookUpVisible);
  cmdLookUp->setToolTip(ToQt(it.lookUpTip));
}

// Writes the editor's state to the widgets. It can run after any action because the list and the
// text boxes are rewritten only where they differ. Each way out has to clear loading_, or the
// dialog would ignore the user from then on.
void Equation::Sync() {
  loading_ = true;
  SyncList();
  SyncItem();
  SetPlain(txtEquation[1], editor_.stackText);
  SetPlain(txtEquation[2], editor_.memoryText);
  SetRed(Label1[2], editor_.memoryResultsRed);
  // The option serves as an index, so it must be 0 or 1; likewise branchOption below must lie
  // within 0 to 2.
  optHelp[static_cast<size_t>(editor_.helpOption)]->setChecked(true);
  // Help messages can only be read; the box accepts typing only while it shows the user's
  // description.
  txtEquation[0]->setReadOnly(editor_.helpOption == 0);
  SetPlain(txtEquation[0], editor_.helpText);

  optMode[editor_.StepMode ? 1 : 0]->setChecked(true);
  chkEauto->setChecked(editor_.chkEauto);
  // Where Step mode evaluates automatically too, Auto Evaluate stays on.
  chkEauto->setEnabled(editor_.simulationOptionsEnabled || !editor_.profile.trimInitialValues);
  for (QGroupBox* f : Frame1) f->setEnabled(editor_.simulationOptionsEnabled);
  // Without a mode frame the Edit and Step buttons sit inside this frame, and disabling it would
  // leave no way to change the mode. The two inner frames keep the state set just above.
  if (!editor_.profile.modeFrame) Frame1[0]->setEnabled(true);
  OptBranch[static_cast<size_t>(editor_.branchOption)]->setChecked(true);
  // Controls beyond the profile's count were not created, so their places are skipped.
  for (size_t i = 0; i < chkControl.size(); ++i)
    if (chkControl[i]) chkControl[i]->setChecked(editor_.control[i]);
  SetRed(chkControl[5], editor_.relayRed[0]);
  SetRed(chkControl[6], editor_.relayRed[1]);
  if (SimHK) SimHK->setText(ToQt(editor_.simHkCaption));
  if (SimCHK) SimCHK->setText(ToQt(editor_.simChkCaption));

  for (size_t i = 0; i < cmdCommands.size(); ++i) {
    const modEquShared::KeyFace& face = editor_.keys[i];
    QPushButton* key = cmdCommands[i];
    if (!key) continue;
    key->setText(ToQt(face.caption));
    // The fit measures the key's current text, so it has to follow setText.
    FitCaption(key);
    key->setIcon(face.picture.empty() ? QIcon() : KeyIcon(face.picture, key));
    key->setEnabled(editor_.keysEnabled);
    SetBack(key, face.highlighted);
  }
  chkINV->setChecked(editor_.inv);
  chkINV->setEnabled(editor_.keysEnabled);

  for (size_t i = 0; i < 2; ++i) chkEval[i]->setChecked(editor_.chkEval[i]);
  SetText(txtEval, editor_.txtEval);
  txtEval->setEnabled(editor_.txtEvalEnabled);
  SetRed(frmEval, editor_.frmEvalRed);
  cmdTimerWarning->setEnabled(editor_.timerWarningEnabled);
  {
    QPalette p = cmdTimerWarning->palette();
    // The enabled button stands out in the tool-tip colour; otherwise the style's colour is
    // restored, as in SetBack.
    p.setColor(QPalette::Button, editor_.timerWarningEnabled ? p.color(QPalette::ToolTipBase)
                                                             : style()->standardPalette().color(QPalette::Button));
    cmdTimerWarning->setPalette(p);
  }

  cmdDelete->setEnabled(editor_.cmdDeleteEnabled);
  cmdDelete->setVisible(editor_.cmdDeleteVisible);
  for (QPushButton* b : cmdStep) b->setVisible(editor_.stepButtonsVisible);
  cmdStep[0]->setEnabled(editor_.stepForwardEnabled);
  cmdStep[1]->setEnabled(editor_.stepBackEnabled);

  // Without the step variables frame the arrays below hold no widgets, so Sync ends here and must
  // release loading_ on this path as well.
  if (!FrmStepVar) {
    loading_ = false;
    return;
  }
  // The frame covers the keypad, so it is shown in Step mode only and the keys reappear in Edit
  // mode.
  FrmStepVar->setVisible(editor_.StepMode);
  FrmStepVar->setEnabled(editor_.StepMode);
  for (size_t i = 0; i < txtMemIn.size(); ++i) {
    SetText(txtMemIn[i], editor_.txtMemIn[i]);
    Inthk[i]->setChecked(editor_.Inthk[i]);
    SetRed(labMem[i], editor_.labMemRed[i]);
    txtMemIn[i]->setToolTip(ToQt(editor_.memInTip[i]));
  }
  for (size_t i = 0; i < txtCon.size(); ++i) {
    SetText(txtCon[i], editor_.txtCon[i]);
    InCon[i]->setChecked(editor_.InCon[i]);
    SetRed(labCon[i], editor_.labConRed[i]);
    txtCon[i]->setToolTip(ToQt(editor_.conTip[i]));
  }
  // Released last: cleared any earlier, a signal from the remaining writes could reach the editor
  // as if the user had acted.
  loading_ = false;
}

}  // namespace vyr
