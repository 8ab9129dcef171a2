#include "vyr/debug/forms/StoreScript.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/RecordsetModel.h"
#include "platform/ui/Text.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/link/StatusBar.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/debug/ScriptCompare.h"
#include "vyr/debug/ScriptRecord.h"
#include "vyr/debug/EditByType.h"
#include "vyr/debug/ScriptView.h"
#include "vyr/debug/values/RawValue.h"
#include "vyr/editors/forms/Ed.h"
#include "vyr/editors/forms/Seek.h"
#include "vyr/records/forms/MainWindowRecords.h"
#include "vyr/store/ImageBuild.h"
#include "vyr/store/ImageDownload.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::debug {

// The grid's model: the address column reads "0000"; a text shows up to
// its first zero byte (the cells of a blank module hold nothing but them).
class ScriptGridModel : public platform::ui::RecordsetModel {
 public:
  using RecordsetModel::RecordsetModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() >= 2 && Recordset()) {
      const QVariant shown = RecordsetModel::data(index, role);
      const QString text = shown.toString();
      const qsizetype end = text.indexOf(QChar(0));
      return end < 0 ? shown : QVariant(text.left(end));
    }
    if (role == Qt::DisplayRole && index.column() == 1 && Recordset()) {
      const QVariant shown = RecordsetModel::data(index, role);
      bool ok = false;
      const int n = shown.toString().toInt(&ok);
      if (ok) return QString::fromStdString(vb::Format(vb::Value(static_cast<vb::Long>(n)), "0000"));
      return shown;
    }
    return RecordsetModel::data(index, role);
  }
};

namespace {

using platform::db::Recordset;
using platform::ui::FromQt;
using platform::ui::ToQt;
using platform::ui::vbCritical;
using platform::ui::vbOKOnly;

const std::vector<platform::ui::RecordsetModel::Column> kColumns{
    {"Ty", "Ty", true}, {"Add", "Add", true}, {"DatSend", "Rec Data / Cmd Send", true}, {"CmdRec", "CmdRec", true}};


QPushButton* Button(QWidget* parent, QLayout* layout, const char* name, int index, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(index));
  layout->addWidget(b);
  return b;
}

}  // namespace

StoreScript::StoreScript(ScriptWindowEnv env, QWidget* parent)
    : QWidget(parent), env_(env), record_(env_.session.MainDb()) {
  Build();
  registration_ = std::make_unique<recordkeeping::RecordWindows::Registration>(env_.records.Windows(), *this);
}

StoreScript::~StoreScript() {
  registration_.reset();
  model_->SetRecordset(nullptr);
}

void StoreScript::Build() {
  setObjectName(QStringLiteral("StoreScript"));
  setWindowTitle(QStringLiteral("Store Script"));
  resize(760, 480);
  auto* outer = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  txtDescriptionBox = new QLineEdit(this);
  txtDescriptionBox->setObjectName(QStringLiteral("txtDescription"));
  txtDescriptionBox->setMaxLength(50);
  top->addWidget(txtDescriptionBox, 1);
  GenCmd[0] = Button(this, top, "GenCmd", 0, "Goto Address");
  GenCmd[1] = Button(this, top, "GenCmd", 1, "Reset VYR");
  GenCmd[2] = Button(this, top, "GenCmd", 2, "Checksum");
  outer->addLayout(top);

  TabStrip1 = new QTabBar(this);
  TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
  for (int v = 0; v < 4; ++v) {
    TabStrip1->addTab(QString::fromUtf8(ViewCaption(v)));
    TabStrip1->setTabData(v, QString::fromUtf8(ViewKey(v)));
  }
  TabStrip1->setExpanding(false);
  outer->addWidget(TabStrip1);

  for (int v = 0; v < 4; ++v) {
    tBar[v] = new QWidget(this);
    tBar[v]->setObjectName(QStringLiteral("tBar(%1)").arg(v));
    auto* row = new QHBoxLayout(tBar[v]);
    row->setContentsMargins(0, 0, 0, 0);
    if (v == ViewReceived) {
      const char* captions[] = {"Create Read", "Step (one read)", "Read To End", "Read All", "Build Data", "Stop"};
      for (int i = 0; i < 6; ++i) RunCmd[i] = Button(tBar[v], row, "RunCmd", i, captions[i]);
    } else if (v == ViewData) {
      // The commands over the mode options and the compare label, the
      // calculator beside those.
      auto* lines = new QVBoxLayout;
      auto* commands = new QHBoxLayout;
      auto* lower = new QHBoxLayout;
      auto* modeColumn = new QVBoxLayout;
      auto* modes = new QHBoxLayout;
      lines->addLayout(commands);
      lines->addLayout(lower);
      lower->addLayout(modeColumn);
      modeColumn->addLayout(modes);
      row->addLayout(lines);
      const char* captions[] = {"Update To Go", "Stop", "Run Compare", "Copy from Libary", "Make Program"};
      for (int i = 0; i < 5; ++i) DatCmd[i] = Button(tBar[v], commands, "DatCmd", i, captions[i]);
      DatCmd[2]->setEnabled(false);
      DatCmd[3]->setEnabled(false);
      OptData[0] = new QRadioButton(QStringLiteral("Standard Mode"), tBar[v]);
      OptData[1] = new QRadioButton(QStringLiteral("Compare Mode"), tBar[v]);
      for (int i = 0; i < 2; ++i) {
        OptData[i]->setObjectName(QStringLiteral("OptData(%1)").arg(i));
        modes->addWidget(OptData[i]);
      }
      OptData[0]->setChecked(true);
      compare_ = std::make_unique<ScriptCompareBar>(
          static_cast<CompareHost&>(*this), CompareControls{DatCmd[2], DatCmd[3], OptData[0], OptData[1]});
      compare_->Build(tBar[v], modeColumn, lower);
    } else if (v == ViewToGo) {
      const char* captions[] = {"Step", "Run To End", "Run All", "Stop"};
      for (int i = 0; i < 4; ++i) GoCmd[i] = Button(tBar[v], row, "GoCmd", i, captions[i]);
    }
    row->addStretch(1);
    tBar[v]->setVisible(false);
    tBar[v]->setEnabled(false);
    outer->addWidget(tBar[v]);
  }

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  model_ = new ScriptGridModel(this);
  model_->SetAllowUpdate(false);
  DBGrid1->setModel(model_);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  DBGrid1->setWordWrap(false);
  DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
  outer->addWidget(DBGrid1, 1);

  labRun = new QLabel(this);
  labRun->setObjectName(QStringLiteral("labRun"));
  labRun->setTextInteractionFlags(Qt::TextSelectableByMouse);
  labRun->setMinimumHeight(labRun->fontMetrics().height() + 4);
  outer->addWidget(labRun);

  connect(TabStrip1, &QTabBar::currentChanged, this, &StoreScript::TabClick);
  connect(txtDescriptionBox, &QLineEdit::textChanged, this, [this] { headingDirty_ = true; });
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { CellChanged(); });
  // The data control's reposition: a move of the current row, by the user
  // or by code, compares it in compare mode.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& index) {
            // A reset of the grid is no move (an edit's re-read keeps the row).
            if (!index.isValid() || !model_->Recordset() || !compare_) return;
            if (!positioning_) model_->MoveTo(index.row());
            compare_->Reposition();
          });
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] { CellEdit(); });
  for (int i = 0; i < 3; ++i) connect(GenCmd[i], &QPushButton::clicked, this, [this, i] { GenClick(i); });
  for (int i = 0; i < 5; ++i) connect(DatCmd[i], &QPushButton::clicked, this, [this, i] { DatClick(i); });
  for (int i = 0; i < 6; ++i) connect(RunCmd[i], &QPushButton::clicked, this, [this, i] { RunClick(i); });
  for (int i = 0; i < 4; ++i) connect(GoCmd[i], &QPushButton::clicked, this, [this, i] { GoClick(i); });
  // F2 or Enter on a cell asks to edit it, as a double click does.
  DBGrid1->installEventFilter(this);
  FitToBars();
}

void StoreScript::FitToBars() {
  // A hidden bar's layout still gives the width its buttons need.
  int widest = 0;
  for (QWidget* bar : tBar) widest = std::max(widest, bar->sizeHint().width());
  const QMargins margins = layout()->contentsMargins();
  setMinimumWidth(widest + margins.left() + margins.right());
}

void StoreScript::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) FitToBars();
}

bool StoreScript::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) {
      CellEdit();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// --- The record --------------------------------------------------------------

bool StoreScript::OpenSaveRec(int32_t& id) {
  platform::ui::Prompter& prompter = env_.main.ThePrompter();
  try {
    if (!record_.OpenHeader(id)) {
      prompter.MsgBox("Did not find '" + record_.IdText() + "'", vbOKOnly | vbCritical);
      return false;
    }
    setWindowTitle(ToQt("Store Script " + record_.IdText()));
    record_.OpenRows();
    txtDescriptionBox->setText(ToQt(record_.Description()));
    headingDirty_ = false;
    loaded_ = true;
    SelectTab(ViewAll);
    return true;
  } catch (...) {
    prompter.MsgBox(vb::CurrentError().Description(), vbOKOnly | vbCritical);
    return false;
  }
}

int32_t StoreScript::GetID() { return static_cast<int32_t>(vb::Val(record_.IdText())); }

std::string StoreScript::RecordCaption() const { return FromQt(windowTitle()); }

std::string StoreScript::txtDescription() const { return FromQt(txtDescriptionBox->text()); }

bool StoreScript::UpdateScriptHeading() {
  if (!headingDirty_) return true;
  try {
    record_.SaveHeading(txtDescription(), vb::Now());
    headingDirty_ = false;
    return true;
  } catch (...) {
    ShowError(vb::CurrentError().Description(), vbCritical, "UpdateScriptHeading");
    return false;
  }
}

void StoreScript::Unload() {
  registration_.reset();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  else close();
}

void StoreScript::closeEvent(QCloseEvent* e) {
  // A run waiting for the module holds this window's rows: it is stopped
  // as Stop does, and the window closes once the command has ended.
  if (Busy()) {
    if (!closeAfterRun_) {
      closeAfterRun_ = true;
      StopRun();
      env_.script.status.ShowStatus("Stopping the script run to close the window");
    }
    e->ignore();
    return;
  }
  if (!unloaded_) {
    unloaded_ = true;
    Form_Deactivate();
    if (loaded_) UpdateScriptHeading();
    registration_.reset();
  }
  e->accept();
}

void StoreScript::Form_Activate() { env_.main.UpdateClientMenu(RecordCaption(), true); }

void StoreScript::Form_Deactivate() { env_.main.UpdateClientMenu("", false); }

void StoreScript::ShowError(const std::string& text, int style, const std::string& title) {
  env_.main.ThePrompter().MsgBox(text, style, title);
}

bool StoreScript::GridShowsRows() const { return model_->Recordset() != nullptr; }

void StoreScript::SyncGrid() { model_->Sync(); }

int32_t StoreScript::ChooseLibrary() { return env_.records.ScriptOpen(); }

platform::db::Database& StoreScript::Db() { return env_.session.MainDb(); }

platform::ui::Prompter& StoreScript::Prompter() { return env_.main.ThePrompter(); }

ScriptEnv& StoreScript::Script() { return env_.script; }

// --- Views -------------------------------------------------------------------

void StoreScript::TabClick(int index) {
  if (positioning_) return;
  ViewChange(index);
}

void StoreScript::SelectTab(int view) {
  {
    const QSignalBlocker block(TabStrip1);
    TabStrip1->setCurrentIndex(view);
  }
  ViewChange(view);
}

void StoreScript::ViewChange(int view) {
  range_.Cancel();
  if (OptData[0]) OptData[0]->setChecked(true);
  for (int v = 0; v < 4; ++v) {
    tBar[v]->setVisible(v == view);
    tBar[v]->setEnabled(v == view);
  }
  currentView_ = view;
  if (!loaded_) return;
  const auto step = [](const std::function<void()>& f) {
    try {
      f();
    } catch (...) {
      // A view change goes on past a failed step.
    }
  };
  step([this] {
    if (currentAddress_ != -1 && record_.View() && record_.View()->HasCurrent()) {
      currentAddress_ = vb::CInt(record_.View()->Get("Add"));
      currentTy_ = vb::CStr(record_.View()->Get("Ty"));
    }
  });
  step([this] {
    model_->SetRecordset(nullptr);
    record_.OpenView(currentView_);
  });
  step([this] { record_.FindRow(currentAddress_, currentTy_); });
  step([this] { Attach(); });
  step([this] {
    if (record_.View()->HasCurrent()) {
      currentAddress_ = vb::CInt(record_.View()->Get("Add"));
      currentTy_ = vb::CStr(record_.View()->Get("Ty"));
    }
  });
}

void StoreScript::Attach() {
  model_->SetRecordset(record_.View(), kColumns);
  // Room for a request or a text piece in the data column.
  const int digit = DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  DBGrid1->setColumnWidth(0, 5 * digit);
  DBGrid1->setColumnWidth(1, 7 * digit);
  DBGrid1->setColumnWidth(2, 24 * digit);
  DBGrid1->raise();
  DBGrid1->setEnabled(true);
  ShowCursorRow();
}

void StoreScript::Detach() { model_->SetRecordset(nullptr); }

void StoreScript::ShowCursorRow() {
  if (!model_->Recordset()) return;
  const int row = model_->CurrentRow();
  positioning_ = true;
  const int column = std::max(0, DBGrid1->currentIndex().column());
  if (row >= 0) DBGrid1->setCurrentIndex(model_->index(row, column));
  else DBGrid1->setCurrentIndex(QModelIndex());
  positioning_ = false;
}

// --- Grid --------------------------------------------------------------------

void StoreScript::CellChanged() {
  if (positioning_ || !model_->Recordset()) return;
  const QModelIndex index = DBGrid1->currentIndex();
  if (!index.isValid()) return;
  model_->MoveTo(index.row());
  try {
    const std::string cellText = FromQt(model_->data(index, Qt::DisplayRole).toString());
    if (cellText.empty() || !record_.View()->HasCurrent()) return;
    const platform::db::Recordset& view = *record_.View();
    CellRow row{vb::CStr(view.Get("Ty")), vb::CInt(view.Get("Add")), vb::CStr(view.Get("DatSend"))};
    currentAddress_ = row.add;
    currentTy_ = row.ty;
    const modVyr::MemMapLookup lookup = MemMapLookupOf(env_.session.MemMapRs());
    const std::string column = kColumns[static_cast<size_t>(index.column())].caption;
    if (auto text = CellStatusText(env_.main.Profile(), lookup, column, cellText, row))
      env_.script.status.ShowStatus(*text);
  } catch (...) {
    ShowError(vb::CurrentError().Description(), vbCritical, "Grid row change ");
  }
}

void StoreScript::CellEdit() {
  if (Busy() || !record_.View()) return;
  Status& status = env_.script.status;
  const QModelIndex index = DBGrid1->currentIndex();
  if (index.isValid()) model_->MoveTo(index.row());
  if (!index.isValid() || !record_.View()->HasCurrent()) {
    status.ShowStatus("Must select a row with data");
    QApplication::beep();
    return;
  }
  try {
    status.ShowStatus("Edit Message");
    const std::string column = kColumns[static_cast<size_t>(index.column())].caption;
    const std::string ty = vb::CStr(record_.View()->Get("Ty"));
    const auto plainText = [&](const char* field) {
      std::string text = modVyr::VarToStr(record_.View()->Get(field));
      const std::string message = modVyr::GetMessage(env_.main.Profile(), env_.session.MainDb(), "Edit Message");
      for (;;) {
        if (!editors::FldOne(&env_.main, message, text, "123data----", 11, "Edit Message", "")) return;
        // A request goes to the module as it stands: no control character
        // may end or break its frame.
        if (!values::HasControlCharacter(text)) break;
        if (env_.main.ThePrompter().MsgBox(values::kNoControlCharacters, vbCritical | platform::ui::vbOKCancel) !=
            platform::ui::vbOK)
          return;
      }
      record_.WriteCell(field, text);
    };
    if (column == "Rec Data / Cmd Send" && ty != "d") {
      plainText("DatSend");
    } else if (column == "Rec Data / Cmd Send") {
      std::string value = modVyr::VarToStr(record_.View()->Get("DatSend"));
      if (modVyrScript::EditDataAtAddress(env_.editByType, value, vb::CInt(record_.View()->Get("Add"))))
        record_.WriteCell("DatSend", value);
    } else if (column == "CmdRec") {
      plainText("CmdRec");
    }
    // Read again in place: the row stays current, so no compare overwrites
    // what was just typed.
    model_->Sync();
    ShowCursorRow();
    status.ShowStatus("Ready");
    setFocus();
  } catch (...) {
    ShowError(vb::CurrentError().Description(), vbOKOnly, "");
  }
}

// --- Commands ----------------------------------------------------------------

void StoreScript::Frame(bool stop, const std::function<void()>& begin, const std::function<void()>& work,
                        const std::function<void()>& end) {
  Status& status = env_.script.status;
  // A command given while a run waits would move the rows under it; only a
  // Stop gets through then.
  if (Busy() && !stop) return;
  ++depth_;
  TabStrip1->setEnabled(false);
  DBGrid1->setEnabled(false);
  // The focus stays in the window (the grid it was in is off), so its keys,
  // Ctrl+F4 among them, still reach it.
  if (!stop && !isAncestorOf(QApplication::focusWidget())) setFocus();
  // The run line tells the run this command makes, or nothing stale.
  if (!stop) {
    labRun->clear();
    runOnStatus_ = false;
  }
  begin();
  status.SetScriptLoopDone(false);
  // A Stop left over from earlier fails no exchange of this command.
  if (!stop) status.SetStopRequested(false);
  status.Bar().SetMousePointer(vbHourglass);
  try {
    work();
  } catch (...) {
    ShowError(vb::CurrentError().Description(), vbOKOnly, "");
  }
  end();
  DBGrid1->setEnabled(true);
  status.Bar().SetMousePointer(0);
  if (--depth_ == 0) TabStrip1->setEnabled(true);
  if (depth_ == 0 && closeAfterRun_) {
    closeAfterRun_ = false;
    // The run line goes with the window: its end stays on the status line.
    if (!labRun->text().isEmpty()) env_.script.status.ShowStatus(FromQt(labRun->text()));
    // After the handler that ran the command has returned.
    QTimer::singleShot(0, this, [this] { Unload(); });
  }
}

void StoreScript::StopRun() {
  env_.script.status.SetStopRequested(true);
  range_.Cancel();
}

void StoreScript::ShowRun(const std::string& name, const RunTally& tally) {
  const std::string line = RunLine(name, tally);
  labRun->setText(ToQt(line));
  // The status line tells the run of now from its start, not what an
  // earlier one left; the steps' own texts follow, and a stop or a failure
  // keeps its text there.
  const bool starts = tally.end == RunTally::End::Running && !runOnStatus_;
  if (starts || tally.end == RunTally::End::Done) env_.script.status.ShowStatus(line);
  if (starts) runOnStatus_ = true;
}

bool StoreScript::EngineRun(const std::string& name, const std::function<bool()>& build) {
  ScriptEnv& env = env_.script;
  RunTally tally;
  env.rowsDone = [this, &tally, &name](int32_t done, int32_t toDo) {
    tally.done = done;
    tally.toDo = toDo;
    ShowRun(name, tally);
  };
  bool built = false;
  try {
    built = build();
  } catch (...) {
    env.rowsDone = nullptr;
    throw;
  }
  env.rowsDone = nullptr;
  // A walk of the memory map knows its rows to do at its end: the rows made.
  if (built && tally.toDo == ScriptEnv::kRowsToDoUnknown) tally.toDo = tally.done;
  if (built) tally.done = tally.toDo;
  // The engine tells its failures in the trace (which it opens) and boxes.
  EndRun(env, tally, built ? std::string() : std::string("reported in the trace"));
  ShowRun(name, tally);
  return built;
}

void StoreScript::GenClick(int index) {
  ScriptEnv& env = env_.script;
  if (Busy()) return;
  switch (index) {
    case 0: {
      if (!record_.View() || record_.View()->RecordCount() == 0) return;
      try {
        if (record_.View()->HasCurrent()) currentAddress_ = vb::CInt(record_.View()->Get("Add"));
        std::string text = modVyrScript::HexText(currentAddress_);
        std::string message = "Enter the address in HEX to jump to";
        for (;;) {
          if (!editors::FldOne(&env_.main, message, text, "Address", 8, RecordCaption(), "")) return;
          if (record_.FindAddress(ReadHexAddress(text))) break;
          message = "Address ont found, enter the address in HEX to jump to or cancel.";
        }
        ShowCursorRow();
        CellChanged();
        if (DBGrid1->isEnabled() && DBGrid1->isVisible()) DBGrid1->setFocus();
      } catch (...) {
        ShowError(vb::CurrentError().Description(), vbOKOnly, "Goto Address");
      }
      return;
    }
    case 1:
    case 2:
      Frame(false, [] {}, [&env, index] {
        if (index == 1) modVyrScript::ResetModule(env);
        else modVyrScript::UpdateChecksumAndReset(env);
      }, [] {});
      return;
    default:
      return;
  }
}

bool StoreScript::AllRows(bool moveFirst) {
  if (!record_.View() || record_.View()->RecordCount() == 0) return false;
  if (moveFirst) record_.View()->MoveFirst();
  return true;
}

bool StoreScript::HasRowsToSend(const RowRun& run, const std::string& title) {
  if (record_.HasRowsOfKind(run.kind)) return true;
  labRun->setText(ToQt(title + ": nothing to send"));
  env_.main.ThePrompter().MsgBox("Script" + record_.IdText() + run.noRows, platform::ui::vbInformation, title);
  return false;
}

void StoreScript::DatClick(int index) {
  ScriptEnv& env = env_.script;
  const bool stop = index == 1;
  Frame(stop, [this] { DatCmd[0]->setEnabled(false); DatCmd[1]->setEnabled(true); },
        [this, index] {
          if (index == 0) PickAndBuild(kToGoBuild);
          if (index == 2) {
            const std::string name = "Run Compare";
            const RunTally tally = compare_->RunCompare([this, &name](const RunTally& t) { ShowRun(name, t); });
            if (tally.toDo == 0) labRun->clear();
          }
          if (index == 3) compare_->CopyFromLibary();
          if (index == 1) StopRun();
        },
        [this, &env] {
          DatCmd[0]->setEnabled(true);
          if (!range_.Pending()) {
            env.status.SetProgress(0);
            DatCmd[1]->setEnabled(false);
          }
        });
}

void StoreScript::PickAndBuild(const RangeBuild& build) {
  ScriptEnv& env = env_.script;
  if (!record_.View() || !range_.Press(env, *record_.View(), build)) return;
  Detach();
  if (!EngineRun(build.name,
                 [&] { return build.build(env, record_.IdText(), record_.Rows(), range_.Start(), range_.End()); }))
    QApplication::beep();
  SelectTab(build.view);
  range_.Done();
}

void StoreScript::RunClick(int index) {
  RowsClick(kReadRun, RunCmd, 1, RunCmd[4], index, [this](int own) {
    if (own == 0) {
      Detach();
      MakeBlockRead();
      SelectTab(ViewReceived);
    } else {
      PickAndBuild(kDataBuild);
    }
  });
}

void StoreScript::GoClick(int index) { RowsClick(kSendRun, GoCmd, 0, nullptr, index, {}); }

void StoreScript::RowsClick(const RowRun& run, std::span<QPushButton* const> bar, int first,
                            QPushButton* keptWhilePending, int index, const std::function<void(int)>& own) {
  ScriptEnv& env = env_.script;
  const int stopAt = static_cast<int>(bar.size()) - 1;
  const bool stop = index == stopAt;
  Frame(stop,
        [&] {
          for (int i = 0; i < stopAt; ++i) bar[static_cast<size_t>(i)]->setEnabled(false);
          bar[static_cast<size_t>(stopAt)]->setEnabled(true);
        },
        [&] {
          if (stop) {
            StopRun();
            return;
          }
          const int command = index - first;
          if (command < 0 || command > 2) {
            if (own) own(index);
            return;
          }
          const std::string name = run.names[static_cast<size_t>(command)];
          if (!HasRowsToSend(run, name)) return;
          if (command == 0) {
            run.step(env, *record_.View());
            model_->Refresh();
            ShowCursorRow();
            return;
          }
          if (command == 2 && !AllRows(true)) return;
          Detach();
          run.loop(env, *record_.View(), [this, &name](const RunTally& t) { ShowRun(name, t); });
          SelectTab(run.view);
        },
        [&] {
          if (range_.Pending() && keptWhilePending) {
            keptWhilePending->setEnabled(true);
            return;
          }
          for (int i = 0; i < stopAt; ++i) bar[static_cast<size_t>(i)]->setEnabled(true);
          env.status.SetProgress(0);
          bar[static_cast<size_t>(stopAt)]->setEnabled(false);
        });
}

void StoreScript::CopyFromLibary() { compare_->CopyFromLibary(); }

std::string StoreScript::CompareBaseOnDT(const std::string& current, const std::string& library, vb::Byte dt) {
  return debug::CompareBaseOnDT(env_.main.ThePrompter(), current, library, dt);
}

bool StoreScript::ConvertDataToSingle(const std::string& current, const std::string& library, vb::Byte dt,
                                      vb::Single& a, vb::Single& b) {
  return debug::ConvertDataToSingle(env_.main.ThePrompter(), current, library, dt, a, b);
}

void StoreScript::MakeBlockRead() {
  ScriptEnv& env = env_.script;
  VyrTerm& main = env_.main;
  Session& session = env_.session;
  const std::string query = "SELECT MemMapEdit.MemKey, MemMapEdit.Description, MemMapEdit.AddHex FROM MemMapEdit";
  const std::string order = "ORDER BY MemMapEdit.AddDec";
  const auto pick = [&](const std::string& heading, vb::Integer& address) {
    const std::string key = editors::AndYouShallFind(&main, env.model, session.MainDb(), main.ThePrompter(), "MemKey",
                                                     "", "Description", "", "AddHex", "", query, order, heading);
    activateWindow();
    setFocus();
    if (key.empty()) return false;
    address = MemKeyAddress(session.MemMapRs(), key);
    return true;
  };
  for (;;) {
    vb::Integer start = 0;
    vb::Integer end = 0;
    if (!pick("Select start address", start)) return;
    if (!pick("Start address =" + modVyrScript::HexText(start) + "\r\nSelect end address", end)) return;
    if (end > start) {
      EngineRun("Create Read", [&] {
        return modVyrScript::MakeMemBlockRead(env, record_.Rows(), record_.IdText(), start, end, false);
      });
      return;
    }
    if (main.ThePrompter().MsgBox(EndBelowStartText(start, end), platform::ui::vbRetryCancel,
                                  "Dump Memory Block Create") != platform::ui::vbRetry) {
      env.status.SetScriptLoopDone(true);
      return;
    }
  }
}

}  // namespace vyr::debug
