// Import and Export from the main window's File menu, by clicks on a real
// debug program offscreen: the chosen file goes through Qt's file dialog to
// the importer of its kind, which stores the record in the program's
// database; Export writes the active module or script window's record; a
// damaged file is refused in a message box and stores nothing. With the
// debug program's whole add-on, an imported table opens the lookup-table
// editor on it, an imported script is listed in New/Open, and a module
// imported while a tool window is open is stored without its window.
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>

#include <QPlainTextEdit>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Text.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "tests/vyr/core/forms/menus/MenusFixture.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "vyr/core/records/RecordWindow.h"
#include "vyr/core/forms/RecordMenuItems.h"
#include "vyr/core/forms/frmMsg.h"
#include "vyr/core/modVyr.h"
#include "vyr/editors/forms/Look.h"
#include "vyr/editors/forms/MainWindowEditors.h"
#include "vyr/records/forms/MainWindowExchange.h"
#include "vyr/records/forms/MainWindowRecords.h"
#include "vyr/records/forms/ModuleWindows.h"

namespace {

using namespace menustest;

// Stands for the record windows, which are not the subject here.
class StandInRecord : public QWidget, public vyr::RecordWindow {
 public:
  StandInRecord(std::string tag, int32_t id) : tag_(std::move(tag)), id_(id) {}
  bool OpenSaveRec(int32_t& id) override {
    id_ = id;
    return true;
  }
  void Unload() override { parentWidget()->close(); }
  int32_t GetID() override { return id_; }
  std::string RecordTag() const override { return tag_; }
  std::string RecordCaption() const override { return tag_; }
  std::string txtDescription() const override { return "Exported"; }

 private:
  std::string tag_;
  int32_t id_;
};

class ExchangeMenus : public Menus, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  std::vector<std::string> Column(Program& p, const std::string& sql) {
    std::vector<std::string> out;
    auto rs = p.session.MainDb().OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext()) out.push_back(vyr::modVyr::VarToStr(rs->Get(0)));
    return out;
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
  }
  struct ImportedScript {
    std::string address;  // its one row's; "" when the map has no 16-bit address
    std::string number;   // the newest script's
  };
  // Imports through the File menu a script of one 16-bit row (-2) at the
  // first such address of the shipped map.
  ImportedScript ImportScriptFile(Program& p, const QString& path) {
    const std::vector<std::string> address =
        Column(p, "SELECT LookAdd FROM MemMapLookEdit WHERE DT = 2 ORDER BY LookAdd");
    if (address.empty()) return {};
    Write(path, QByteArray::fromStdString(address[0]) + ",-2\r\n");
    AnswerOpenDialog(path);
    p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
    const std::vector<std::string> scripts = Column(p, "SELECT Script FROM ScriptHeader ORDER BY Script DESC");
    return {address[0], scripts.empty() ? "" : scripts[0]};
  }
  void Export(Program& p, const std::string& tag, int32_t id, const QString& path) {
    QPointer<QMdiSubWindow> sub = p.Main().Mdi()->addSubWindow(new StandInRecord(tag, id));
    sub->show();
    p.Main().Mdi()->setActiveSubWindow(sub);
    p.Main().UpdateClientMenu(tag, true);
    AnswerOpenDialog(path);  // the save dialog takes the name the same way
    p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[2]);
    delete sub;
  }
};

// Runs step on each modal window of type T shown while it lives.
template <typename T>
class Answering {
 public:
  explicit Answering(std::function<void(T*)> step) : step_(std::move(step)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
      if (window && window->isVisible()) step_(window);
    });
    timer_.start();
  }

 private:
  std::function<void(T*)> step_;
  QTimer timer_;
};

const QByteArray kHeading = "\"<Module Details>\",\"\"\r\n\"\",\"'Key','txtValue'\"\r\n";

QByteArray Points() {
  QByteArray s;
  for (int e = 0; e <= 100; ++e) s += QByteArray::number(e) + "," + QByteArray::number(3 * e) + "\r\n";
  return s;
}

TEST_P(ExchangeMenus, ImportAndExportEachKindFromTheFileMenu) {
  {
    const DeviceModel model = GetParam();
    Program p(model);
    p.ui.addOn = [](vyr::VyrTerm& main, vyr::Session& session, vyr::ProgramVersion version) {
      vyr::records::AttachExchange(main, session, version);
      vyr::AttachModuleWindows(main, session);
    };
    ASSERT_TRUE(p.Start());
    QTemporaryDir dir;

    // A module definition with one table.
    const QString vyr = dir.path() + "/pump.vyr";
    const QByteArray table = "\"\",\"\"\r\n\"<Table0>\",\"\"\r\n\"TabDesc\",\"Inlet\"\r\n\"\",\"'In', 'Out'\"\r\n" + Points();
    Write(vyr, kHeading + "\"A1TableL\",\"Tab3\"\r\n\"O1Source\",\"m5 \"\r\n" + table);
    AnswerOpenDialog(vyr);
    // The module window opens on the new record; a definition this sparse
    // (no channel with an engineering range) needs no box.
    {
      vyr::test::ModalCatcher boxes;
      p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
      EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.shown);
    }
    const std::vector<std::string> modules = Column(p, "SELECT Module FROM ModuleHeader ORDER BY Module DESC");
    ASSERT_FALSE(modules.empty());
    const std::string module = modules[0];
    const std::string newCode = Column(p, "SELECT txtValue FROM Module WHERE Key = 'A1TableL' AND Module = " + module).at(0);
    EXPECT_EQ(Column(p, "SELECT txtValue FROM Module WHERE Key = 'O1Source' AND Module = " + module),
              std::vector<std::string>{model == DeviceModel::Taldo ? "M5 " : "m5 "});
    EXPECT_EQ(Column(p, "SELECT Count(*) FROM Look INNER JOIN LookHeader ON Look.Look = LookHeader.Look "
                        "WHERE LookHeader.Cde = '" + newCode + "'"),
              std::vector<std::string>{"101"});

    // Its module window opened on it.
    auto* shown = dynamic_cast<vyr::RecordWindow*>(p.Main().Mdi()->activeSubWindow()
                                                        ? p.Main().Mdi()->activeSubWindow()->widget()
                                                        : nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->RecordTag(), "Module");
    EXPECT_EQ(shown->GetID(), std::stoi(module));
    for (QMdiSubWindow* sub : p.Main().Mdi()->subWindowList()) delete sub;

    // The module goes out again with its new table's code (the window took
    // the one-shot Verify row when it opened).
    const QString out = dir.path() + "/out.vyr";
    Export(p, "Module", std::stoi(module), out);
    // The table's description now ends in the module's number.
    QByteArray again = table;
    again.replace("\"Inlet\"", "\"Inlet " + QByteArray::fromStdString(module) + "\"");
    EXPECT_EQ(Read(out).toStdString(), (kHeading + "\"A1TableL\",\"" + QByteArray::fromStdString(newCode) +
                                        "\"\r\n\"O1Source\",\"m5 \"\r\n" + again)
                                           .toStdString());

    // A table file.
    const QString vyt = dir.path() + "/curve.VYT";
    Write(vyt, kHeading + "\"\",\"\"\r\n\"<Table Tab9>\",\"\"\r\n\"TabDesc\",\"Curve\"\r\n\"\",\"'In', 'Out'\"\r\n" + Points());
    AnswerOpenDialog(vyt);
    p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
    EXPECT_EQ(Column(p, "SELECT Count(*) FROM LookHeader WHERE Description = 'Curve 0'"), std::vector<std::string>{"1"});

    // A script: one 16-bit row at an address of the shipped map.
    const ImportedScript script = ImportScriptFile(p, dir.path() + "/loop.vys");
    ASSERT_FALSE(script.address.empty());
    EXPECT_EQ(Column(p, "SELECT Script.Add FROM Script WHERE Script.Script = " + script.number),
              std::vector<std::string>{script.address});
    const QString outScript = dir.path() + "/out.vys";
    Export(p, "Script", std::stoi(script.number), outScript);
    EXPECT_EQ(Read(outScript), QByteArray::fromStdString(script.address) + ",-2\r\n");

    // A damaged definition: the box names the line, nothing is stored.
    const QString bad = dir.path() + "/bad.vyr";
    Write(bad, kHeading + "\"A1Type\"\r\n");
    const size_t before = Column(p, "SELECT Module FROM ModuleHeader").size();
    QString boxText;
    AnswerOpenDialog(bad);
    OnModal<QMessageBox>([&](QMessageBox* box) {
      boxText = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
    EXPECT_TRUE(boxText.contains(QStringLiteral("line 3: the line holds one field where two are needed"))) << boxText.toStdString();
    EXPECT_EQ(Column(p, "SELECT Module FROM ModuleHeader").size(), before);
  }
}

TEST_P(ExchangeMenus, ImportedRecordsInTheDebugProgram) {
  const DeviceModel model = GetParam();
  Program p(model);
  // What the debug programs add to their main window.
  p.ui.addOn = [](vyr::VyrTerm& main, vyr::Session& session, vyr::ProgramVersion version) {
    vyr::records::AttachRecords(main, session, version);
    vyr::editors::AttachEditors(main, session, version);
  };
  // The first activation's New/Open.
  cataloguetest::OnDialog([](vyr::records::OpenVyr* d) { d->cmds[1]->click(); });
  ASSERT_TRUE(p.Start());
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
  QTemporaryDir dir;

  // A table file: the editor opens on the new table, its points as read.
  const QString vyt = dir.path() + "/curve.vyt";
  Write(vyt, kHeading + "\"\",\"\"\r\n\"<Table Tab9>\",\"\"\r\n\"TabDesc\",\"Curve\"\r\n\"\",\"'In', 'Out'\"\r\n" + Points());
  AnswerOpenDialog(vyt);
  std::string shownCode, shownDescription;
  int shownPoints = -1;
  std::vector<double> charted;
  OnModal<vyr::editors::Look>([&](vyr::editors::Look* look) {
    shownCode = platform::ui::FromQt(look->txtFields[0]->text());
    shownDescription = platform::ui::FromQt(look->txtFields[1]->text());
    shownPoints = look->grdDataGrid->model()->rowCount();
    charted = look->ChartValues();
    QTest::mouseClick(look->cmdClose[0], Qt::LeftButton);
  });
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
  const std::vector<std::string> made = Column(p, "SELECT Look FROM LookHeader WHERE Description = 'Curve 0'");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(shownCode, "Tab" + made[0]);
  EXPECT_EQ(shownDescription, "Curve 0");
  EXPECT_EQ(shownPoints, 101);
  ASSERT_EQ(charted.size(), 101u);
  EXPECT_EQ(charted[100], 300.0);

  if (p.Main().Profile().hasScriptRecords) {
    // A script file: stored, and listed in New/Open (it has no window yet).
    const QString vys = dir.path() + "/loop.vys";
    const ImportedScript script = ImportScriptFile(p, vys);
    ASSERT_FALSE(script.address.empty());
    const std::vector<std::string> scripts{script.number};
    EXPECT_EQ(Column(p, "SELECT Description FROM ScriptHeader WHERE Script = " + scripts[0]),
              std::vector<std::string>{vys.right(50).toStdString()});  // the path's last 50 characters
    std::vector<std::string> listed;
    cataloguetest::OnDialog([&](vyr::records::OpenVyr* d) {
      cataloguetest::ClickTab(d, QStringLiteral("Open Debug/Memory Map"));
      listed = cataloguetest::Column(d, 1);
      d->cmds[1]->click();
    });
    p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[0]);
    EXPECT_NE(std::find(listed.begin(), listed.end(), scripts[0]), listed.end()) << scripts[0];
  }

  // A module definition while a tool window (Tag "") is open: stored, the
  // "Import" message instead of its window.
  auto& windows = vyr::records::RecordsOf(p.Main(), p.session).Windows();
  std::optional<vyr::recordkeeping::RecordWindows::Registration> tool;
  tool.emplace(windows, "");
  const QString vyr = dir.path() + "/pump.vyr";
  Write(vyr, kHeading + "\"A1Type\",\"A1Volt\"\r\n");
  // Imports the file; what the information window told.
  auto importTold = [&] {
    AnswerOpenDialog(vyr);
    std::string told;
    Answering<vyr::frmMsg> answer([&](vyr::frmMsg* msg) {
      told = platform::ui::FromQt(msg->MsgTxt->toPlainText());
      QTest::mouseClick(msg->Command1, Qt::LeftButton);
    });
    p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
    return told;
  };
  const size_t modules = Column(p, "SELECT Module FROM ModuleHeader").size();
  std::string told = importTold();
  EXPECT_EQ(Column(p, "SELECT Module FROM ModuleHeader").size(), modules + 1);
  EXPECT_EQ(told, Column(p, "SELECT About FROM About WHERE Resorse = 'Import'").at(0));
  // The message says what happened and where the module is found.
  EXPECT_NE(told.find("stored"), std::string::npos) << told;
  EXPECT_NE(told.find("New/Open"), std::string::npos) << told;
  EXPECT_TRUE(windows.WindowsOfKind("Module").empty());
  tool.reset();
  // A shown window without a Tag counts as well, registered or not (the
  // wizard, the lookup-table editor, a record's dialog).
  {
    QDialog untagged(&p.Main());
    untagged.show();
    told = importTold();
    EXPECT_EQ(Column(p, "SELECT Module FROM ModuleHeader").size(), modules + 2);
    EXPECT_EQ(told, Column(p, "SELECT About FROM About WHERE Resorse = 'Import'").at(0));
    EXPECT_TRUE(windows.WindowsOfKind("Module").empty());
  }
  // Once they are gone the next import opens its window.
  AnswerOpenDialog(vyr);
  QString remarks;
  {
    // The window may remark on a definition this sparse.
    Answering<QMessageBox> answer([&](QMessageBox* box) {
      remarks += box->text() + "\n";
      QTest::keyClick(box, Qt::Key_Return);
    });
    p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
  }
  EXPECT_EQ(windows.WindowsOfKind("Module").size(), 1u) << remarks.toStdString();
  for (QMdiSubWindow* sub : p.Main().Mdi()->subWindowList()) delete sub;
}

INSTANTIATE_TEST_SUITE_P(Models, ExchangeMenus, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
