// Modules imported into an end-user program, opened again one after
// another: the module window of a module none of whose channels has an
// engineering range (all not set, or written by the equation, or an empty
// file) shows its memory tips with the defaults and no box, and its Verify
// on the import none either.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <fstream>
#include <set>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include "tests/support/Folders.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "tests/vyr/core/forms/menus/MenusFixture.h"
#include "tests/vyr/enduser/programs/EndUserProgram.h"
#include "tests/vyr/program/roundtrip/Definitions.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace {

using namespace endusertest;

// Takes the first entry of every option box a Verify asks, as the
// user's default.
struct DefaultChoices {
  DefaultChoices() {
    QObject::connect(&timer, &QTimer::timeout, [] {
      if (auto* choice = qobject_cast<vyr::SelectOption*>(QApplication::activeModalWidget())) choice->OK->click();
    });
    timer.start(20);
  }
  QTimer timer;
};

class ImportedModules : public ::testing::TestWithParam<DeviceModel> {
 protected:
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  vyr::test::TempDir files_;
};

TEST_P(ImportedModules, OpenOneAfterAnotherWithoutABox) {
  Program p(GetParam());
  ASSERT_TRUE(p.StartWith());
  platform::db::Database& db = p.session.MainDb();
  vyr::recordkeeping::RecordsEnv& env = vyr::records::RecordsOf(p.Main(), p.session).Env();
  // Each definition as a file of the exchange code's, its record gone again.
  struct Imported {
    std::string definition;
    bool ranges;  // M4 has an engineering range
    std::string file;
  };
  std::vector<Imported> imported{{"pc-special-io/not-used", false, ""},
                                 {"taldo-overwritten", true, ""},  // M4 has one
                                 {"display-a1/Dc4_20", true, ""}};
  std::erase_if(imported, [&](const Imported& i) { return !roundtrip::DefinitionNamed(i.definition).For(GetParam()); });
  for (Imported& i : imported) {
    int32_t id = 0;
    ASSERT_TRUE(vyr::recordkeeping::AddHeader(env, "Module", id, i.definition));
    for (const auto& [key, value] : roundtrip::DefinitionNamed(i.definition).Settings(GetParam(), db))
      db.Execute("INSERT INTO Module (Module, [Key], txtValue) VALUES (" + std::to_string(id) + ", " +
                     vyr::SqlText(key) + ", " + vyr::SqlText(value) + ")",
                 platform::db::dbFailOnError);
    i.file = (files_.Path() / ("module " + std::to_string(id) + ".vyr")).string();
    vyr::records::ExportModuleDefinition(p.Main().findChild<vyr::records::MainWindowExchange*>()->Env(), id, i.file);
    ASSERT_TRUE(vyr::recordkeeping::DeleteRecord(env, "Module", id));
  }
  // An empty file gives a module with only its Verify.
  imported.push_back({"an empty file", false, (files_.Path() / "empty.vyr").string()});
  { std::ofstream(imported.back().file, std::ios::binary); }
  // Handed over, as a file opened from the desktop: each import's window
  // runs the wizard's Verify, walked with its defaults.
  std::vector<int32_t> ids;
  {
    vyr::test::ModalCatcher boxes;
    vyr::test::WizardUser walker;
    DefaultChoices chooser;
    for (const Imported& i : imported) {
      p.Main().HandOver("Import:" + i.file);
      ASSERT_TRUE(QTest::qWaitFor([&] { return p.ModuleWindow(p.LastModule()) != nullptr; }, 30000)) << i.definition;
      ids.push_back(p.LastModule());
    }
    // A module without engineering ranges gets no bare box over its Verify.
    for (const std::string& box : boxes.shown) EXPECT_EQ(box.find("CollectSourceData"), std::string::npos) << box;
    p.Main().Mdi()->closeAllSubWindows();
    QApplication::processEvents();
  }

  vyr::test::ModalCatcher boxes;
  for (size_t k = 0; k < ids.size(); ++k) {
    SCOPED_TRACE(imported[k].definition);
    p.Windows().OpenRecordWindow("Module", ids[k]);
    vyr::VYR* w = p.ModuleWindow(ids[k]);
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.shown);
    const std::string tip = w->Mem[0]->toolTip().toStdString();
    const std::string defaults = " x to y Not Used";
    ASSERT_GE(tip.size(), defaults.size()) << tip;
    if (!imported[k].ranges) { EXPECT_EQ(tip.substr(tip.size() - defaults.size()), defaults) << tip; }
    EXPECT_EQ(tip.rfind(vyr::ByModel<std::string>(GetParam(), "M4 ", "m4 "), 0), 0u) << tip;
  }
  EXPECT_EQ(p.Main().Mdi()->subWindowList().size(), static_cast<qsizetype>(ids.size()));
}

// The settings of b that a lacks or holds otherwise ("key: a -> b"); table
// codes count as equal, as every import makes its tables anew.
std::vector<std::string> Changes(const std::map<std::string, std::string>& a,
                                 const std::map<std::string, std::string>& b) {
  std::vector<std::string> out;
  const auto tableCode = [](const std::string& v) { return v.rfind("Tab", 0) == 0; };
  std::set<std::string> keys;
  for (const auto& [k, v] : a) keys.insert(k);
  for (const auto& [k, v] : b) keys.insert(k);
  for (const std::string& k : keys) {
    const auto x = a.find(k), y = b.find(k);
    const std::string before = x == a.end() ? "<none>" : x->second, after = y == b.end() ? "<none>" : y->second;
    if (before == after || (tableCode(before) && tableCode(after))) continue;
    out.push_back(k + ": " + before + " -> " + after);
  }
  return out;
}

// Verify does nothing twice: round-trip definitions (every sixth, every
// third with an equation and each whose equation branches, the damaged
// "m0E1m0E2+M4" among them),
// imported from a file (its Verify run on the opening, the user's part
// with the defaults), exported and imported again, verify to the settings
// the first Verify left.
TEST_P(ImportedModules, AModuleVerifiedOnceVerifiesAgainToTheSameSettings) {
  Program p(GetParam());
  ASSERT_TRUE(p.StartWith());
  platform::db::Database& db = p.session.MainDb();
  vyr::recordkeeping::RecordsEnv& env = vyr::records::RecordsOf(p.Main(), p.session).Env();
  vyr::records::ExchangeEnv& exchange = p.Main().findChild<vyr::records::MainWindowExchange*>()->Env();
  vyr::test::ModalCatcher boxes;
  vyr::test::WizardUser walker;
  DefaultChoices chooser;
  const auto importVerified = [&](const std::string& file) {
    const int32_t last = p.LastModule();
    p.Main().HandOver("Import:" + file);
    EXPECT_TRUE(QTest::qWaitFor([&] {
      return p.LastModule() != last && p.ModuleWindow(p.LastModule()) != nullptr && !QApplication::activeModalWidget();
    }, 30000));
    const int32_t id = p.LastModule();
    if (vyr::VYR* w = p.ModuleWindow(id)) qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.ModuleWindow(id) == nullptr; }));
    return id;
  };
  int definitions = 0, seen = 0, seenEquations = 0, equations = 0;
  for (const roundtrip::Definition& d : roundtrip::ReadDefinitions()) {
    const auto equForm = std::find_if(d.lines.begin(), d.lines.end(), [](const auto& l) { return l.key == "EquForm"; });
    const bool equation = equForm != d.lines.end();
    const bool branches = equation && equForm->value.find_first_of("?E#$[]{") != std::string::npos;
    if (!d.For(GetParam())) continue;
    const bool sampled = seen++ % 6 == 0 || (equation && seenEquations++ % 3 == 0) || branches;
    if (!sampled) continue;
    const size_t boxesBefore = boxes.shown.size();
    SCOPED_TRACE(d.name);
    ++definitions;
    equations += equation ? 1 : 0;
    int32_t made = 0;
    ASSERT_TRUE(vyr::recordkeeping::AddHeader(env, "Module", made, "Verify twice"));
    for (const auto& [key, value] : d.Settings(GetParam(), db))
      db.Execute("INSERT INTO Module (Module, [Key], txtValue) VALUES (" + std::to_string(made) + ", " +
                     vyr::SqlText(key) + ", " + vyr::SqlText(value) + ")",
                 platform::db::dbFailOnError);
    std::string first = (files_.Path() / "first.vyr").string();
    vyr::records::ExportModuleDefinition(exchange, made, first);
    ASSERT_TRUE(vyr::recordkeeping::DeleteRecord(env, "Module", made));
    const int32_t once = importVerified(first);
    const std::map<std::string, std::string> verified = p.Settings(once);
    ASSERT_EQ(verified.count("Verify"), 0u);
    std::string again = (files_.Path() / "again.vyr").string();
    vyr::records::ExportModuleDefinition(exchange, once, again);
    const int32_t twice = importVerified(again);
    EXPECT_EQ(Changes(verified, p.Settings(twice)), std::vector<std::string>{});
    // Only a damaged program is told of, at each Verify alike: its
    // branches that go to no label.
    for (size_t k = boxesBefore; k < boxes.shown.size(); ++k) {
      EXPECT_TRUE(branches) << boxes.shown[k];
      EXPECT_NE(boxes.shown[k].find("names no label"), std::string::npos) << boxes.shown[k];
    }
  }
  EXPECT_GE(definitions, 5);
  EXPECT_GE(equations, 3);
}

// A module window closed while its opening runs (as its close box closes
// it, as soon as it is there, File Import having started it; the
// opening's silent Verify lets timers run) ends that opening whole: no box, no Verify wizard for
// the window, the Verify row gone with the opening's commit, the window
// closed after it. One module's Verify passes, the empty file's stops on
// a page the user would be shown.
TEST_P(ImportedModules, AWindowClosedWhileItOpensEndsItsOpeningCleanly) {
  Program p(GetParam());
  ASSERT_TRUE(p.StartWith());
  const std::string configured = p.DefinitionFile(files_.Path()).string();
  const std::string empty = (files_.Path() / "empty.vyr").string();
  { std::ofstream(empty, std::ios::binary); }
  for (const std::string& file : {configured, empty}) {
    SCOPED_TRACE(file);
    const QList<vyr::VYR*> before = p.Main().findChildren<vyr::VYR*>();
    const int32_t modules = p.Modules();
    vyr::test::ModalCatcher boxes;
    bool pressed = false, whileOpening = false, wizardShown = false;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<vyr::VYRwiz*>(w) && w->isVisible()) {
          wizardShown = true;
          w->close();
        }
      if (pressed) return;
      for (vyr::VYR* w : p.Main().findChildren<vyr::VYR*>()) {
        if (before.contains(w)) continue;
        pressed = true;
        // The opening has not yet taken its Verify row away.
        whileOpening = p.Modules() == modules + 1 && p.Settings(p.LastModule()).count("Verify") == 1;
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        return;
      }
    });
    closer.start();
    menustest::AnswerOpenDialog(QString::fromStdString(file));
    p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed; }, 20000));
    EXPECT_TRUE(whileOpening);
    const int32_t id = p.LastModule();
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.ModuleWindow(id) == nullptr && !QApplication::activeModalWidget(); }));
    QTest::qWait(50);
    closer.stop();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.shown);
    EXPECT_FALSE(wizardShown);
    EXPECT_EQ(p.Modules(), modules + 1);
    EXPECT_EQ(p.Settings(id).count("Verify"), 0u);
    EXPECT_EQ(p.Main().findChildren<vyr::VYR*>().size(), before.size());
  }
}

INSTANTIATE_TEST_SUITE_P(BothModels, ImportedModules, vyr::test::BothModels(), vyr::test::ModelParamName{});

}  // namespace
