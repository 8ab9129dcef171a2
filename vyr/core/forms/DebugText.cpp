#include "vyr/core/forms/DebugText.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/link/Trace.h"
#include "vyr/core/forms/FormPosition.h"

namespace vyr {

namespace {

// The window's caption, also its placement section.
constexpr char kCaption[] = "Debug";

const char* const kItemCaptions[5] = {
    "Report Sent Messages",
    "Report Received Messages",
    "Report All Complete Messages Received",
    "Report Error Messages",
    "Un-Solicited VYR Trafic",
};

}  // namespace

DebugText::DebugText(TraceMenu& menu, platform::ui::Prompter& prompter) : menu_(&menu), prompter_(prompter) {
  setObjectName(QStringLiteral("DebugText"));
  setWindowTitle(QString::fromLatin1(kCaption));
  platform::ui::SetTag(this, kCaption);
  setAttribute(Qt::WA_DeleteOnClose);
  // The sub-window keeps the text box at its whole inner area.
  txtMessage = platform::ui::NewTextBox(this, "txtMessage", false, 0, 0, 6015, 3600);
  setWidget(txtMessage);
}

size_t DebugText::TextLength() const {
  // Each block but the last ends in a line break, written CR LF in Text().
  const QTextDocument* doc = txtMessage->document();
  return static_cast<size_t>(doc->characterCount() - 1 + doc->blockCount() - 1);
}

std::string DebugText::Text() const {
  QString text = txtMessage->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return platform::ui::FromQt(text);
}

void DebugText::AddMessage(const std::string& text) {
  AddLine(TraceLine(text));
}

void DebugText::AddText(const std::string& text) {
  AddLine(TraceTextLine(text));
}

void DebugText::AddLine(const std::string& line) {
  if (TraceBusy) return;
  TraceBusy = true;
  try {
    // The length is the document's count, not the text made anew for every
    // line: a full trace would cost its whole length per line (a flood of
    // malformed frames after a run stalled the program that way).
    if (TextLength() > TraceTextLimit) txtMessage->setPlainText(platform::ui::ToQtLines(CutTraceText(Text())));
    txtMessage->moveCursor(QTextCursor::End);
    txtMessage->insertPlainText(platform::ui::ToQtLines(line));
    txtMessage->ensureCursorVisible();
    TraceBusy = false;
  } catch (...) {
    TraceBusy = false;
    prompter_.MsgBox("The trace could not add a line: " + vb::CurrentError().Description());
  }
}

void DebugText::EnableDisableMenu(bool enable) {
  if (menu_) menu_->EnableDisableMenu(enable);
}

void DebugText::closeEvent(QCloseEvent* event) {
  if (menu_) {
    SaveFormPosition(this, menu_->model_, kCaption);
    menu_->WindowClosing(this);
  }
  QMdiSubWindow::closeEvent(event);
}

TraceMenu::TraceMenu(Report& report, const Model& model, QMdiArea* area, platform::ui::Prompter& prompter,
                     QObject* parent)
    : QObject(parent), report_(report), model_(model), area_(area), prompter_(prompter) {
  mnuOptionsDebug = new QAction(QString::fromLatin1(kCaption), this);
  mnuOptionsDebug->setObjectName(QStringLiteral("mnuOptionsDebug"));
  mnuOptionsDebug->setCheckable(true);
  connect(mnuOptionsDebug, &QAction::triggered, this, [this] { DebugClicked(); });
  for (size_t i = 0; i < mnuOptionsItem.size(); ++i) {
    QAction* item = new QAction(QString::fromLatin1(kItemCaptions[i]), this);
    item->setObjectName(QStringLiteral("mnuOptionsItem(%1)").arg(i));
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, i](bool checked) { report_.Switches().items[i] = checked; });
    mnuOptionsItem[i] = item;
  }
  SwitchesChanged();
  for (QAction* item : mnuOptionsItem) item->setEnabled(false);
  report_.SetTraceSink(this);
}

TraceMenu::~TraceMenu() {
  // A window still open then lives on as a plain text window (its QPointer
  // to the menu clears itself).
  report_.SetTraceSink(nullptr);
}

QList<QAction*> TraceMenu::Actions() const {
  QList<QAction*> actions{mnuOptionsDebug};
  for (QAction* item : mnuOptionsItem) actions.append(item);
  return actions;
}

void TraceMenu::ShowTrace() {
  if (window_) return;
  window_ = new DebugText(*this, prompter_);
  area_->addSubWindow(window_);
  EnableDisableMenu(true);
  platform::ui::PlaceTwips(window_, 1260, 3675, 6015, 3600);
  RestoreFormPosition(window_, model_, kCaption, true);
  window_->show();
}

void TraceMenu::UnloadTrace() {
  if (window_) window_->close();
}

void TraceMenu::AddMessage(const std::string& text) {
  ShowTrace();
  window_->AddMessage(text);
}

void TraceMenu::AddText(const std::string& text) {
  ShowTrace();
  window_->AddText(text);
}

void TraceMenu::SwitchesChanged() {
  const TraceSwitches& switches = report_.Switches();
  mnuOptionsDebug->setChecked(switches.debug);
  for (size_t i = 0; i < mnuOptionsItem.size(); ++i) mnuOptionsItem[i]->setChecked(switches.items[i]);
}

void TraceMenu::EnableDisableMenu(bool enable) {
  report_.Switches().debug = enable;
  mnuOptionsDebug->setChecked(enable);
  for (QAction* item : mnuOptionsItem) item->setEnabled(enable);
}

void TraceMenu::WindowClosing(DebugText* window) {
  if (window != window_) return;
  window_ = nullptr;
  EnableDisableMenu(false);
}

void TraceMenu::DebugClicked() {
  if (!report_.Switches().debug) {
    ShowTrace();
  } else if (window_) {
    UnloadTrace();
  } else {
    // Checked by a kind-4 report with no window open: the click turns the
    // trace off instead of doing nothing, so that the next click opens it.
    EnableDisableMenu(false);
  }
  // The action's own toggle is undone: the check mark is the trace's state.
  mnuOptionsDebug->setChecked(report_.Switches().debug);
}

}  // namespace vyr
