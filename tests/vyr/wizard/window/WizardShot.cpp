// Saves a picture of the wizard window on one page of a configured
// definition, opened by the module window's Configure button in TaldoDebug
// or, with "merin", in MerinDebug:
//   vyr_wizard_shot <file.png> [taldo|merin] [page]
// page: relay (RLY1, the default), input (CH1 with its calibration button),
// pulse (P1 and its trigger list), output (every output type), outpage
// (O1's page with its source list), degf (an RTD on CH1 after a click of
// Deg F), addin (the end page of the Add in that RLY1's latching action
// asks for) or cal (the whole screen with the calibration window that CH1's
// "Cal to Measurements" opens, to show where it lies). Run it under a
// display (xvfb-run) for the pictures in docs/screenshots/.
#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "platform/ui/Twips.h"
#include "tests/support/ShownPicture.h"
#include "tests/vyr/wizard/window/WizardProgram.h"
#include "vyr/equation/forms/frmEngInCal.h"

namespace {

using vyr::VYRwiz;
using vyr::test::WizardProgram;

struct Page {
  int block;                                   // the module window's block
  std::map<std::string, std::string> settings;  // beside the configured ones
  // What the user does on the page before the picture; the window to take.
  std::function<VYRwiz*(VYRwiz&, bool merin)> act;
};

VYRwiz* AsShown(VYRwiz& wiz, bool) { return &wiz; }

// The window a click opened over wiz, once it shows a page.
VYRwiz* NestedOver(VYRwiz& wiz) {
  VYRwiz* nested = nullptr;
  (void)QTest::qWaitFor([&] {
    nested = qobject_cast<VYRwiz*>(QApplication::activeModalWidget());
    return nested && nested != &wiz && nested->isVisible() && nested->ListOpt[0]->isVisible();
  }, 5000);
  return nested != &wiz ? nested : nullptr;
}

// RLY1's latching action asks for a reset input; its button runs the Add
// in, whose Next steps go to its end page (P1 takes the reset).
VYRwiz* AddInEnd(VYRwiz& wiz, bool merin) {
  if (!WizardProgram::ClickEntry(wiz.ListOpt[2], merin ? "Latch" : "Dir.LatOn")) return nullptr;
  VYRwiz* end = nullptr;
  QTimer::singleShot(0, [&] {
    VYRwiz* addIn = NestedOver(wiz);
    if (!addIn) return;
    // The input that takes the function: P1.
    if (addIn->ListOpt[1]->currentRow() < 0 && addIn->ListOpt[1]->count() > 0)
      QTest::mouseClick(addIn->ListOpt[1]->viewport(), Qt::LeftButton, {},
                        addIn->ListOpt[1]->visualItemRect(addIn->ListOpt[1]->item(0)).center());
    for (int presses = 0; presses < 8 && addIn->CmdBackNext[1]->text() != "&Close"; ++presses) {
      if (!addIn->CmdBackNext[1]->isEnabled()) {
        addIn->close();
        return;
      }
      QTest::mouseClick(addIn->CmdBackNext[1], Qt::LeftButton);
      QTest::qWait(50);
    }
    QTest::qWait(300);
    end = addIn;
    if (!vyr::test::ShownPicture(addIn).save(qEnvironmentVariable("VYR_WIZARD_SHOT_FILE"))) end = nullptr;
    QTest::mouseClick(addIn->CmdBackNext[1], Qt::LeftButton);  // Close
  });
  QTest::mouseClick(wiz.cmdLookUp[2], Qt::LeftButton);
  return end ? &wiz : nullptr;
}

// The calibration window over the wizard: the picture is the whole screen,
// taken once the window has been placed.
VYRwiz* Calibration(VYRwiz& wiz, bool) {
  bool saved = false;
  QTimer::singleShot(0, [&] {
    QWidget* cal = nullptr;
    (void)QTest::qWaitFor([&] {
      cal = QApplication::activeModalWidget();
      return qobject_cast<vyr::frmEngInCal*>(cal) && cal->isVisible();
    }, 5000);
    if (!qobject_cast<vyr::frmEngInCal*>(cal)) return;
    QTest::qWait(300);
    saved = cal->screen()->grabWindow(0).save(qEnvironmentVariable("VYR_WIZARD_SHOT_FILE"));
    cal->close();
  });
  QTest::mouseClick(wiz.cmdCalToMeasurement, Qt::LeftButton);
  return saved ? &wiz : nullptr;
}

// The range button lists every output type.
VYRwiz* OutputTypes(VYRwiz& wiz, bool) {
  QTest::mouseClick(wiz.cmdLookUp[0], Qt::LeftButton);
  return QTest::qWaitFor([&] { return wiz.ListOpt[0]->count() > 1; }, 5000) ? &wiz : nullptr;
}

VYRwiz* DegF(VYRwiz& wiz, bool) {
  return WizardProgram::ClickEntry(wiz.ListOpt[1], "Deg F") ? &wiz : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: vyr_wizard_shot <file.png> [taldo|merin] [relay|input|pulse|output|outpage|degf|addin|cal]\n");
    return 2;
  }
  const bool merin = argc >= 3 && std::string(argv[2]) == "merin";
  const std::string name = argc == 4 ? argv[3] : "relay";
  const std::map<std::string, Page> pages = {
      {"relay", {5, {}, AsShown}},
      {"input", {0, {}, AsShown}},
      {"pulse", {2, {{"D1Type", "D1Fr1k"}, {"D1TrigTy", "Rising edge"}}, AsShown}},
      {"output", {4, {}, OutputTypes}},
      {"outpage", {4, {}, AsShown}},
      {"degf",
       {0,
        {{"A1Type", "A1Pt2w"}, {"A1Mg", "Pt2w"}, {"A1TableL", "Pt100"}, {"A1LookUp", "Deg C"}, {"A1RanUnt", "Deg C"},
         {"A1EngUnt", "Deg C"}, {"A1EngMin", "0"}, {"A1EngMax", "400"}, {"A1ValMin", "0"}, {"A1ValMax", "400"}},
        DegF}},
      {"addin", {5, {}, AddInEnd}},
      {"cal", {0, {}, Calibration}},
  };
  const auto page = pages.find(name);
  if (page == pages.end()) {
    std::fprintf(stderr, "no page %s\n", name.c_str());
    return 2;
  }
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  qputenv("VYR_WIZARD_SHOT_FILE", argv[1]);
  QApplication app(argc, argv);
  // The programs' default face, as they set it at start-up.
  QApplication::setFont(platform::ui::OldFont("MS Sans Serif", 8.25));
  WizardProgram w(merin ? vyr::DeviceModel::Merin : vyr::DeviceModel::Taldo);
  if (!w.Start()) return 1;
  w.Define(12, page->second.settings);
  vyr::VYR* module = w.Windows().Open(12);
  if (!module) return 1;
  QTest::mouseClick(module->cmdAng[static_cast<size_t>(page->second.block)], Qt::LeftButton);
  bool saved = false;
  QTimer::singleShot(0, [&] {
    VYRwiz* wiz = WizardProgram::WaitForWizard();
    if (!wiz) return;
    QTest::qWait(300);
    VYRwiz* shown = page->second.act(*wiz, merin);
    if (!shown) {
      wiz->close();
      return;
    }
    QTest::qWait(300);
    // The Add in's and the calibration's pictures are taken as they show.
    saved = name == "addin" || name == "cal" || vyr::test::ShownPicture(shown).save(QString::fromLocal8Bit(argv[1]));
    wiz->close();
  });
  QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);
  return saved ? 0 : 1;
}
