#pragma once
// The shell's opening of documents, caught for tests: set it as the URL
// handler of a scheme (QDesktopServices::setUrlHandler(scheme, &catcher,
// "open")) and the URLs the program asks to open gather in urls.
#include <QList>
#include <QObject>
#include <QUrl>

namespace vyr::test {

class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.append(url); }
};

}  // namespace vyr::test
