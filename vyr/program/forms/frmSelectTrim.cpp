#include "vyr/program/forms/frmSelectTrim.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "platform/vb/RuntimeError.h"

namespace vyr {

using platform::ui::OldFont;
using platform::ui::ToQt;

namespace {

constexpr int16_t kSectionGroup = 1;

// The fixed captions of each group (index 1 first); the input and
// constant captions are placeholders the caller replaces.
const std::array<std::vector<const char*>, 7> kCaptions{{
    {"Enable Trim Menu", "Enable Config Mode", nullptr, "Enable Hot Key"},
    {"Inputs", "Output", "Relay 1", "Relay 2", "Constants", "System"},
    {"CH1", "CH2", "P1", "P2"},
    {"Hi Trip", "Lo Trip", "On Delay", "Off Delay", "Overide Timer"},
    {"Hi Trip", "Lo Trip", "On Delay", "Off Delay", "Overide Timer"},
    {"Con a", "Con b", "Con c", "Con d", "Con e", "Con f", "Con g", "Con h", "Con i", "Con j"},
    {"Aux. Voltage", "P1/P2 Threshold"},
}};

// The item group each section governs; 0 for none (Output).
constexpr std::array<int16_t, 7> kItemsOfSection{0, 2, 0, 3, 4, 5, 6};

bool NotUsed(const QCheckBox* box) { return platform::ui::Tag(box) == program::kTrimNotUsed; }

}  // namespace

frmSelectTrim::frmSelectTrim(QWidget* owner, const Model& model)
    : QDialog(owner), layout_(program::TrimLayoutOf(model)) {
  setObjectName(QStringLiteral("frmSelectTrim"));
  setWindowTitle(QStringLiteral("Configure QF550 Trim Mode"));
  platform::ui::SetFixedDialogFrame(this, false);
  platform::ui::WithoutMinimiseAndMaximise(this);
  setFont(OldFont("MS Sans Serif", 8.25, true));

  auto* top = new QGridLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);

  txtMsg = platform::ui::NewTextBox(this, "txtMsg", true, 0, 0, 9000, 1200);
  txtMsg->setFixedHeight(platform::ui::TwipsToPixelsY(1200, this));
  top->addWidget(txtMsg, 0, 0, 1, 7);

  frmT0 = new QGroupBox(QStringLiteral("Mode"), this);
  frmT0->setObjectName(QStringLiteral("frmT(0)"));
  auto* mode = new QVBoxLayout(frmT0);
  for (int16_t i = 1; i <= layout_.LastIndex(0); ++i)
    if (layout_.Has(0, i)) mode->addWidget(AddBox(0, i, kCaptions[0][static_cast<size_t>(i - 1)], frmT0));
  frmDefault = new QGroupBox(QStringLiteral("Default"), frmT0);
  frmDefault->setObjectName(QStringLiteral("frmDefault"));
  auto* defaults = new QVBoxLayout(frmDefault);
  const std::array<const char*, 2> optCaptions{"Trim Menu", "Config Menu"};
  for (size_t i = 0; i < OptDefault_.size(); ++i) {
    OptDefault_[i] = new QRadioButton(QString::fromLatin1(optCaptions[i]), frmDefault);
    OptDefault_[i]->setObjectName(QStringLiteral("OptDefault(%1)").arg(i));
    defaults->addWidget(OptDefault_[i]);
  }
  OptDefault_[0]->setChecked(true);
  mode->addWidget(frmDefault);
  mode->addStretch();
  top->addWidget(frmT0, 1, 0);

  // One column a section: its box, then its items.
  for (int16_t s = 1; s <= layout_.LastIndex(kSectionGroup); ++s) {
    auto* column = new QVBoxLayout;
    QCheckBox* section = AddBox(kSectionGroup, s, kCaptions[kSectionGroup][static_cast<size_t>(s - 1)], this);
    QFont big = OldFont("Arial", 14.25, true);
    big.setItalic(true);
    section->setFont(big);
    column->addWidget(section);
    const int16_t g = kItemsOfSection[static_cast<size_t>(s)];
    for (int16_t i = 1; g != 0 && i <= layout_.LastIndex(g); ++i)
      column->addWidget(AddBox(g, i, kCaptions[static_cast<size_t>(g)][static_cast<size_t>(i - 1)], this));
    column->addStretch();
    top->addLayout(column, 1, s);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  const std::array<const char*, 2> exitCaptions{"OK", "Cancel"};
  for (size_t i = 0; i < cmdExit.size(); ++i) {
    cmdExit[i] = new QPushButton(QString::fromLatin1(exitCaptions[i]), this);
    cmdExit[i]->setObjectName(QStringLiteral("cmdExit(%1)").arg(i));
    // No key closes the window: only a click on OK or Cancel.
    cmdExit[i]->setAutoDefault(false);
    buttons->addWidget(cmdExit[i]);
    connect(cmdExit[i], &QPushButton::clicked, this, [this, i] {
      if (i == 0) Result = true;
      hide();
    });
  }
  top->addLayout(buttons, 2, 0, 1, 7);

  // Ticks set while loading also toggle; the rules ignore them until shown.
  for (int16_t g : {int16_t{0}, kSectionGroup})
    for (QCheckBox* box : chkT[static_cast<size_t>(g)])
      if (box != nullptr) connect(box, &QCheckBox::toggled, this, [this] { UpdateAvailabality(); });
}

QCheckBox* frmSelectTrim::AddBox(int16_t group, int16_t index, const char* caption, QWidget* parent) {
  auto& boxes = chkT[static_cast<size_t>(group)];
  if (boxes.size() <= static_cast<size_t>(index)) boxes.resize(static_cast<size_t>(index) + 1, nullptr);
  auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setObjectName(QStringLiteral("chkT%1(%2)").arg(group).arg(index));
  boxes[static_cast<size_t>(index)] = box;
  return box;
}

QCheckBox* frmSelectTrim::Box(int16_t group, int16_t index) const {
  if (group >= 0 && group < static_cast<int16_t>(chkT.size()) && index >= 0) {
    const auto& boxes = chkT[static_cast<size_t>(group)];
    if (static_cast<size_t>(index) < boxes.size() && boxes[static_cast<size_t>(index)] != nullptr)
      return boxes[static_cast<size_t>(index)];
  }
  vb::Raise(340, "Control array element '" + std::to_string(index) + "' doesn't exist");
}

void frmSelectTrim::UpdateAvailabality() {
  if (Loading) return;
  const bool trim = chkT[0][1]->isChecked();
  for (int16_t s = 1; s <= layout_.LastIndex(kSectionGroup); ++s) {
    QCheckBox* section = chkT[kSectionGroup][static_cast<size_t>(s)];
    section->setEnabled(!NotUsed(section) && trim);
  }
  frmDefault->setEnabled(trim && chkT[0][2]->isChecked());
  for (int16_t s = 1; s <= layout_.LastIndex(kSectionGroup); ++s) {
    const int16_t g = kItemsOfSection[static_cast<size_t>(s)];
    if (g == 0) continue;
    QCheckBox* section = chkT[kSectionGroup][static_cast<size_t>(s)];
    const bool open = section->isEnabled() && section->isChecked();
    for (QCheckBox* item : chkT[static_cast<size_t>(g)])
      if (item != nullptr && !NotUsed(item)) item->setEnabled(open);
  }
}

bool frmSelectTrim::Value(int16_t group, int16_t index) const { return Box(group, index)->isChecked(); }
void frmSelectTrim::SetValue(int16_t group, int16_t index, bool ticked) { Box(group, index)->setChecked(ticked); }
std::string frmSelectTrim::Tag(int16_t group, int16_t index) const { return platform::ui::Tag(Box(group, index)); }
void frmSelectTrim::SetTag(int16_t group, int16_t index, const std::string& tag) {
  platform::ui::SetTag(Box(group, index), tag);
}
bool frmSelectTrim::Enabled(int16_t group, int16_t index) const { return Box(group, index)->isEnabled(); }
void frmSelectTrim::SetEnabled(int16_t group, int16_t index, bool enabled) { Box(group, index)->setEnabled(enabled); }
void frmSelectTrim::SetCaption(int16_t group, int16_t index, const std::string& caption) {
  Box(group, index)->setText(ToQt(caption));
}

bool frmSelectTrim::OptDefault(int16_t index) const {
  if (index < 0 || index > 1) vb::Raise(340, "Control array element '" + std::to_string(index) + "' doesn't exist");
  return OptDefault_[static_cast<size_t>(index)]->isChecked();
}

void frmSelectTrim::SelectOptDefault(int16_t index) {
  if (index < 0 || index > 1) vb::Raise(340, "Control array element '" + std::to_string(index) + "' doesn't exist");
  OptDefault_[static_cast<size_t>(index)]->setChecked(true);
}

void frmSelectTrim::SetMsg(const std::string& text) { txtMsg->setPlainText(platform::ui::ToQtLines(text)); }

bool frmSelectTrim::MakeChoise() {
  Result = false;
  adjustSize();
  platform::ui::CentreOnScreen(this);
  exec();
  if (QWidget* owner = parentWidget()) owner->activateWindow();
  return Result;
}

void frmSelectTrim::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Loading = false;
  UpdateAvailabality();
}

void frmSelectTrim::keyPressEvent(QKeyEvent* event) {
  // Escape would reject the dialog; only OK and Cancel close it.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

program::TrimDialogLoader TrimDialogLoaderFor(QWidget* owner, const Model& model) {
  return [owner, model] { return std::unique_ptr<program::TrimDialog>(new frmSelectTrim(owner, model)); };
}

}  // namespace vyr
