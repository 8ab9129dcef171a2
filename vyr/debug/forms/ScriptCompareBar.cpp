/*
 * Compares the data rows of a script view with a library script, writes each verdict into the
 * row's CmdRec, and runs a small correction calculator. Switching the compare option on opens the
 * library recordset and enables the run button, whose enabled state is the mode flag; switching
 * back releases the recordset. Each compare moves the library recordset to the row with the same
 * address, and the copy command reads the row found there, so a copy depends on the compare before
 * it. The calculator reruns on every text change, reading the first six boxes and writing the last
 * two.
 */
#include "vyr/debug/forms/ScriptCompareBar.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "platform/ui/Text.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/debug/ScriptCompare.h"

namespace vyr::debug {

namespace {

using platform::db::RecordsetType;
using platform::ui::FromQt;
using platform::ui::ToQt;
using platform::ui::vbCritical;

// A long compare lets the window's events run every so many rows, so that
// a Stop is taken and the progress shows.
constexpr int32_t kRowsPerYield = 25;

// Where each calculator box stands: row (1 zero, 2 span) and column (1 IN,
// 2 OUT, 3 old factor, 4 new factor).
constexpr std::array<std::pair<int, int>, 8> kBoxPlace{
    {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {1, 4}, {2, 4}}};

}  // namespace

ScriptCompareBar::ScriptCompareBar(CompareHost& host, CompareControls controls)
    : host_(host), controls_(controls) {}

ScriptCompareBar::~ScriptCompareBar() = default;

// The label and boxes are null and the options have no effect until this has run. The widgets
// belong to their Qt parents, not to this object.
void ScriptCompareBar::Build(QWidget* bar, QBoxLayout* modeColumn, QBoxLayout* row) {
  LabCompare = new QLabel(QStringLiteral("Label1"), bar);
  LabCompare->setObjectName(QStringLiteral("LabCompare"));
  modeColumn->addWidget(LabCompare);

  auto* calculator = new QWidget(bar);
  calculator->setObjectName(QStringLiteral("Calculator"));
  auto* grid = new QGridLayout(calculator);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  // Only the six indexes used below get a label; Label1[1] to Label1[4] stay null.
  const auto label = [&](int index, const char* caption, int r, int c) {
    Label1[static_cast<size_t>(index)] = new QLabel(QString::fromUtf8(caption), calculator);
    Label1[static_cast<size_t>(index)]->setObjectName(QStringLiteral("Label1(%1)").arg(index));
    grid->addWidget(Label1[static_cast<size_t>(index)], r, c, c == 0 ? Qt::AlignRight : Qt::AlignHCenter);
  };
  label(9, "IN", 0, 1);
  label(8, "OUT", 0, 2);
  label(5, "Old C Fact", 0, 3);
  label(0, "New C Fact", 0, 4);
  label(7, "Zero:", 1, 0);
  label(6, "Span:", 2, 0);
  const int boxWidth = calculator->fontMetrics().horizontalAdvance(QStringLiteral("Old C Fact")) + 8;
  for (size_t i = 0; i < Text1.size(); ++i) {
    Text1[i] = new QLineEdit(QStringLiteral("Text1"), calculator);
    Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
    Text1[i]->setFixedWidth(boxWidth);
    Text1[i]->installEventFilter(this);
    grid->addWidget(Text1[i], kBoxPlace[i].first, kBoxPlace[i].second);
    // textChanged also fires for text set by the program, so WriteResult comes back to Calculate.
    // Connecting after the box has its first text keeps the building itself from calculating.
    connect(Text1[i], &QLineEdit::textChanged, this, [this] { Calculate(); });
  }
  row->addWidget(calculator);

  // toggled fires for setChecked too, so when StartCompare gives up by checking the standard
  // option, EndCompare runs through the second connection and clears the label.
  connect(controls_.compareMode, &QRadioButton::toggled, this, [this](bool on) {
    if (on) StartCompare();
  });
  connect(controls_.standardMode, &QRadioButton::toggled, this, [this](bool on) {
    if (on) EndCompare();
  });
}

bool ScriptCompareBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn)
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
      // After the click that gave the focus has placed the cursor.
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
  // The focus event is passed on, not consumed, so the box still handles it as usual.
  return QObject::eventFilter(watched, event);
}

// Qt also reports a button as disabled while a parent widget is disabled, so disabling the bar
// around it suspends the compares as well.
bool ScriptCompareBar::CompareMode() const { return controls_.runCompare->isEnabled(); }

// --- The mode ------------------------------------------------------------------

void ScriptCompareBar::StartCompare() {
  platform::ui::Prompter& prompter = host_.Prompter();
  // The rows may not move under a command that waits for the module.
  if (host_.Busy()) {
    controls_.standardMode->setChecked(true);
    return;
  }
  const int32_t script = host_.ChooseLibrary();
  LabCompare->setText(ToQt(CompareCaption(script)));
  if (script == -1) {
    controls_.standardMode->setChecked(true);
    return;
  }
  try {
    auto rs = host_.Db().OpenRecordset(LibrarySql(script), RecordsetType::Dynaset);
    if (rs->Eof()) {
      // Nothing could ever be found in it.
      prompter.MsgBox("Script" + vb::Str(vb::Value(static_cast<vb::Long>(script))) +
                          " holds no data rows at addresses of the memory map: there is nothing to compare with.",
                      platform::ui::vbInformation, "Compare Mode");
      controls_.standardMode->setChecked(true);
      return;
    }
    rs->MoveFirst();
    // The recordset is kept only once it is known to have rows, and the button is enabled after
    // it, so compare mode does not start without a library to search.
    libraryRs_ = std::move(rs);
    controls_.runCompare->setEnabled(true);
  } catch (...) {
    prompter.MsgBox(vb::CurrentError().Description(), vbCritical, "Compare Mode");
    controls_.standardMode->setChecked(true);
  }
}

void ScriptCompareBar::EndCompare() {
  controls_.runCompare->setEnabled(false);
  controls_.copyFromLibary->setEnabled(false);
  LabCompare->clear();
  libraryRs_.reset();
}

// --- Compare -------------------------------------------------------------------

void ScriptCompareBar::Reposition() {
  // Writing the verdict and syncing the grid can report a row move and lead back here; the flag
  // drops such a nested call.
  if (compareBusy_) return;
  // Disabled before any test, so a row that is no data row, or has no match, does not leave the
  // copy enabled from the row before.
  controls_.copyFromLibary->setEnabled(false);
  platform::db::Recordset* rs = host_.ViewRs();
  if (!CompareMode() || !libraryRs_ || !rs || !host_.GridShowsRows() || !rs->HasCurrent()) return;
  compareBusy_ = true;
  try {
    if (modVyr::VarToStr(rs->Get("Ty")) == "d") {
      const vb::Integer address = vb::CInt(rs->Get("Add"));
      libraryRs_->FindFirst("Add = " + std::to_string(address));
      // The library's fields are read only after a match; without one the verdict just names the
      // address as missing.
      const bool found = !libraryRs_->NoMatch();
      const std::string verdict =
          found ? CompareBaseOnDT(host_.Prompter(), modVyr::VarToStr(rs->Get("DatSend")),
                                  modVyr::VarToStr(libraryRs_->Get("DatSend")), vb::CByte(libraryRs_->Get("DT")))
                : NotInLibraryText(address);
      rs->Edit();
      rs->Set("CmdRec", vb::Value(verdict));
      rs->Update();
      host_.SyncGrid();
      if (found) controls_.copyFromLibary->setEnabled(true);
    }
  } catch (...) {
    host_.ShowError(vb::CurrentError().Description(), vbCritical, "Reposition Error");
  }
  // Reached after an error too, since the handler above does not rethrow; a flag left set would
  // silence all later compares.
  compareBusy_ = false;
}

RunTally ScriptCompareBar::RunCompare(const RunWatch& watch) {
  RunTally tally;
  platform::db::Recordset* rs = host_.ViewRs();
  if (!rs || rs->RecordCount() == 0) {
    host_.Prompter().MsgBox("The view has no rows to compare.", platform::ui::vbInformation, "Run Compare");
    // Without rows the tally goes back with its initial values, End still Running, and watch is
    // not called.
    return tally;
  }
  ScriptEnv& env = host_.Script();
  tally.toDo = rs->RecordCount();
  const auto tell = [&] {
    ShowRunProgress(env, tally);
    if (watch) watch(tally);
  };
  rs->MoveFirst();
  tell();
  std::string failure;
  while (!rs->Eof()) {
    Reposition();
    rs->MoveNext();
    ++tally.done;
    tell();
    // Of 60 rows, events run after rows 25 and 50. A Stop taken at the first of these leaves the
    // view on row 26, with done at 25.
    if (tally.done % kRowsPerYield == 0 && env.doEvents) env.doEvents();
    if (env.status.StopRequested()) {
      // The text must not be empty: it skips the last Reposition and tells EndRun that the run did
      // not finish.
      failure = "Stoped By User";
      break;
    }
  }
  // Past the last row nothing is matched.
  if (failure.empty()) Reposition();
  EndRun(env, tally, failure);
  if (watch) watch(tally);
  host_.SyncGrid();
  host_.ShowCursorRow();
  return tally;
}

void ScriptCompareBar::CopyFromLibary() {
  platform::db::Recordset* rs = host_.ViewRs();
  // NoMatch still holds the outcome of the last search by Reposition, so a row whose address was
  // not found copies nothing.
  if (!rs || !rs->HasCurrent() || !libraryRs_ || libraryRs_->NoMatch()) return;
  platform::ui::Prompter& prompter = host_.Prompter();
  const std::string current = modVyr::VarToStr(rs->Get("DatSend"));
  const std::string library = modVyr::VarToStr(libraryRs_->Get("DatSend"));
  vb::Single a = 0;
  vb::Single b = 0;
  const vb::Byte dt = vb::CByte(libraryRs_->Get("DT"));
  const bool converted = ConvertDataToSingle(prompter, current, library, dt, a, b);
  // ConvertDataToSingle fills a and b; whether it succeeded goes on to both the refusal and the
  // question, and an empty refusal lets the copy proceed.
  if (const std::string refusal = CopyRefusal(converted, dt, b, library); !refusal.empty()) {
    prompter.MsgBox(refusal, platform::ui::vbExclamation, "Copy from Libary");
    return;
  }
  if (prompter.MsgBox(CopyQuestion(converted, a, b, current, library), platform::ui::vbOKCancel) !=
      platform::ui::vbOK)
    return;
  rs->Edit();
  // The library's stored text is copied as it is, not rebuilt from the converted number.
  rs->Set("DatSend", vb::Value(library));
  rs->Update();
  host_.SyncGrid();
}

// --- Calculator ----------------------------------------------------------------

void ScriptCompareBar::Calculate() {
  std::array<std::string, 6> inputs;
  // By kBoxPlace the inputs are IN, OUT and old factor, each zero first and then span; boxes 6 and
  // 7 hold the new zero and span.
  for (size_t i = 0; i < inputs.size(); ++i) inputs[i] = FromQt(Text1[i]->text());
  const Correction result = CorrectionFactors(inputs);
  // While an input is no number, as in the middle of typing, both results keep their text.
  if (result.outcome == Correction::NotNumbers) return;
  // A factor that cannot be computed leaves no stale one behind.
  WriteResult(7, result.span);
  WriteResult(6, result.zero);
  if (!result.message.empty()) host_.Script().status.ShowStatus(result.message);
}

// Setting box 7 runs Calculate again inside this call. The inputs are the same, so the nested run
// finds box 7 equal, sets box 6, and the run that follows from that changes nothing.
void ScriptCompareBar::WriteResult(int box, const std::string& text) {
  QLineEdit* target = Text1[static_cast<size_t>(box)];
  // Writing what is there already is no change and ends the chain of runs.
  if (target->text() != ToQt(text)) target->setText(ToQt(text));
}

}  // namespace vyr::debug
