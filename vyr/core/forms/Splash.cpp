#include "vyr/core/forms/Splash.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "platform/ui/Frame.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/forms/DiagKeys.h"

namespace vyr {

using platform::ui::OldFont;
using platform::ui::PlaceTwips;
using platform::ui::ToQt;

namespace {

// A transparent label at a place in twips, sized to its text.
QLabel* NewLabel(QWidget* parent, const char* name, double left, double top, const QFont& font, bool white) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setFont(font);
  if (white) label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  label->move(platform::ui::TwipsToPixelsX(left, parent), platform::ui::TwipsToPixelsY(top, parent));
  return label;
}

}  // namespace

Splash::Splash(const Model& model, ProgramVersion version, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Splash"));
  // A named window: the import's check of open windows passes over it.
  platform::ui::SetTag(this, "Splash");
  // No control box, no task-bar entry.
  platform::ui::SetFixedDialogFrame(this, false);
  setWindowFlag(Qt::Tool, true);
  platform::ui::FixSizeTwips(this, 6810, 5490);
  QPalette colours = palette();
  const QColor back = model.splashBackground ? QColor::fromRgb(*model.splashBackground)
                                             : colours.color(QPalette::ToolTipBase);
  colours.setColor(QPalette::Window, back);
  setPalette(colours);
  setAutoFillBackground(true);

  lblProductName = NewLabel(this, "lblProductName", 105, 4440, [] {
    QFont f = OldFont("Arial", 18);
    f.setItalic(true);
    return f;
  }(), true);
  lblVersion = NewLabel(this, "lblVersion", 105, 2880, OldFont("Arial", 12), true);
  lblProgress = NewLabel(this, "lblProgress", 105, 5160, OldFont("Arial", 8.25), false);
  PlaceTwips(lblProgress, 105, 5160, 6600, 195);

  lblProductName->setText(ToQt(model.programTitle));
  lblProductName->adjustSize();
  lblVersion->setText(QStringLiteral("Version %1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision));
  lblVersion->adjustSize();
  platform::ui::CentreOnScreen(this);
}

QString Splash::PicturePath() {
  return QDir(platform::ui::ProgramFolder()).filePath(QString::fromLatin1(kSplashPicture));
}

QImage Splash::ReadPicture() { return QImage(PicturePath()); }

void Splash::LoadPicture() { LoadPicture(ReadPicture()); }

void Splash::LoadPicture(const QImage& read) {
  // A picture that was read came from the file: only a failed read asks why.
  if (read.isNull()) {
    const QString path = PicturePath();
    if (!QFileInfo::exists(path)) vb::Raise(53, "File not found: " + path.toStdString());
    vb::Raise(481, "Invalid picture: " + path.toStdString());
  }
  picture_ = read;
  repaint();
}

void Splash::SetProgress(const std::string& text) {
  // The label asks for its paint itself; a frame after the last one it gets it now.
  constexpr qint64 kFrameMs = 16;
  lblProgress->setText(ToQt(text));
  if (progressPainted_.isValid() && progressPainted_.elapsed() < kFrameMs) return;
  lblProgress->repaint();
  progressPainted_.start();
}

void Splash::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture_);
  paintedWithPicture_ = true;
}

void Splash::keyPressEvent(QKeyEvent* event) {
  // Any key unloads the window.
  event->accept();
  hide();
}

}  // namespace vyr
