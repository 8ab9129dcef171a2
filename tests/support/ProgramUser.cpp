#include "tests/support/ProgramUser.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "merin/forms/MerinProgram.h"
#include "platform/db/Recordset.h"
#include "platform/serial/PortsSetting.h"
#include "platform/settings/Settings.h"
#include "platform/vb/CNumber.h"
#include "platform/vb/Runtime.h"
#include "taldo/forms/TaldoProgram.h"
#include "tests/support/ShownPicture.h"
#include "tests/vyr/program/roundtrip/RoundTripFixture.h"
#include "vyr/core/modVyr.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace vyr::test {

ModelProgram::ModelProgram(DeviceModel device, Edition edition, std::string commandLine, Waits waits)
    : RunningProgram(device, std::move(commandLine), std::nullopt, edition, waits) {
  ui.addOn = ByModel<MainWindowAddOn>(device, &taldo::AttachTaldoWindows, &merin::AttachMerinWindows);
}

bool ModelProgram::StartWith(std::function<void(records::OpenVyr*)> inside) {
  bool shown = false;
  // The dialog is modal: a timer finds it once its own event loop runs.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, &shown, inside] {
    auto* d = qobject_cast<records::OpenVyr*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    shown = true;
    if (inside) inside(d);
    if (d->isVisible()) d->cmds[1]->click();
  });
  timer->start();
  const bool started = Start() && QTest::qWaitFor([&] { return shown; });
  if (!shown) delete timer;
  return started;
}

void ModelProgram::GiveNoPortADevice(const std::string& tag) {
  for (int n = 1; n <= 16; ++n)
    platform::settings::SaveSetting(session.ProgramTitle(), platform::serial::kPortsSection, std::to_string(n),
                                    "/nonexistent/vyr-" + tag + "-port" + std::to_string(n));
}

recordkeeping::RecordWindows& ModelProgram::Windows() { return records::RecordsOf(Main(), session).Windows(); }

int32_t ModelProgram::Number(const std::string& sql) {
  auto rs = session.MainDb().OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
  return rs->Eof() || rs->Get(0).IsNull() ? -1 : vb::CLng(rs->Get(0));
}

std::map<std::string, std::string> ModelProgram::Settings(int32_t id) {
  std::map<std::string, std::string> out;
  auto rs = session.MainDb().OpenRecordset("SELECT [Key], txtValue FROM Module WHERE Module = " + std::to_string(id),
                                           platform::db::RecordsetType::Snapshot);
  for (; !rs->Eof(); rs->MoveNext()) out[rs->Get("Key").ToString()] = vb::RTrim(modVyr::VarToStr(rs->Get("txtValue")));
  return out;
}

VYR* ModelProgram::ModuleWindow(int32_t id) {
  for (VYR* w : Main().findChildren<VYR*>())
    if (w->GetID() == id) return w;
  return nullptr;
}

QImage ModelProgram::Picture() { return CaptionedPicture(&Main()); }

QImage CaptionedPicture(QWidget* window) {
  // Where a window manager drew the caption, it is in the picture.
  if (window->isWindow() && QGuiApplication::platformName() == QStringLiteral("xcb") && FrameExtents(*window))
    return ShownPicture(window).toImage();
  const QPixmap client = window->grab();
  const int strip = 26;
  QImage picture(client.width(), client.height() + strip, QImage::Format_RGB32);
  picture.fill(window->palette().color(QPalette::Highlight));
  QPainter painter(&picture);
  painter.setPen(window->palette().color(QPalette::HighlightedText));
  QFont font = window->font();
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(8, 0, client.width() - 16, strip), Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
  painter.drawPixmap(0, strip, client);
  painter.end();
  return picture;
}

std::map<std::string, std::string> ReadProgramFromVyr(ModelProgram& p) {
  const int32_t before = p.LastModule();
  QAction* read = p.Items().mnuStoreRead[3];
  EXPECT_TRUE(read->isEnabled());
  p.Choose(p.Main().FileMenu(), read);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return p.LastModule() != before && p.ModuleWindow(p.LastModule()) != nullptr &&
               !QApplication::activeModalWidget();
      },
      60000));
  return p.Settings(p.LastModule());
}

std::vector<std::string> ReadBackMismatches(const std::map<std::string, std::string>& programmed,
                                            const std::map<std::string, std::string>& readBack) {
  std::vector<std::string> mismatches;
  for (const auto& [key, value] : programmed) {
    if (!roundtrip::NotTravelling(key, programmed, false).empty()) continue;
    // The equation outputs' spans and units (the configured module's and
    // the equation check's) come back for a PC special only, as its tables do.
    if (key.size() == 8 && key[0] == 'E' && key[1] >= '4' && key[1] <= '9' && key.compare(2, 3, "Eng") == 0) continue;
    // The wizard's choice of standard: the module does not hold it.
    if (key == "StanMain" || key == "StanDeta") continue;
    const auto it = readBack.find(key);
    if (it == readBack.end()) {
      mismatches.push_back(key + " missing");
      continue;
    }
    if (it->second == value) continue;
    // A source is its slot's name and the slot's description, which the
    // wizard's Verify of the new record writes from the channel's range.
    auto slot = [](const std::string& text) { return text.substr(0, text.find(' ')); };
    if (key.ends_with("Source") && slot(it->second) == slot(value)) continue;
    char* endA = nullptr;
    char* endB = nullptr;
    const double a = vb::CStrtod(value.c_str(), &endA), b = vb::CStrtod(it->second.c_str(), &endB);
    if (!value.empty() && !*endA && !it->second.empty() && !*endB &&
        std::fabs(a - b) <= 1e-4 * std::max({std::fabs(a), std::fabs(b), 1.0}))
      continue;
    mismatches.push_back(key + " " + value + " read back as " + it->second);
  }
  return mismatches;
}

WizardUser::WizardUser() {
  // The wizard yields to paints and timers inside its own steps (its
  // automatic Verify walks a whole record so); a user's click waits until
  // the event loop waits for input. The dispatcher says which it is doing.
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &timer_, [this] { idle_ = true; });
  QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &timer_, [this] { idle_ = false; });
  timer_.setInterval(20);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
  timer_.start();
}

void WizardUser::Step() {
  auto* wizard = qobject_cast<VYRwiz*>(QApplication::activeModalWidget());
  // A click whose handler still runs (a nested window is up, or its own
  // event loop) is not followed by another on the same window.
  if (!idle_ || !wizard || !wizard->isVisible() || wizard == busy_) return;
  // Each click from an event of its own: the windows its handler shows are
  // modal and this timer must go on answering them.
  auto click = [this, wizard](QWidget* target, QPoint at) {
    busy_ = wizard;
    QTimer::singleShot(0, target, [this, target, at] {
      if (idle_) QTest::mouseClick(target, Qt::LeftButton, {}, at);
      busy_ = nullptr;
    });
  };
  for (int m = 0; m < 2; ++m) {
    QListWidget* list = wizard->ListOpt[static_cast<size_t>(m)];
    if (!list->isVisible() || !list->isEnabled() || list->count() == 0 || list->currentRow() >= 0) continue;
    int row = 0;
    while (row + 1 < list->count() && list->item(row)->text().contains("NotSet")) ++row;
    return click(list->viewport(), list->visualItemRect(list->item(row)).center());
  }
  QPushButton* next = wizard->CmdBackNext[modWizShared::kNext];
  if (!next->isEnabled()) {
    // A page this user cannot complete (Next stays disabled for a second
    // on end): the run is given up, and the test fails on what the wizard
    // said, rather than waited for.
    if (++stuckTicks < 50) return;
    stuck += wizard->labMessage->text().toStdString() + " | " + wizard->Helper->toPlainText().toStdString() + "\n";
    stuckTicks = 0;
    wizard->reject();
    return;
  }
  stuckTicks = 0;
  ++clicks;
  click(next, next->rect().center());
}

}  // namespace vyr::test
