#include "vyr/equation/forms/frmEngInCal.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/ui/Frame.h"
#include "platform/ui/Text.h"

namespace vyr {

using modEquShared::kCalBoxes;
using platform::ui::FromQt;
using platform::ui::ToQt;

namespace {

// The boxes of each group: range, engineering, known inputs, readings, new range.
constexpr std::array<std::array<int, 2>, 5> kGroupBoxes{{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}}};
// The groups of each frame.
constexpr std::array<std::array<int, 2>, 3> kFrameGroups{{{0, 1}, {2, 3}, {4, -1}}};

}  // namespace

frmEngInCal::frmEngInCal(QWidget* owner, modEquShared::EngInCal& cal) : QDialog(owner), cal_(cal) {
  const modEquShared::CalDesign& d = cal.design;
  setObjectName(QStringLiteral("frmEngInCal"));
  setWindowTitle(QStringLiteral("Calibrate Input in Engineering Units"));
  platform::ui::SetFixedDialogFrame(this, true);
  auto* top = new QVBoxLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);
  for (size_t f = 0; f < kFrameGroups.size(); ++f) {
    if (d.banners[f][0] != '\0') {
      auto* banner = new QLabel(QString::number(f + 1) + QStringLiteral(" ") + ToQt(d.banners[f]), this);
      banner->setWordWrap(true);
      QFont bold = banner->font();
      bold.setBold(true);
      banner->setFont(bold);
      top->addWidget(banner);
    }
    auto* frame = new QGroupBox(ToQt(d.frames[f]), this);
    frame->setObjectName(QStringLiteral("frmInpSettings(%1)").arg(f));
    auto* row = new QHBoxLayout(frame);
    for (int g : kFrameGroups[f]) {
      if (g < 0) continue;
      auto* group = new QGroupBox(ToQt(d.groups[static_cast<size_t>(g)]), frame);
      group->setObjectName(QStringLiteral("grpFrm(%1)").arg(g));
      auto* grid = new QGridLayout(group);
      for (int k = 0; k < 2; ++k) {
        const int i = kGroupBoxes[static_cast<size_t>(g)][static_cast<size_t>(k)];
        labField[i] = new QLabel(ToQt(d.captions[i]), group);
        labField[i]->setObjectName(QStringLiteral("labField(%1)").arg(i));
        txtField[i] = new QLineEdit(group);
        txtField[i]->setObjectName(QStringLiteral("txtField(%1)").arg(i));
        txtField[i]->setMinimumWidth(110);
        if (d.tags[i]) platform::ui::SetTag(txtField[i], d.tags[i]);
        const bool readOnly = (i < 4 && d.presentLocked) || (i >= 8 && d.resultsReadOnly);
        txtField[i]->setReadOnly(readOnly);
        txtField[i]->setMouseTracking(true);
        txtField[i]->installEventFilter(this);
        grid->addWidget(labField[i], k, 0);
        grid->addWidget(txtField[i], k, 1);
        connect(txtField[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
          cal_.SetText(i, FromQt(text));
          Redraw();
        });
      }
      row->addWidget(group);
    }
    top->addWidget(frame);
  }
  txtHelper = new QPlainTextEdit(this);
  txtHelper->setObjectName(QStringLiteral("txtHelper"));
  txtHelper->setReadOnly(true);
  txtHelper->setFixedHeight(110);
  QPalette tip = txtHelper->palette();
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
  txtHelper->setPalette(tip);
  top->addWidget(txtHelper);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  const char* captions[] = {"OK", "Cancel"};
  for (size_t k = 0; k < cmdFunct.size(); ++k) {
    cmdFunct[k] = new QPushButton(QString::fromLatin1(captions[k]), this);
    cmdFunct[k]->setObjectName(QStringLiteral("cmdFunct(%1)").arg(k));
    buttons->addWidget(cmdFunct[k]);
    connect(cmdFunct[k], &QPushButton::clicked, this, [this, k] {
      ButtonPressed = static_cast<int16_t>(k);
      hide();
    });
  }
  cmdFunct[0]->setDefault(true);
  top->addLayout(buttons);
  Redraw();
}

void frmEngInCal::Redraw() {
  const QColor red(255, 0, 0);
  for (int i = 0; i < kCalBoxes; ++i) {
    const QString text = ToQt(cal_.txtField[i]);
    if (txtField[i]->text() != text) {
      const QSignalBlocker quiet(txtField[i]);
      txtField[i]->setText(text);
    }
    QPalette p = labField[i]->palette();
    p.setColor(QPalette::WindowText, cal_.captionRed[i] ? red : palette().color(QPalette::ButtonText));
    labField[i]->setPalette(p);
  }
  cmdFunct[0]->setEnabled(cal_.okEnabled);
  const QString help = platform::ui::ToQtLines(cal_.txtHelper);
  if (txtHelper->toPlainText() != help) txtHelper->setPlainText(help);
}

bool frmEngInCal::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseMove) {
    for (int i = 0; i < kCalBoxes; ++i)
      if (watched == txtField[i]) {
        cal_.FieldCheck(i);
        Redraw();
      }
  }
  return QDialog::eventFilter(watched, event);
}

std::optional<std::pair<std::string, std::string>> frmEngInCal::GetChange(
    QWidget* owner, const Model& model, std::function<std::string(const std::string&)> getMessage,
    UserNotifier& notifier, const std::array<std::string, 4>& page,
    const std::function<void(const std::string&)>& showStatusLabel) {
  modEquShared::EngInCal cal(model, std::move(getMessage), notifier);
  frmEngInCal dialog(owner, cal);
  if (cal.design.showsStatusLabel && showStatusLabel) showStatusLabel(FromQt(dialog.windowTitle()));
  cal.FillFrom(page);
  dialog.Redraw();
  dialog.ButtonPressed = 1;
  // Centred at the size its layout gives it, not at the size it has before
  // its first show: it grew from there at its show, down past the screen.
  dialog.adjustSize();
  platform::ui::CentreOnScreen(&dialog);
  dialog.exec();
  if (owner) owner->activateWindow();
  // OK counts only while it was enabled: a press needs an enabled button.
  if (dialog.ButtonPressed != 0) return std::nullopt;
  return std::make_pair(cal.txtField[8], cal.txtField[9]);
}

}  // namespace vyr
