// The user guide that the Help menu opens is printed by the build beside the
// programs, under the name the model profile gives.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/PrintoutCheck.h"
#include "vyr/core/Model.h"

namespace {

std::filesystem::path GuideBesideTheProgram(vyr::DeviceModel model) {
  const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  return bin / vyr::ModelProfile(model, vyr::Edition::Debug).userGuideFile;
}

// Text as pdftotext gives it and as the source says it alike: entities
// undone, ligatures ("fi") split, every run of blanks one space.
QString Plain(QString text) {
  text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QString());
  text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&#39;"), QStringLiteral("'"));
  text.replace(QStringLiteral("&apos;"), QStringLiteral("'")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return text.normalized(QString::NormalizationForm_KC).simplified();
}

TEST(UserGuide, IsAPdfOfSeveralPagesBesideTheProgram) {
  for (vyr::DeviceModel model : {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin}) {
    const std::filesystem::path guide = GuideBesideTheProgram(model);
    std::ifstream in(guide, std::ios::binary);
    ASSERT_TRUE(in) << guide;
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // Page objects are "/Type /Page"; the tree above them is "/Type /Pages".
    int pages = 0;
    const std::string mark = "/Type /Page";
    for (size_t at = pdf.find(mark); at != std::string::npos; at = pdf.find(mark, at + 1)) {
      if (pdf.compare(at + mark.size(), 1, "s") != 0) ++pages;
    }
    EXPECT_GT(pages, 1) << guide;
  }
}

// What the source holds comes out in print: every heading, in the source's
// order, as words that run into no other and stay on their page, and every
// picture (a picture that is not drawn leaves only empty space).
TEST(UserGuide, PrintsEveryHeadingAndPictureOfItsSource) {
  QFile source(QStringLiteral(VYR_GUIDE_HTML));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << VYR_GUIDE_HTML;
  const QString html = QString::fromUtf8(source.readAll());
  QStringList headings;
  static const QRegularExpression heading(QStringLiteral("<h([123])>(.*?)</h\\1>"),
                                          QRegularExpression::DotMatchesEverythingOption);
  for (auto it = heading.globalMatch(html); it.hasNext();) headings << Plain(it.next().captured(2));
  ASSERT_GT(headings.size(), 10);
  const qsizetype pictures = html.count(QRegularExpression(QStringLiteral("<img\\s")));
  ASSERT_GT(pictures, 10);

  const QString pdf = QString::fromStdString(GuideBesideTheProgram(vyr::DeviceModel::Taldo).string());
  std::string failure;
  const std::vector<vyr::test::PdfWord> words = vyr::test::PdfWords(pdf, &failure);
  ASSERT_FALSE(words.empty()) << failure;
  QString text;
  for (const vyr::test::PdfWord& w : words) text += QString::fromStdString(w.text) + QLatin1Char(' ');
  text = Plain(text);
  qsizetype from = 0;
  for (const QString& h : headings) {
    const qsizetype at = text.indexOf(h, from);
    EXPECT_GE(at, 0) << "heading not printed (or out of order): " << h.toStdString();
    if (at >= 0) from = at + h.size();
  }
  for (const std::string& clash : vyr::test::PdfWordClashes(words)) ADD_FAILURE() << clash;

  // pdfimages lists one row a drawn picture ("image"), its masks apart.
  QProcess list;
  list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  ASSERT_TRUE(list.waitForFinished(30000) && list.exitCode() == 0) << list.errorString().toStdString();
  qsizetype drawn = 0;
  for (const QString& row : QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    const QStringList cells = row.simplified().split(QLatin1Char(' '));
    if (cells.size() > 2 && cells[2] == QLatin1String("image")) ++drawn;
  }
  EXPECT_EQ(drawn, pictures);
}

}  // namespace
