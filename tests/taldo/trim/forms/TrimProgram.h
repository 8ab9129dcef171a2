#pragma once
// TaldoDebug in this process with its programmer and trim windows, port 1 a
// simulated module served from a thread whose trim switches, constants and
// trim memory are set as a programmed module holds them. The trim tests'
// and the screenshot tool's starting point.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <cstring>
#include <string>

#include "platform/settings/Settings.h"
#include "sim/PtyModule.h"
#include "taldo/trim/forms/TrimMde.h"
#include "taldo/trim/forms/TrimMem.h"
#include "taldo/trim/forms/TrimWindows.h"
#include "tests/support/TestWaits.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/program/forms/MainWindowProgrammer.h"

namespace trimtest {

// Where the memory map puts the keys the windows read.
constexpr uint16_t kTr0 = 0x0C10, kTr1 = 0x0C12, kTr5 = 0x0C1A;
constexpr uint16_t kElabA = 0x27C8, kEconA = 0x2820;
constexpr uint16_t kMem4 = 0x0210;

inline std::string Word(uint16_t v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
inline std::string Single(float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(bits >> shift);
  return out;
}

// A module programmed with trim switches, nine labelled constants and six
// trim values.
inline sim::Module TrimmedModule(uint16_t tr0, uint16_t tr1, uint16_t tr5) {
  sim::Module m(sim::Model::Taldo);
  m.SetSerialNumber(49400);
  m.SetUnsolicitedInterval(200);  // the mode comes early in the mode wait
  m.Write(kTr0, Word(tr0));
  m.Write(kTr1, Word(tr1));
  m.Write(kTr5, Word(tr5));
  const char* labels[] = {"Gain    ", "Offset  ", "Tank mm ", "Density ", "Flow k  ",
                          "Span    ", "Zero    ", "Filter  ", "Spare   "};
  for (uint16_t i = 0; i < 9; ++i) {
    m.Write(static_cast<uint16_t>(kElabA + 8 * i), labels[i]);
    m.Write(static_cast<uint16_t>(kEconA + 4 * i), Single(1.5f + static_cast<float>(i)));
  }
  const float trims[] = {2.0f, -2.0f, 0.25f, 100.0f, 0.0f, 12.5f};
  for (uint16_t i = 0; i < 6; ++i) m.Write(static_cast<uint16_t>(kMem4 + 4 * i), Single(trims[i]));
  return m;
}

struct TrimProgram {
  explicit TrimProgram(sim::Module module)
      : peer(std::move(module)),
        session(vyr::test::WithTestWaits(vyr::ModelProfile(vyr::DeviceModel::Taldo, vyr::Edition::Debug))),
        ui(session, vyr::ProgramVersion{19, 2, 6}, "") {
    platform::settings::SaveSetting(session.ProgramTitle(), "Ports", "1", peer.DevicePath());
    ui.addOn = [](vyr::VyrTerm& main, vyr::Session& s, vyr::ProgramVersion version) {
      vyr::program::AttachProgrammer(main, s, version);
      vyr::taldo::AttachTrimWindows(main, s);
    };
    peer.Start();
  }
  // Start-up with the port open to the module, which then sends nothing unasked.
  bool Start() {
    if (!vyr::Main(session, ui)) return false;
    Main().activateWindow();
    if (!QTest::qWaitForWindowExposed(&Main())) return false;
    // The first activation's New/Open dialog has no records to offer here.
    QTest::mouseClick(Main().findChild<QLabel*>(QStringLiteral("LabCom")), Qt::LeftButton);
    if (Main().LabOffLine() != "Configure Mode") return false;
    peer.With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
    return true;
  }
  vyr::VyrTerm& Main() { return *ui.MainWindow(); }
  QAction* EditItem(const char* caption) {
    for (QAction* a : Main().Menus().menEdit)
      if (a->text() == QLatin1String(caption)) return a;
    return nullptr;
  }
  // Clicks the Edit item and answers the window it shows.
  template <typename Window>
  Window* Open(const char* caption) {
    QMenu* menu = Main().EditMenu();
    Main().menuBar()->setActiveAction(menu->menuAction());
    if (!QTest::qWaitForWindowExposed(menu)) return nullptr;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(EditItem(caption)).center());
    auto* window = Main().findChild<Window*>();
    // A tool window counts as active while its owner is: wait for the window itself.
    if (!window || !QTest::qWaitFor([window] { return QApplication::activeWindow() == window; })) return nullptr;
    return window;
  }
  size_t RequestsSeen() {
    return peer.With([](sim::Module& m) { return m.Requests().size(); });
  }
  std::vector<std::string> RequestsSince(size_t from) {
    return peer.With([from](sim::Module& m) {
      const auto& all = m.Requests();
      return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
    });
  }

  sim::PtyModule peer;
  vyr::Session session;
  vyr::StartupWindows ui;
};

}  // namespace trimtest
