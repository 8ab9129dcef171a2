#pragma once
// For window tests: closes every modal window that comes up, keeping its
// text: frmMsg by its Ok button (its text), message boxes by their default
// button ("title: text").
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "vyr/core/forms/frmMsg.h"

namespace vyr::test {

class ModalCatcher {
 public:
  ModalCatcher() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || !w->isVisible()) return;
      if (auto* msg = qobject_cast<vyr::frmMsg*>(w)) {
        shown.push_back(msg->MsgTxt->toPlainText().toStdString());
        msg->Command1->click();
      } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
        shown.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
        box->defaultButton() ? box->defaultButton()->click() : box->reject();
      }
    });
    timer_.start();
  }
  std::vector<std::string> shown;

 private:
  QTimer timer_;
};

}  // namespace vyr::test
