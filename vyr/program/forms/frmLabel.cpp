#include "vyr/program/forms/frmLabel.h"

#include <QLabel>
#include <algorithm>
#include <exception>

#include "platform/ui/Frame.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"

namespace vyr {

// Kept over the other windows: it is shown before the window of the
// operation it describes (the wizard), which a window manager would stack
// over it.
frmLabel::frmLabel() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmLabel"));
  platform::ui::SetTag(this, "Label");
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
  setPalette(colours);
  setAutoFillBackground(true);
  platform::ui::FixSizeTwips(this, 3255, 285);
  platform::ui::MoveOnScreenTwips(this, 465, 75);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setAttribute(Qt::WA_TranslucentBackground);
  QFont font = platform::ui::OldFont("MS Sans Serif", 8.25, true);
  font.setItalic(true);
  Label1->setFont(font);
  platform::ui::PlaceTwips(Label1, 120, 0, 2895, 255);
}

void frmLabel::FitText() {
  // The form's width held its texts in the old face; a longer text widens
  // the note (the label keeps its margins) rather than being cut.
  const int margin = platform::ui::TwipsToPixelsX(120, this);
  const int design = platform::ui::TwipsToPixelsX(2895, this);
  const int needed = Label1->fontMetrics().horizontalAdvance(Label1->text()) + 2 * Label1->margin() + 2;
  const int width = std::max(design, needed);
  Label1->resize(width, Label1->height());
  setFixedSize(width + 2 * margin, height());
}

void StatusLabel::ShowStatusLabel(const std::string& text) {
  // A status note never stops the operation it describes: each step that
  // fails is skipped.
  auto step = [](auto&& action) {
    try {
      action();
    } catch (const std::exception&) {
    }
  };
  step([&] {
    if (!window_) window_ = std::make_unique<frmLabel>();
  });
  if (!window_) return;
  step([&] { window_->Label1->setText(platform::ui::ToQt(text)); });
  step([&] { window_->FitText(); });
  step([&] { window_->Label1->repaint(); });
  step([&] { window_->show(); });
  step([&] {
    window_->activateWindow();
    window_->setFocus();
  });
}

// Hidden now and deleted once the events run: the note may go while a
// handler of the window that had the keyboard before it is still running.
void StatusLabel::Unload() {
  if (!window_) return;
  window_->hide();
  window_.release()->deleteLater();
}

}  // namespace vyr
