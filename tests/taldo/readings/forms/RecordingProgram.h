#pragma once
// TaldoDebug running in this process against vyrsim (unsolicited readings
// every 100 ms), with a readings log that records: the screenshot tool's
// and the benchmark's starting point. Per-user folders are temporary.
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "platform/settings/Settings.h"
#include "sim/PeerProcess.h"
#include "taldo/readings/forms/Read.h"
#include "taldo/readings/forms/ReadingsHeader.h"
#include "taldo/readings/forms/ReadingsWindows.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/records/forms/MainWindowRecords.h"

namespace readingstest {

struct HomeFolders {
  HomeFolders() {
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  }
  QTemporaryDir home;
};

class RecordingProgram {
 public:
  RecordingProgram() : peer_({"--model", "taldo", "--interval", "100"}) {
    platform::settings::SaveSetting(session_.ProgramTitle(), "Ports", "1", peer_.DevicePath());
    ui_.addOn = [](vyr::VyrTerm& main, vyr::Session& s, vyr::ProgramVersion version) {
      vyr::records::AttachRecords(main, s, version);
      vyr::taldo::AttachReadings(main, s);
    };
  }

  // Starts the program (the first activation's New/Open goes again) and
  // opens log 1, recording every speedMs with Record Replace; null on failure.
  vyr::taldo::Read* Start(int32_t speedMs, int32_t max) { return StartProgram() ? Record(speedMs, max) : nullptr; }

  // The program alone, its port open to the module.
  bool StartProgram() {
    auto* closer = new QTimer(qApp);
    closer->setInterval(50);
    QObject::connect(closer, &QTimer::timeout, [closer] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialog->reject();
        closer->deleteLater();
      }
    });
    closer->start();
    if (!vyr::Main(session_, ui_)) return false;
    vyr::VyrTerm& main = Main();
    main.resize(1200, 820);
    if (!QTest::qWaitForWindowExposed(&main)) return false;
    QTest::qWait(500);
    return main.CanReadComPort();
  }

  vyr::taldo::Read* Record(int32_t speedMs, int32_t max) {
    vyr::VyrTerm& main = Main();
    session_.MainDb().Execute("INSERT INTO ReadHeader (Read, Description, Date, Speed, Max, AutoStop) VALUES "
                              "(1, 'Pump station inlet', #12/15/26#, " + std::to_string(speedMs) + ", " +
                              std::to_string(max) + ", True)");
    QTimer::singleShot(300, [] {
      if (auto* dialog = qobject_cast<vyr::taldo::ReadingsHeader*>(QApplication::activeModalWidget()))
        QTest::mouseClick(dialog->cmdButtton[0], Qt::LeftButton);
    });
    vyr::records::RecordsOf(main, session_).Windows().OpenRecordWindow("Read", 1);
    QMdiSubWindow* sub = main.Mdi()->activeSubWindow();
    auto* window = sub ? qobject_cast<vyr::taldo::Read*>(sub->widget()) : nullptr;
    if (!window || !window->IsRecording()) return nullptr;
    sub->showMaximized();
    return window;
  }

  vyr::VyrTerm& Main() { return *ui_.MainWindow(); }
  vyr::Session& Session() { return session_; }

 private:
  sim::PeerProcess peer_;
  vyr::Session session_{vyr::ModelProfile(vyr::DeviceModel::Taldo, vyr::Edition::Debug)};
  vyr::StartupWindows ui_{session_, vyr::ProgramVersion{19, 2, 6}, ""};
};

// Ticks a channel box or clicks a tab as the user does.
inline void Tick(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

}  // namespace readingstest
