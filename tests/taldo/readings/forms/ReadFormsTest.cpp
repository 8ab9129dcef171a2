// The readings window, its header dialog and the X axis dialog, by clicks
// and keys on a running TaldoDebug offscreen: a stored log opens through
// the records registry, its three tabs show it, a click and a Shift+click
// on the chart choose a range, File Export writes it, and the settings
// lines and the chart's line read whole at every width.
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/settings/Settings.h"
#include "platform/vb/Runtime.h"
#include "sim/PtyModule.h"
#include "taldo/readings/forms/Read.h"
#include "taldo/readings/forms/ReadingsHeader.h"
#include "taldo/readings/forms/ReadingsWindows.h"
#include "taldo/readings/forms/frmChartX.h"
#include "taldo/readings/forms/frmChartY.h"
#include "tests/vyr/core/forms/menus/MenusFixture.h"
#include "vyr/core/forms/RecordMenuItems.h"
#include "vyr/core/modVyr.h"
#include "vyr/records/forms/MainWindowRecords.h"
#include "vyr/records/forms/OpenVyr.h"

namespace {

using namespace menustest;
using vyr::taldo::Read;

class ReadForms : public Menus {
 protected:
  void Start() {
    p_.ui.addOn = [](vyr::VyrTerm& main, vyr::Session& session, vyr::ProgramVersion version) {
      vyr::records::AttachRecords(main, session, version);
      vyr::taldo::AttachReadings(main, session);
    };
    // The New/Open dialog of the first activation is not the subject here.
    OnModal<vyr::records::OpenVyr>([](vyr::records::OpenVyr* dialog) { dialog->reject(); });
    ASSERT_TRUE(p_.Start());
  }
  void Exec(const std::string& sql) { p_.session.MainDb().Execute(sql, platform::db::dbFailOnError); }
  std::string Scalar(const std::string& sql) {
    auto rs = p_.session.MainDb().OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    return rs->Eof() ? "" : vyr::modVyr::VarToStr(rs->Get(0));
  }
  // A stored log of rows rows, one every 100 ms from 10:00:00 on 15 December 2026.
  int32_t StoredLog(int rows) {
    Exec("INSERT INTO ReadHeader (Read, Description, Date, StopDate, Speed, Max, AutoStop, SN, EU0, EU2) VALUES "
         "(77, 'Pump test', #12/15/26 10:00:00#, #12/15/26 10:01:00#, 100, 1000, True, 4711, 'degC', 'Hz')");
    for (int k = 0; k < rows; ++k) {
      const int ms = 100 * k;
      const std::string date = "#12/15/26 10:00:" + std::to_string(ms / 1000) + "#";
      Exec("INSERT INTO Read (Read, Date, Timer, A1, A2, P1, P2, M4, M5, M6, M7) VALUES (77, " + date + ", " +
           std::to_string(3600000 + ms / 10) + ", " + std::to_string(k) + ", 1, " + std::to_string(2 * k) +
           ", 0, 0, 0, 0, 0)");
    }
    return 77;
  }
  // Opens the log through the registry; the header dialog is answered by act.
  Read* Open(int32_t id, std::function<void(vyr::taldo::ReadingsHeader*)> act) {
    OnModal<vyr::taldo::ReadingsHeader>(std::move(act));
    vyr::records::RecordsOf(p_.Main(), p_.session).Windows().OpenRecordWindow("Read", id);
    QMdiSubWindow* sub = p_.Main().Mdi()->activeSubWindow();
    return sub ? qobject_cast<Read*>(sub->widget()) : nullptr;
  }
  static void PressOpen(vyr::taldo::ReadingsHeader* dialog) { QTest::keyClick(dialog, Qt::Key_Return); }

  Program p_{DeviceModel::Taldo};
};

TEST_F(ReadForms, TheThreeTabsShowAStoredLog) {
  Start();
  Read* window = Open(StoredLog(250), PressOpen);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Readings 77");
  EXPECT_EQ(window->txtDescriptionBox->text(), "Pump test");
  EXPECT_EQ(window->cmdRecord->text(), "Record/Properties");
  EXPECT_EQ(window->labSetting[2]->text(), "Record reading every 100 mS");
  EXPECT_EQ(window->DispUnitLabel[0]->text(), "degC");
  EXPECT_EQ(window->DispUnitLabel[2]->text(), "Hz");
  EXPECT_FALSE(window->optGridMode[1]->isEnabled()) << "Show Progress only while recording";

  // The grid: a copy of the rows, in Date, Timer order.
  QTest::mouseClick(window->TabStrip1, Qt::LeftButton, {}, window->TabStrip1->tabRect(1).center());
  ASSERT_EQ(window->CurrentView(), 1);
  QAbstractItemModel* grid = window->grdDataGrid->model();
  ASSERT_EQ(grid->rowCount(), 250);
  EXPECT_EQ(grid->headerData(2, Qt::Horizontal).toString(), "A1");
  EXPECT_EQ(grid->index(249, 2).data().toString(), "249");
  EXPECT_TRUE(window->grdDataGrid->isEnabled());
  // Each row's date shows whole, its time of day included.
  const QString date = grid->index(249, 0).data().toString();
  EXPECT_GT(window->grdDataGrid->columnWidth(0), window->grdDataGrid->fontMetrics().horizontalAdvance(date) + 6)
      << date.toStdString();

  // The chart: A1 and P1 ticked at first, ten divisions.
  QTest::mouseClick(window->TabStrip1, Qt::LeftButton, {}, window->TabStrip1->tabRect(2).center());
  ASSERT_EQ(window->CurrentView(), 2);
  EXPECT_TRUE(window->MSChart1->isVisible());
  EXPECT_TRUE(window->ChartProgress->text().startsWith("Chart all 250 records from ")) << window->ChartProgress->text().toStdString();
  EXPECT_EQ(window->ChartFootnote(), "Each division is 2.50 Seconds");
  std::vector<std::vector<double>> values = window->ChartValues();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1][10], 20.0);
  QTest::mouseClick(window->ChNo[1], Qt::LeftButton, {}, QPoint(6, window->ChNo[1]->height() / 2));
  EXPECT_EQ(window->ChartValues().size(), 3u);

  // The first tab again.
  QTest::mouseClick(window->TabStrip1, Qt::LeftButton, {}, window->TabStrip1->tabRect(0).center());
  EXPECT_EQ(window->CurrentView(), 0);
  EXPECT_TRUE(window->labCh[0]->isVisible());
}

TEST_F(ReadForms, AClickAndAShiftClickOnTheChartOpenTheRange) {
  Start();
  Read* window = Open(StoredLog(40), PressOpen);
  ASSERT_NE(window, nullptr);
  window->parentWidget()->showMaximized();
  QTest::mouseClick(window->TabStrip1, Qt::LeftButton, {}, window->TabStrip1->tabRect(2).center());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QCoreApplication::processEvents();
  QTest::mouseClick(window->MSChart1->viewport(), Qt::LeftButton, Qt::NoModifier, window->ChartPointPosition(11));
  EXPECT_TRUE(p_.Status().find("Chart from :12/15/2026 10:00:01 AM") == 0) << p_.Status();

  std::array<QString, 4> boxes;
  bool selected = false;
  OnModal<vyr::taldo::frmChartX>([&](vyr::taldo::frmChartX* dialog) {
    for (size_t i = 0; i < 4; ++i) boxes[i] = dialog->txtSetting[i]->text();
    selected = dialog->OptAllRecords[1]->isChecked();
    // A to-date before the from-date is refused.
    dialog->txtSetting[2]->clear();
    QTest::keyClicks(dialog->txtSetting[2], "12/14/2026");
    EXPECT_EQ(dialog->labMsg->text(), "TO Date must be after from date");
    EXPECT_FALSE(dialog->cmdOK->isEnabled());
    dialog->txtSetting[2]->clear();
    QTest::keyClicks(dialog->txtSetting[2], "12/15/2026");
    EXPECT_TRUE(dialog->cmdOK->isEnabled());
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
  });
  QTest::mouseClick(window->MSChart1->viewport(), Qt::LeftButton, Qt::ShiftModifier, window->ChartPointPosition(31));
  EXPECT_TRUE(selected);
  EXPECT_EQ(boxes[0], "12/15/2026");
  EXPECT_EQ(boxes[1], "10:00:01 AM");
  EXPECT_EQ(boxes[2], "12/15/2026");
  EXPECT_EQ(boxes[3], "10:00:03 AM");
  // OK applied the range: seconds 1 to 3, ten rows each.
  EXPECT_TRUE(window->ChartProgress->text().startsWith("Selective Chart30 records from "))
      << window->ChartProgress->text().toStdString();
}

TEST_F(ReadForms, TheHeaderDialogChecksWhatItStores) {
  Start();
  const int32_t id = StoredLog(3);
  Exec("UPDATE ReadHeader SET Speed = 0 WHERE Read = 77");
  QString refused;
  int interval = -2;
  Read* window = Open(id, [&](vyr::taldo::ReadingsHeader* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Store Readings");
    EXPECT_EQ(dialog->Combo1->count(), 84);
    interval = dialog->Combo1->currentIndex();
    EXPECT_TRUE(dialog->Option1[1]->isChecked());
    dialog->txtContFunct->setFocus();
    dialog->txtContFunct->selectAll();
    QTest::keyClicks(dialog->txtContFunct, "12abc");
    OnModal<QMessageBox>([&, dialog](QMessageBox* box) {
      refused = box->text();
      QTest::keyClick(box, Qt::Key_Return);
      // Then a number it takes, and "Open" by Enter.
      dialog->txtContFunct->selectAll();
      QTest::keyClicks(dialog->txtContFunct, "250");
      QTest::keyClick(dialog, Qt::Key_Return);
    });
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(refused, "Maximum number of readings must be between 10 and 32000");
  EXPECT_EQ(interval, 5) << "an unset Speed shows 500 mS";
  // "Open" stores the name and the Speed of 500, not the maximum.
  EXPECT_EQ(Scalar("SELECT Speed FROM ReadHeader WHERE Read = 77"), "500");
  EXPECT_EQ(Scalar("SELECT Max FROM ReadHeader WHERE Read = 77"), "1000");

  // Escape cancels: the properties stay as they were.
  OnModal<vyr::taldo::ReadingsHeader>([](vyr::taldo::ReadingsHeader* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  QTest::mouseClick(window->cmdRecord, Qt::LeftButton);
  EXPECT_EQ(window->cmdRecord->text(), "Record/Properties");
  EXPECT_EQ(p_.Main().Mdi()->subWindowList().size(), 1);
}

TEST_F(ReadForms, CancelClosesANewWindow) {
  Start();
  Read* window = Open(StoredLog(3), [](vyr::taldo::ReadingsHeader* dialog) {
    QTest::mouseClick(dialog->cmdButtton[2], Qt::LeftButton);
  });
  QCoreApplication::processEvents();
  EXPECT_EQ(window, nullptr);
  EXPECT_TRUE(p_.Main().Mdi()->subWindowList().isEmpty());
}

TEST_F(ReadForms, FileExportWritesTheActiveLog) {
  Start();
  Read* window = Open(StoredLog(3), PressOpen);
  ASSERT_NE(window, nullptr);
  QTemporaryDir dir;
  const QString path = dir.path() + "/pump.txt";
  AnswerOpenDialog(path);
  p_.Choose(p_.Main().FileMenu(), p_.Items().mnuStoreRead[2]);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(),
            "\"degC\",#NULL#,\"Hz\",#NULL#,#NULL#,#NULL#,#NULL#,#NULL#,\"Date/Time\",\"Timer\"\r\n"
            " 0 , 1 , 0 , 0 , 0 , 0 , 0 , 0 ,12/15/2026 10:00:00 AM, 3600000 \r\n"
            " 1 , 1 , 2 , 0 , 0 , 0 , 0 , 0 ,12/15/2026 10:00:00 AM, 3600010 \r\n"
            " 2 , 1 , 4 , 0 , 0 , 0 , 0 , 0 ,12/15/2026 10:00:00 AM, 3600020 \r\n");
}

TEST_F(ReadForms, RecordReplaceRecordsTheModuleAndTheGridFollows) {
  sim::Module module(sim::Model::Taldo);
  module.SetSerialNumber(4711);
  module.SetUnsolicitedInterval(20);
  sim::PtyModule line(std::move(module));
  line.Start();
  platform::settings::SaveSetting(p_.session.ProgramTitle(), "Ports", "1", line.DevicePath());
  Start();
  Exec("INSERT INTO ReadHeader (Read, Description, Date, Speed, Max, AutoStop) VALUES "
       "(5, 'Live test', #12/15/26#, 100, 1000, True)");
  Read* window = Open(5, [](vyr::taldo::ReadingsHeader* dialog) {
    QTest::mouseClick(dialog->cmdButtton[0], Qt::LeftButton);
  });
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsRecording());
  EXPECT_EQ(window->cmdRecord->text(), "Stop Recording");
  EXPECT_EQ(Scalar("SELECT SN FROM ReadHeader WHERE Read = 5"), "4711");
  QTest::mouseClick(window->TabStrip1, Qt::LeftButton, {}, window->TabStrip1->tabRect(1).center());
  ASSERT_TRUE(window->optGridMode[1]->isEnabled());
  QTest::mouseClick(window->optGridMode[1], Qt::LeftButton);
  EXPECT_FALSE(window->grdDataGrid->isEnabled()) << "the grid follows the recording";
  // The live values and the rows come as the module sends them.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->grdDataGrid->model()->rowCount() >= 5; }, 10000));
  EXPECT_EQ(window->DispValue[1]->text().left(1), "2");
  EXPECT_TRUE(window->labSetting[1]->text().startsWith("Recorded:"));
  QTest::mouseClick(window->cmdRecord, Qt::LeftButton);
  EXPECT_EQ(window->cmdRecord->text(), "Record/Properties");
  EXPECT_TRUE(window->optGridMode[0]->isChecked()) << "a stopped log shows a copy";
  EXPECT_TRUE(window->grdDataGrid->isEnabled());
  EXPECT_NE(Scalar("SELECT StopDate FROM ReadHeader WHERE Read = 5"), "");
  const int rows = std::stoi(Scalar("SELECT Count(*) FROM Read WHERE Read = 5"));
  EXPECT_EQ(window->grdDataGrid->model()->rowCount(), rows);
  // A2's readings are 2 and tenths.
  EXPECT_EQ(std::stoi(Scalar("SELECT Count(*) FROM Read WHERE Read = 5 AND A2 >= 2 AND A2 < 3")), rows);
}

TEST_F(ReadForms, TheYAxisDialogSetsTheScale) {
  Start();
  Read* window = Open(StoredLog(40), PressOpen);
  ASSERT_NE(window, nullptr);
  QTest::mouseClick(window->TabStrip1, Qt::LeftButton, {}, window->TabStrip1->tabRect(2).center());
  OnModal<vyr::taldo::frmChartY>([](vyr::taldo::frmChartY* dialog) {
    EXPECT_TRUE(dialog->OptAutoManual[0]->isChecked());
    EXPECT_FALSE(dialog->txtSetting[2]->isEnabled());
    QTest::mouseClick(dialog->OptAutoManual[1], Qt::LeftButton, {}, QPoint(6, dialog->OptAutoManual[1]->height() / 2));
    EXPECT_TRUE(dialog->txtSetting[2]->isEnabled());
    const char* values[] = {"4", "1", "200", "-50"};
    for (size_t i = 0; i < 4; ++i) {
      dialog->txtSetting[i]->selectAll();
      QTest::keyClicks(dialog->txtSetting[i], values[i]);
    }
    QTest::mouseClick(dialog->cmdApply, Qt::LeftButton);
    EXPECT_EQ(dialog->txtSetting[2]->text(), "200");
    // A scale that is no number changes nothing; nor does one the runtime
    // would read as another ("2,5" as 25, "1,000" as 1000), nor one beyond
    // the readings' single floats. Each is told, and the box gets the focus.
    const struct {
      const char* typed;
      const char* told;
    } refused[] = {{"lots", "Maximum Scale: \"lots\" is not a number."},
                   {"2,5", "Maximum Scale: \"2,5\" is not a number."},
                   {"1,000", "Maximum Scale: \"1,000\" is not a number."},
                   {"1e39", "Maximum Scale: \"1e39\" lies beyond the range of the readings (about 3.4E+38)."},
                   {"-300", "The Maximum Scale must lie above the Minimum Scale."}};
    for (const auto& r : refused) {
      dialog->txtSetting[2]->selectAll();
      QTest::keyClicks(dialog->txtSetting[2], r.typed);
      std::string told;
      OnModal<QMessageBox>([&told](QMessageBox* box) {
        told = box->text().toStdString();
        box->defaultButton()->click();
      });
      QTest::mouseClick(dialog->cmdApply, Qt::LeftButton);
      EXPECT_EQ(told, r.told);
      EXPECT_EQ(dialog->txtSetting[2]->text(), "200") << r.typed;
      EXPECT_EQ(dialog->focusWidget(), dialog->txtSetting[2]) << r.typed;
    }
    QTest::mouseClick(dialog->cmdClose, Qt::LeftButton);
  });
  QTest::mouseClick(window->cmdY, Qt::LeftButton);
  // A later redraw keeps the scale.
  QTest::mouseClick(window->ChNo[3], Qt::LeftButton, {}, QPoint(6, window->ChNo[3]->height() / 2));
  EXPECT_EQ(window->ValueAxisRange(), std::make_pair(-50.0, 200.0));
}

// The value axis' labels as the chart draws them.
std::vector<std::string> ValueLabels(Read* window) {
  std::vector<std::string> labels;
  const double left = window->MSChart1->chart()->plotArea().left();
  for (QGraphicsItem* item : window->MSChart1->scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
    if (text->sceneBoundingRect().right() > left + 1) continue;  // left of the plot: the value axis
    labels.push_back(text->toPlainText().toStdString());
  }
  return labels;
}

TEST_F(ReadForms, TheValueAxisLabelsFitAtEverySize) {
  Start();
  Read* window = Open(StoredLog(40), PressOpen);
  ASSERT_NE(window, nullptr);
  QTest::mouseClick(window->TabStrip1, Qt::LeftButton, {}, window->TabStrip1->tabRect(2).center());
  auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(sub, nullptr);
  const auto checkAt = [&](QSize size, const char* scale) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + " " + scale);
    sub->resize(size);
    QApplication::processEvents();
    QApplication::processEvents();
    const std::vector<std::string> labels = ValueLabels(window);
    EXPECT_GE(labels.size(), 2u) << "the chart gives a scale";
    for (const std::string& label : labels) {
      EXPECT_EQ(label.find("..."), std::string::npos) << ::testing::PrintToString(labels);
      EXPECT_NE(label.find_first_of("0123456789"), std::string::npos) << label;
    }
  };
  // The window's own size, smaller, larger.
  for (const QSize size : {QSize(570, 320), QSize(420, 260), QSize(900, 600)}) checkAt(size, "automatic");
  // A manual scale of many divisions labels only what fits.
  OnModal<vyr::taldo::frmChartY>([](vyr::taldo::frmChartY* dialog) {
    QTest::mouseClick(dialog->OptAutoManual[1], Qt::LeftButton, {}, QPoint(6, dialog->OptAutoManual[1]->height() / 2));
    const char* values[] = {"50", "0", "100", "0"};
    for (size_t i = 0; i < 4; ++i) {
      dialog->txtSetting[i]->selectAll();
      QTest::keyClicks(dialog->txtSetting[i], values[i]);
    }
    QTest::mouseClick(dialog->cmdApply, Qt::LeftButton);
    QTest::mouseClick(dialog->cmdClose, Qt::LeftButton);
  });
  QTest::mouseClick(window->cmdY, Qt::LeftButton);
  for (const QSize size : {QSize(570, 320), QSize(900, 600)}) checkAt(size, "50 divisions");
  EXPECT_EQ(window->ValueAxisRange(), std::make_pair(0.0, 100.0));
}

}  // namespace

namespace {

// The room a label's text takes in its box: on its one line, or wrapped
// to the box's width.
QRect TextIn(const QLabel& label) {
  const int flags = Qt::AlignLeft | (label.wordWrap() ? Qt::TextWordWrap : 0);
  return QFontMetrics(label.font()).boundingRect(QRect(0, 0, label.contentsRect().width(), 100000), flags,
                                                 label.text());
}

bool ReadsWhole(const QLabel& label) {
  const QRect text = TextIn(label), box = label.contentsRect();
  return text.width() <= box.width() && text.height() <= box.height();
}

TEST_F(ReadForms, TheSettingsAndTheChartLineReadWhole) {
  Start();
  Read* window = Open(StoredLog(40), PressOpen);
  ASSERT_NE(window, nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(sub, nullptr);
  QApplication::processEvents();
  // Opened where the area has room: wide enough for each line on its own.
  for (QLabel* line : window->labSetting) {
    SCOPED_TRACE(line->text().toStdString());
    EXPECT_TRUE(ReadsWhole(*line)) << line->width() << " px";
    EXPECT_LT(TextIn(*line).height(), 2 * line->fontMetrics().lineSpacing()) << "one line";
  }
  // Narrower, as the window opened before its log was read: the lines wrap.
  QTest::mouseClick(window->TabStrip1, Qt::LeftButton, {}, window->TabStrip1->tabRect(2).center());
  for (const int width : {440, 360}) {
    SCOPED_TRACE(width);
    sub->resize(width, 420);
    QApplication::processEvents();
    ASSERT_TRUE(window->ChartProgress->text().startsWith("Chart all 40 records from "));
    EXPECT_TRUE(ReadsWhole(*window->ChartProgress)) << window->ChartProgress->width() << " px";
    QTest::mouseClick(window->TabStrip1, Qt::LeftButton, {}, window->TabStrip1->tabRect(0).center());
    QApplication::processEvents();
    for (QLabel* line : window->labSetting)
      EXPECT_TRUE(ReadsWhole(*line)) << line->text().toStdString() << ": " << line->width() << " px";
    QTest::mouseClick(window->TabStrip1, Qt::LeftButton, {}, window->TabStrip1->tabRect(2).center());
  }
}

}  // namespace
