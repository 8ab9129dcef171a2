#include "vyr/editors/Navigate.h"
#include "vyr/editors/forms/MemMap.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/db/Errors.h"
#include "platform/ui/Text.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/forms/MainWindowNotifier.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/core/modVyr.h"
#include "vyr/editors/BoundRow.h"
#include "vyr/editors/MemMapCommands.h"
#include "vyr/editors/forms/Ed.h"
#include "platform/ui/BoundText.h"
#include "vyr/editors/forms/FormBits.h"
#include "vyr/editors/forms/RecordArrows.h"
#include "vyr/editors/forms/Seek.h"

namespace vyr::editors {

using platform::ui::FromQt;
using platform::ui::ToQt;
using platform::ui::ToQtLines;
namespace ui = platform::ui;

namespace {

struct Bound {
  const char* caption;
  const char* field;
  int maxLength;  // 0: none
  bool multiLine;
  bool readOnly;
};
// By the index of txtFields; rows in the window's order 0 to 5, 7, 6.
const Bound kBound[8] = {
    {"MemKey:", "MemKey", 9, false, false},          {"Description:", "Description", 50, false, false},
    {"AddHex:", "AddHex", 50, false, false},         {"AddDec:", "AddDec", 0, false, true},
    {"MemAbout:", "MemAbout", 0, true, false},       {"DT:", "DT", 2, false, false},
    {"DT.About:", "About", 0, true, false},          {"DtDescription:", "DtDescription", 80, false, false},
};
const int kRowOrder[8] = {0, 1, 2, 3, 4, 5, 7, 6};

const char* const kCommands[5] = {"&Goto", "Update Dec Address", "&Test Edit", "Make Multible Entries", "Delete"};
const char* const kTestEditWaits =
    "Test Edit tries the value editor of the item's data type; this window was opened without the script "
    "windows' editing by type.";

constexpr int16_t kHourglass = 11;
constexpr int16_t kDefaultPointer = 0;

}  // namespace

MemMapData::MemMapData(MemMap* window) : QFrame(window) {
  const RecordArrows made = BuildRecordArrows(this, "datPrimaryRS", [window](int i) { window->Navigate(i); });
  arrows = made.arrows;
  caption = made.caption;
  caption->setText(QStringLiteral(" "));
}

MemMap::MemMap(MemMapServices services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("MemMap"));
  setWindowTitle(QStringLiteral("frmMemMap"));
  BuildControls();
  Attach();
}

MemMap::~MemMap() = default;

void MemMap::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setColumnMinimumWidth(1, 360);
  for (int row = 0; row < 8; ++row) {
    const int i = kRowOrder[row];
    const Bound& b = kBound[i];
    auto* label = new QLabel(QString::fromLatin1(b.caption), this);
    label->setObjectName(Indexed("lblLabels", i));
    lblLabels[static_cast<size_t>(i)] = label;
    QWidget* box = nullptr;
    if (b.multiLine) {
      auto* memo = new QPlainTextEdit(this);
      memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      memo->setFixedHeight(66);
      memo->setTabChangesFocus(true);
      box = memo;
      grid->addWidget(label, row, 0, Qt::AlignTop);
    } else {
      auto* line = new QLineEdit(this);
      platform::ui::LimitTyping(line, b.maxLength);
      box = line;
      grid->addWidget(label, row, 0);
    }
    box->setObjectName(Indexed("txtFields", i));
    if (b.readOnly) box->setEnabled(false);
    grid->addWidget(box, row, 1);
    txtFields[static_cast<size_t>(i)] = box;
  }
  outer->addLayout(grid);
  datPrimaryRS = new MemMapData(this);
  outer->addWidget(datPrimaryRS);
  txtTest = new QLineEdit(QStringLiteral("Text1"), this);
  txtTest->setObjectName(QStringLiteral("txtTest"));
  outer->addWidget(txtTest);
  auto* buttons = new QHBoxLayout;
  for (int i = 0; i < 5; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(kCommands[i]), this);
    b->setObjectName(Indexed("cmdCmd", i));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { Click(i); });
    buttons->addWidget(b);
    cmdCmd[static_cast<size_t>(i)] = b;
  }
  // Without the editing by data type there is nothing to try.
  if (!services_.editDataByType) {
    cmdCmd[2]->setEnabled(false);
    cmdCmd[2]->setToolTip(QString::fromLatin1(kTestEditWaits));
  }
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);
}

// --- MemMapUi ---------------------------------------------------------------

namespace {
constexpr qint64 kRepaintMs = 30;
}  // namespace

void MemMap::SetTest(const std::string& text) {
  const bool due = !sincePaint_.isValid() || sincePaint_.elapsed() >= kRepaintMs;
  if (rebuilding_) {
    test_ = text;
    testShown_ = false;
    if (due) ShowTest();
    return;
  }
  txtTest->setText(ToQt(text));
  txtTest->setCursorPosition(0);  // a long statement shows its beginning
  if (due) {
    txtTest->repaint();
    sincePaint_.start();
  }
}

void MemMap::ShowTest() {
  if (testShown_) return;
  testShown_ = true;
  txtTest->setText(ToQt(test_));
  txtTest->setCursorPosition(0);
  txtTest->repaint();
  sincePaint_.start();
}

std::string MemMap::Test() const { return rebuilding_ ? test_ : FromQt(txtTest->text()); }

int MemMap::StatusFirst::MsgBox(const std::string& prompt, int style, const std::string& title) {
  window_.ShowTest();
  return window_.services_.prompter.MsgBox(prompt, style, title);
}

std::string MemMap::StatusFirst::InputBox(const std::string& prompt, const std::string& title,
                                          const std::string& defaultText) {
  window_.ShowTest();
  return window_.services_.prompter.InputBox(prompt, title, defaultText);
}

void MemMap::SetProgress(int16_t percent) {
  if (services_.setProgress) services_.setProgress(percent);
  // The bar shows with the next paint: the rebuild lets it come a few times
  // a second.
  DoEvents();
}

void MemMap::Hourglass() {
  if (services_.setMousePointer) services_.setMousePointer(kHourglass);
}

void MemMap::DoEvents() {
  // Paints and timers; the user's clicks wait until the rebuild is over.
  if (sinceYield_.isValid() && sinceYield_.elapsed() < kRepaintMs) return;
  ShowTest();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  sinceYield_.start();
}

MemMapEnv MemMap::Env() {
  return {services_.model, services_.db, services_.memMapRs, statusFirst_, *services_.notifier, *this};
}

// --- the data control -------------------------------------------------------

QString MemMap::BoxText(int index) const {
  QWidget* box = txtFields[static_cast<size_t>(index)];
  if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) return memo->toPlainText();
  return static_cast<QLineEdit*>(box)->text();
}

void MemMap::SetBoxText(int index, const QString& text) {
  QWidget* box = txtFields[static_cast<size_t>(index)];
  if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
    memo->setPlainText(text);
  else
    platform::ui::SetBoundText(static_cast<QLineEdit*>(box), text);
}

void MemMap::Attach() {
  attached_ = true;
  FillBoundFields();
}

void MemMap::Detach() {
  attached_ = false;
  shown_ = false;
}

void MemMap::FillBoundFields() {
  platform::db::Recordset& rs = services_.memMapRs;
  std::array<QString, 8> texts{};
  const bool wasShown = shown_;
  try {
    shown_ = attached_ && rs.HasCurrent();
    for (int i = 0; shown_ && i < 8; ++i) {
      const std::string value = modVyr::VarToStr(rs.Get(kBound[i].field));
      texts[static_cast<size_t>(i)] = kBound[i].multiLine ? ToQtLines(value) : ToQt(value);
    }
    if (shown_) shownRow_ = rs.GetBookmark();
  } catch (const vb::RuntimeError& e) {
    // Another program's lock kept the row from us (the wait was given up):
    // the boxes keep what they show, and what was typed there.
    if (e.Number() == platform::db::err::Locked || e.Number() == platform::db::err::ReadLocked) {
      shown_ = wasShown;
      return;
    }
    // A row that went while it was shown (another user of MemMapRs): the boxes show none.
    shown_ = false;
    texts = {};
  }
  for (int i = 0; i < 8; ++i) {
    SetBoxText(i, texts[static_cast<size_t>(i)]);
    filled_[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)];
  }
}

bool MemMap::SaveBoundFields() {
  if (!shown_) return true;
  std::vector<int> changed;
  for (int i = 0; i < 8; ++i)
    if (!kBound[i].readOnly && BoxText(i) != filled_[static_cast<size_t>(i)]) changed.push_back(i);
  if (changed.empty()) return true;
  platform::db::Recordset& rs = services_.memMapRs;
  BoundValues values;
  for (int i : changed) {
    std::string text = FromQt(BoxText(i));
    if (kBound[i].multiLine) text = vb::Replace(vb::Replace(text, "\r\n", "\n"), "\n", "\r\n");
    const bool number = std::string(kBound[i].field) == "DT";
    values.emplace_back(kBound[i].field, text.empty() && number ? vb::Value::Null() : vb::Value(text));
  }
  try {
    // The row the boxes show, wherever another user of MemMapRs has moved it.
    rs.SetBookmark(shownRow_);
  } catch (const vb::RuntimeError& e) {
    services_.prompter.MsgBox(kDataErrorPrefix + e.Description(), ui::vbOKOnly);
    return false;
  }
  std::string refused;
  if (!WriteBoundRow(rs, values, false, services_.prompter, kDataErrorPrefix, &refused)) {
    // The refused box shows the stored value again and takes the keys: the
    // data type box keeps two characters, so "2,5" would stay as "2,".
    for (int i : changed)
      if (refused == kBound[i].field) {
        SetBoxText(i, filled_[static_cast<size_t>(i)]);
        txtFields[static_cast<size_t>(i)]->setFocus();
      }
    return false;
  }
  FillBoundFields();
  return true;
}

void MemMap::Navigate(int move) {
  if (!attached_ || rebuilding_ || !SaveBoundFields()) return;
  platform::db::Recordset& rs = services_.memMapRs;
  try {
    if (shown_) rs.SetBookmark(shownRow_);
    MoveAsNavigator(rs, move);
  } catch (const vb::RuntimeError& e) {
    services_.prompter.MsgBox("Data error event hit err:" + e.Description(), ui::vbOKOnly);
  }
  FillBoundFields();
}

// --- commands ---------------------------------------------------------------

void MemMap::Click(int index) {
  if (rebuilding_) return;
  QPushButton* pressed = cmdCmd[static_cast<size_t>(index)];
  pressed->setEnabled(false);
  if (SaveBoundFields()) {
    try {
      switch (index) {
        case 0: Goto(); break;
        case 1: UpdateDecAddress(); break;
        case 2: TestEdit(); break;
        case 3: MakeMultibleEntries(); break;
        case 4: Delete(); break;
        default: break;
      }
    } catch (const vb::RuntimeError& e) {
      rebuilding_ = false;
      services_.prompter.MsgBox(e.Description(), ui::vbCritical);
      Attach();
      SetTest(Test() + "!!??");
      if (services_.setMousePointer) services_.setMousePointer(kDefaultPointer);
    }
  }
  // Every button comes back, also after a failure (the window stays usable).
  for (size_t i = 0; i < cmdCmd.size(); ++i) cmdCmd[i]->setEnabled(i != 2 || services_.editDataByType);
  for (QPushButton* arrow : datPrimaryRS->arrows) arrow->setEnabled(true);
}

void MemMap::Goto() {
  const std::string key = AndYouShallFind(
      this, services_.model, services_.db, services_.prompter, "MemKey", "", "Description", "", "AddHex", "",
      "SELECT MemMapEdit.MemKey, MemMapEdit.Description, MemMapEdit.AddHex FROM MemMapEdit",
      "ORDER BY MemMapEdit.AddDec", "Go To Command");
  activateWindow();
  platform::db::Recordset& rs = services_.memMapRs;
  rs.FindFirst(MemKeyCriterion(key));
  if (rs.NoMatch() && shown_) rs.SetBookmark(shownRow_);
  FillBoundFields();
}

void MemMap::UpdateDecAddress() {
  // The first yield of a rebuild comes at once.
  sinceYield_.invalidate();
  // Nothing else runs on the map while it is rebuilt.
  for (QPushButton* b : cmdCmd) b->setEnabled(false);
  for (QPushButton* arrow : datPrimaryRS->arrows) arrow->setEnabled(false);
  test_ = Test();
  rebuilding_ = true;
  Detach();
  auto env = Env();
  try {
    RebuildMemoryMap(env);
  } catch (...) {
    ShowTest();
    rebuilding_ = false;
    throw;
  }
  ShowTest();
  rebuilding_ = false;
  Attach();
  if (services_.setMousePointer) services_.setMousePointer(kDefaultPointer);
}

void MemMap::TestEdit() {
  std::string value = Test();
  const vb::Byte dt = vb::CByte(vb::Value(FromQt(BoxText(5))));
  if (services_.editDataByType(value, dt, FromQt(BoxText(7)))) SetTest(value);
}

void MemMap::MakeMultibleEntries() {
  auto env = Env();
  const ArraySource source = ReadArraySource(env);
  std::vector<std::string> values = ArrayFieldValues(source);
  if (FldsEdit(this, kArrayMessage, values, ArrayFieldCaptions(), ArrayFieldLengths(), kArrayCaption)) {
    Detach();
    editors::MakeMultibleEntries(env, source, values);
  }
  Attach();
  SetTest("Done");
  if (services_.setMousePointer) services_.setMousePointer(kDefaultPointer);
}

void MemMap::Delete() {
  platform::db::Recordset& rs = services_.memMapRs;
  if (shown_) rs.SetBookmark(shownRow_);
  DeleteItem(rs);
  FillBoundFields();
}

void MemMap::closeEvent(QCloseEvent* event) {
  // The rebuild stands on this window's status line until it returns.
  if (rebuilding_) {
    event->ignore();
    return;
  }
  SaveBoundFields();
  QWidget::closeEvent(event);
}

// --- the main window's Edit item --------------------------------------------

void AttachMemMap(VyrTerm& main, Session& session, QObject* owner,
                  const std::function<bool(std::string&, vb::Byte, const std::string&)>& testEdit) {
  const std::vector<std::string>& items = main.Profile().editMenu;
  const auto at = std::find(items.begin(), items.end(), "Mem Map");
  if (at == items.end() || !main.Profile().hasTableEditors) return;
  QAction* item = main.Menus().menEdit[static_cast<size_t>(at - items.begin())];
  item->setEnabled(true);
  auto open = std::make_shared<QPointer<QMdiSubWindow>>();
  QObject::connect(item, &QAction::triggered, owner, [&main, &session, open, &testEdit] {
    if (*open) {
      main.Mdi()->setActiveSubWindow(*open);
      (*open)->showNormal();
      return;
    }
    MemMapServices services{main.Profile(),
                            session.MainDb(),
                            session.MemMapRs(),
                            main.ThePrompter(),
                            std::make_shared<MainWindowNotifier>(main),
                            [&main](int16_t percent) { main.TheStatus().SetProgress(percent); },
                            [&main](int16_t pointer) { main.SetMousePointer(pointer); },
                            testEdit};
    auto* window = new MemMap(std::move(services));
    QMdiSubWindow* sub = main.Mdi()->addSubWindow(
        window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                    Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    *open = sub;
    sub->show();
  });
}

}  // namespace vyr::editors
