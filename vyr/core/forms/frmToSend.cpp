#include "vyr/core/forms/frmToSend.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Twips.h"

namespace vyr {

using platform::ui::PlaceTwips;

namespace {

// Merin opens it where it was designed on the screen, Taldo over its owner.
struct ToSendRules {
  bool atDesignPlace;
};

}  // namespace

frmToSend::frmToSend(QWidget* owner, DeviceModel model) : QDialog(owner), model_(model) {
  setObjectName(QStringLiteral("frmToSend"));
  setWindowTitle(QStringLiteral("Outputs To Send"));
  platform::ui::SetFixedDialogFrame(this, false);
  platform::ui::FixSizeTwips(this, 5910, 3225);

  txtMsg = platform::ui::NewTextBox(this, "txtMsg", false, 210, 120, 4320, 1335);

  const char* captions[2] = {"OK", "Cancel"};
  for (int i = 0; i < 2; ++i) {
    auto* button = new QPushButton(QString::fromLatin1(captions[i]), this);
    button->setObjectName(QStringLiteral("cmdExit(%1)").arg(i));
    PlaceTwips(button, 4620, i == 0 ? 120 : 840, 1170, 615);
    cmdExit[static_cast<size_t>(i)] = button;
  }
  connect(cmdExit[0], &QPushButton::clicked, this, [this] {
    Accepted = true;
    done(QDialog::Accepted);
  });
  connect(cmdExit[1], &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

  for (int i = 0; i < 8; ++i) {
    auto* box = new QCheckBox(this);
    box->setObjectName(QStringLiteral("chOutput(%1)").arg(i));
    PlaceTwips(box, i < 4 ? 210 : 3150, 1560 + 360 * (i % 4), 2600, 375);
    chOutput[static_cast<size_t>(i)] = box;
  }
}

bool frmToSend::MakeChoise() {
  Accepted = false;
  static constexpr ToSendRules taldo{false}, merin{true};
  if (ByModel(model_, taldo, merin).atDesignPlace)
    platform::ui::MoveOnScreenTwips(this, 2385, 3180);
  else
    platform::ui::CentreOnOwner(this);
  exec();
  return Accepted;
}

}  // namespace vyr
