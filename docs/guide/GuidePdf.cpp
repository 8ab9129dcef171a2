// Prints the user guide's HTML to a PDF at build time:
//   vyr_guide_pdf <guide.html> <out.pdf>
// Pictures are named relative to the HTML file (../screenshots/...); one
// that cannot be read fails the run.
// The file is written beside its final name and renamed into place, so a
// failed run never leaves a half-written guide for the programs to open.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vyr_guide_pdf <guide.html> <out.pdf>\n");
    return 2;
  }
  // Runs in the build, where there may be no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  QFile source(QString::fromLocal8Bit(argv[1]));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "vyr_guide_pdf: cannot read %s: %s\n", argv[1], qPrintable(source.errorString()));
    return 1;
  }
  const QString html = QString::fromUtf8(source.readAll());

  // The pictures go in as the document's own resources: print() lays out a
  // copy of the document, which keeps those but would load nothing itself,
  // and a picture that is not there is drawn as empty space without a word.
  QTextDocument doc;
  const QUrl base = QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath());
  const QRegularExpression picture(QStringLiteral("<img\\s[^>]*src=\"([^\"]+)\""));
  for (auto it = picture.globalMatch(html); it.hasNext();) {
    const QString name = it.next().captured(1);
    const QString file = base.resolved(QUrl(name)).toLocalFile();
    const QImage image(file);
    if (image.isNull()) {
      std::fprintf(stderr, "vyr_guide_pdf: cannot read the picture %s\n", qPrintable(file));
      return 1;
    }
    doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
  }
  doc.setHtml(html);

  const QString target = QString::fromLocal8Bit(argv[2]);
  const QString partial = target + QStringLiteral(".part");
  QFile::remove(partial);
  {
    QPdfWriter writer(partial);
    writer.setTitle(QStringLiteral("Vyr module tools: user guide"));
    writer.setCreator(QStringLiteral("vyr_guide_pdf"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
    writer.setResolution(300);
    doc.print(&writer);
  }
  QFile::remove(target);
  if (!QFile::rename(partial, target)) {
    std::fprintf(stderr, "vyr_guide_pdf: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
