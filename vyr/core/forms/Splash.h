#pragma once
// The splash window of start-up and shut-down: the program's picture, its
// title and version, and the step in progress.
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <string>

#include "vyr/core/Model.h"
#include "vyr/core/ProgramVersion.h"

class QLabel;

namespace vyr {

class Splash : public QDialog {
  Q_OBJECT
 public:
  Splash(const Model& model, ProgramVersion version, QWidget* parent = nullptr);

  // Loads "VyrStart.jpg" from the program's folder and draws it; run-time
  // error 53 when the file is missing, 481 when it is no picture.
  void LoadPicture();
  // The same, with the file already read by ReadPicture.
  void LoadPicture(const QImage& read);
  // Reads and decodes the picture; a null image when it is missing or no
  // picture. Safe on any thread.
  static QImage ReadPicture();
  // Where the picture is read from.
  static QString PicturePath();
  // The progress line, repainted at once unless the last text was painted
  // less than a screen frame ago: a start relinks a score of tables in a
  // few milliseconds, and a text shown for less than a frame is never seen.
  // Such a text is painted with the window's next events.
  void SetProgress(const std::string& text);

  QLabel* lblProductName = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblProgress = nullptr;
  const QImage& Picture() const { return picture_; }
  // Whether the window has been painted with its picture.
  bool PaintedWithPicture() const { return paintedWithPicture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QImage picture_;
  QElapsedTimer progressPainted_;
  bool paintedWithPicture_ = false;
};

}  // namespace vyr
