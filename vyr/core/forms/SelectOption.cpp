#include "vyr/core/forms/SelectOption.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"

namespace vyr {

using platform::ui::OldFont;
using platform::ui::PlaceTwips;
using platform::ui::ToQt;

const SelectOptionDesign& SelectOptionDesignOf(DeviceModel model) {
  static const SelectOptionDesign taldo{8310, 4140,
                                        {0, 0, 6975, 2025},
                                        {7080, 120, 1200, 795},
                                        {7080, 1080, 1200, 795},
                                        {120, 2160, 3945, 495},
                                        false, false, false};
  static const SelectOptionDesign merin{7245, 3150,
                                        {0, 0, 5895, 2025},
                                        {5985, 120, 1200, 795},
                                        {5985, 1080, 1200, 795},
                                        {105, 2160, 6945, 255},
                                        true, true, true};
  return ByModel(model, taldo, merin);
}

namespace {

// The second column starts 20 twips right of the first.
constexpr double kColumnGap = 20;

}  // namespace

std::vector<TwipsBox> RunOptionPlaces(DeviceModel model, int count) {
  const SelectOptionDesign& design = SelectOptionDesignOf(model);
  const TwipsBox first = design.option0;
  std::vector<TwipsBox> places;
  if (count <= 0) return places;
  places.push_back(first);
  if (design.oneColumn) {
    for (int i = 1; i < count; ++i) {
      TwipsBox next = first;
      next.top = places.back().top + 1.2 * places.back().height;
      places.push_back(next);
    }
    return places;
  }
  const int rows = (count + 1) / 2;
  for (int i = 1; i < count; ++i) {
    TwipsBox next = first;
    if (i == rows) {
      next.top = first.top;
    } else {
      next.top = places.back().top + 1.05 * places.back().height;
    }
    if (i >= rows) next.left = first.left + first.width + kColumnGap;
    places.push_back(next);
  }
  return places;
}

double RunInnerHeight(DeviceModel model, int count) {
  const std::vector<TwipsBox> places = RunOptionPlaces(model, count < 1 ? 1 : count);
  if (SelectOptionDesignOf(model).oneColumn) return places.back().top + 2 * places.back().height;
  const int rows = (static_cast<int>(places.size()) + 1) / 2;
  // Ends at the bottom of the first column's last row.
  return places.front().height + places[static_cast<size_t>(rows - 1)].top;
}

double MessageTextTop(DeviceModel model) {
  const SelectOptionDesign& design = SelectOptionDesignOf(model);
  return design.messageAtTop ? 0 : design.ok.top;
}

double MessageInnerHeight(DeviceModel model) {
  return SelectOptionDesignOf(model).txtMessage.height + MessageTextTop(model);
}

SelectOption::SelectOption(QWidget* owner, DeviceModel model) : QDialog(owner), model_(model) {
  const SelectOptionDesign& design = SelectOptionDesignOf(model);
  setObjectName(QStringLiteral("SelectOption"));
  platform::ui::SetFixedDialogFrame(this, true);
  setFont(OldFont("MS Sans Serif", 8.25, true));
  platform::ui::FixSizeTwips(this, design.width, design.height);

  const TwipsBox& t = design.txtMessage;
  txtMessage = platform::ui::NewTextBox(this, "txtMessage", true, t.left, t.top, t.width, t.height);
  txtMessage->setFont(OldFont("Arial", 11.25, true));

  auto makeButton = [this](const char* name, const char* caption, const char* picture, const TwipsBox& place) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(OldFont("Arial", 9.75, true));
    button->setIcon(QIcon(platform::ui::PicturePath(QString::fromLatin1(picture))));
    button->setIconSize(QSize(24, 24));
    PlaceTwips(button, place.left, place.top, place.width, place.height);
    return button;
  };
  OK = makeButton("OK", "OK", "OK.png", design.ok);
  OK->setDefault(true);
  cmdCancel = makeButton("cmdCancel", "Cancel", "Cancel.png", design.cancel);
  connect(OK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(cmdCancel, &QPushButton::clicked, this, &SelectOption::CancelClicked);

  QRadioButton* first = AddOption(design.option0);
  first->setFont(OldFont("Arial", 11.25, true));
}

QRadioButton* SelectOption::AddOption(const TwipsBox& place) {
  auto* option = new QRadioButton(this);
  option->setObjectName(QStringLiteral("OneOfTheFollowing(%1)").arg(OneOfTheFollowing.size()));
  if (!OneOfTheFollowing.empty()) option->setFont(OneOfTheFollowing.front()->font());
  PlaceTwips(option, place.left, place.top, place.width, place.height);
  OneOfTheFollowing.push_back(option);
  return option;
}

void SelectOption::CancelClicked() {
  Cancelled = true;
  done(QDialog::Rejected);
}

void SelectOption::Preselect() {
  PreselectPending = false;
  if (PreselectIndex < 0 || PreselectIndex > LastOptionIndex) return;
  const auto i = static_cast<size_t>(PreselectIndex);
  if (i >= OneOfTheFollowing.size()) return;
  QRadioButton* option = OneOfTheFollowing[i];
  option->setChecked(true);
  if (option->isEnabled()) option->setFocus();
}

void SelectOption::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (PreselectPending) Preselect();
}

namespace {
bool Usable(const QPushButton* button) { return button->isVisibleTo(button->window()) && button->isEnabled(); }
}  // namespace

void SelectOption::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    // Escape is the Cancel button's; without it Escape does nothing.
    if (Usable(cmdCancel)) cmdCancel->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void SelectOption::closeEvent(QCloseEvent* event) {
  // The close button is a Cancel when the window offers one; a Message
  // without Cancel closes as "OK".
  if (Usable(cmdCancel)) Cancelled = true;
  done(Cancelled ? QDialog::Rejected : QDialog::Accepted);
  event->accept();
}

bool Run(QWidget* owner, DeviceModel model, int16_t& index, const std::vector<std::string>& options,
         const std::string& caption, const std::string& message) {
  platform::ui::ArrowPointer arrow;
  SelectOption window(owner, model);
  window.PreselectPending = true;
  window.setWindowTitle(ToQt(caption));
  if (!message.empty()) {
    window.txtMessage->setPlainText(platform::ui::ToQtLines(message));
    window.txtMessage->setVisible(true);
  } else {
    window.txtMessage->setVisible(false);
  }
  window.PreselectIndex = index;
  window.LastOptionIndex = static_cast<int16_t>(static_cast<int>(options.size()) - 1);
  const std::vector<TwipsBox> places = RunOptionPlaces(model, static_cast<int>(options.size()));
  for (size_t i = 0; i < options.size(); ++i) {
    QRadioButton* option = i == 0 ? window.OneOfTheFollowing.front() : window.AddOption(places[i]);
    option->setText(ToQt(options[i]));
    option->setVisible(true);
  }
  if (options.empty()) window.OneOfTheFollowing.front()->setVisible(false);
  const SelectOptionDesign& design = SelectOptionDesignOf(model);
  // An option wider than its place would run into its neighbour, and a
  // missing message would leave its area empty: then the options go in one
  // column of the widest, beside the buttons when there is no message, and
  // the window grows to fit.
  double widest = 0;
  bool cut = false;
  for (size_t i = 0; i < options.size(); ++i) {
    QRadioButton* option = window.OneOfTheFollowing[i];
    const double needed = platform::ui::PixelsToTwipsX(option->sizeHint().width(), option);
    widest = std::max(widest, needed);
    cut = cut || needed > places[i].width;
  }
  if (!cut && !message.empty()) {
    platform::ui::FixSizeTwips(&window, design.width, RunInnerHeight(model, static_cast<int>(options.size())));
  } else {
    const double margin = design.option0.left;
    const double width = widest + margin;
    const double step = design.option0.height * 1.2;
    const double top = message.empty() ? design.ok.top : design.option0.top;
    for (size_t i = 0; i < options.size(); ++i)
      PlaceTwips(window.OneOfTheFollowing[i], margin, top + step * static_cast<double>(i), width,
                 design.option0.height);
    const double buttons = message.empty() ? std::max(design.ok.left, margin + width + margin) : design.ok.left;
    PlaceTwips(window.OK, buttons, design.ok.top, design.ok.width, design.ok.height);
    PlaceTwips(window.cmdCancel, buttons, design.cancel.top, design.cancel.width, design.cancel.height);
    const double right = design.width - design.ok.left - design.ok.width;
    const double optionsEnd = top + step * static_cast<double>(options.size());
    platform::ui::FixSizeTwips(&window, std::max({design.width, buttons + design.ok.width + right, width + 2 * margin}),
                               std::max(optionsEnd, design.cancel.top + design.cancel.height) + margin);
  }
  if (SelectOptionDesignOf(model).centresOnOwner) platform::ui::CentreOnOwner(&window);
  window.Cancelled = false;
  window.exec();
  if (window.Cancelled) return false;
  for (size_t i = 0; i < window.OneOfTheFollowing.size() && i < options.size(); ++i) {
    if (window.OneOfTheFollowing[i]->isChecked()) {
      index = static_cast<int16_t>(i);
      break;
    }
  }
  return true;
}

bool Message(QWidget* owner, DeviceModel model, const std::string& text, bool showCancel,
             const std::optional<std::string>& caption) {
  platform::ui::ArrowPointer arrow;
  SelectOption window(owner, model);
  window.PreselectPending = true;
  window.setWindowTitle(caption ? ToQt(*caption)
                                : QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
  window.txtMessage->setPlainText(platform::ui::ToQtLines(text));
  window.txtMessage->setVisible(true);
  QRadioButton* option = window.OneOfTheFollowing.front();
  option->setChecked(false);
  option->setEnabled(false);
  window.PreselectIndex = 100;
  const SelectOptionDesign& design = SelectOptionDesignOf(model);
  PlaceTwips(window.txtMessage, design.txtMessage.left, MessageTextTop(model), design.txtMessage.width,
             design.txtMessage.height);
  platform::ui::FixSizeTwips(&window, design.width, MessageInnerHeight(model));
  if (!showCancel) {
    window.cmdCancel->setVisible(false);
    window.cmdCancel->setEnabled(false);
  }
  if (SelectOptionDesignOf(model).centresOnOwner) platform::ui::CentreOnOwner(&window);
  window.Cancelled = false;
  window.exec();
  return !window.Cancelled;
}

}  // namespace vyr
