#include "vyr/core/forms/VyrTermMenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <algorithm>

#include "platform/ui/Text.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/FileDialogs.h"
#include "vyr/core/MenuLogic.h"
#include "vyr/core/forms/FileDialogsQt.h"
#include "vyr/core/forms/RecordMenuItems.h"
#include "vyr/core/forms/VyrTerm.h"

namespace vyr {

using platform::ui::FromQt;
using platform::ui::ToQt;

namespace {

QAction* Item(QMenu* menu, const char* array, size_t index, const std::string& caption) {
  QAction* action = caption == "-" ? menu->addSeparator() : menu->addAction(ToQt(caption));
  action->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index));
  return action;
}

QAction* Named(QMenu* menu, const char* name, const char* caption) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

}  // namespace

VyrTermMenus::VyrTermMenus(VyrTerm& main) : QObject(&main), main_(main) {
  BuildFile();
  BuildEdit();
  records = new RecordMenuItems(main_, mnuStoreRead[2], mnuStoreRead[5], menEdit[main_.Profile().editCopyItem],
                                menEdit[main_.Profile().editDeleteItem]);
  BuildTools();
  BuildWindow();
  BuildHelp();
}

bool VyrTermMenus::ModuleBusy() const {
  return !main_.TheLink().PendingRequest().empty() || main_.TheStatus().ProgrammingBusy();
}

void VyrTermMenus::UpdateClientMenu(const std::string& description, bool isActivate) {
  const Model& model = main_.Profile();
  if (isActivate) mnuStoreRead[2]->setText(ToQt("Export " + description));
  mnuStoreRead[2]->setEnabled(isActivate);
  mnuStoreRead[5]->setEnabled(isActivate);
  menEdit[model.editCopyItem]->setEnabled(isActivate);
  menEdit[model.editDeleteItem]->setEnabled(isActivate);
}

// --- File -------------------------------------------------------------------

void VyrTermMenus::BuildFile() {
  QMenu* menu = main_.FileMenu();
  const char* captions[] = {"&Open/New", "Import Module Definition", "Export Module Dedinition",
                            "Read Program From VYR", "-", "&Print", "-", "E&xit"};
  for (size_t i = 0; i < std::size(captions); ++i) mnuStoreRead.push_back(Item(menu, "mnuStoreRead", i, captions[i]));
  mnuStoreRead[0]->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  mnuStoreRead[5]->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
  connect(mnuStoreRead[0], &QAction::triggered, this, [this] {
    if (main_.fileOpen) main_.fileOpen();
  });
  connect(mnuStoreRead[1], &QAction::triggered, this, [this] {
    Import();
    main_.SetFileDialogOpen(false);
  });
  // Export and Print act on the active record window (RecordMenuItems);
  // the record windows switch them through UpdateClientMenu.
  mnuStoreRead[2]->setEnabled(false);
  mnuStoreRead[5]->setEnabled(false);
  // Reading the module's program belongs to the module programmer: the
  // item is enabled once SetProgrammer gives it the read-back.
  mnuStoreRead[3]->setEnabled(false);
  connect(mnuStoreRead[3], &QAction::triggered, this, [this] { ReadProgram(); });
  connect(mnuStoreRead[7], &QAction::triggered, &main_, &QWidget::close);
}

void VyrTermMenus::SetProgrammer(std::function<void()> readVyrProgram,
                                 std::function<ModuleIdentity()> readIdentity) {
  readVyrProgram_ = std::move(readVyrProgram);
  readIdentity_ = std::move(readIdentity);
  mnuStoreRead[3]->setEnabled(static_cast<bool>(readVyrProgram_));
}

void VyrTermMenus::ReadProgram() {
  if (!readVyrProgram_) return;
  // A read-back in the middle of another exchange would share the link
  // and the programming state with it.
  if (ModuleBusy()) {
    main_.TheStatus().ShowStatus("Read Program From VYR: busy with the module, try again when it ends");
    return;
  }
  readVyrProgram_();
}

void VyrTermMenus::Import() {
  main_.SetFileDialogOpen(true);
  Status& status = main_.TheStatus();
  const Model& model = main_.Profile();
  QtFileDialogs dialogs(&main_, main_.ThePrompter());
  std::string path;
  // Script files are offered and taken only where scripts are records.
  if (!modOpenSaveMin::ShowOpenDialog(dialogs, model, path, model.hasScriptRecords)) {
    status.ShowStatus("Cancelled operation");
    return;
  }
  if (path.size() < 4) {
    status.ShowStatus("Invalid file name");
    return;
  }
  status.ShowStatus(path);
  MenuLogic::ImportKind kind = MenuLogic::ImportKindOf(path);
  if (kind == MenuLogic::ImportKind::Script && !model.hasScriptRecords) kind = MenuLogic::ImportKind::Unknown;
  switch (kind) {
    case MenuLogic::ImportKind::Script:
      if (importScript) importScript(path);
      break;
    case MenuLogic::ImportKind::ModuleDefinition:
      if (importModuleDefinition) importModuleDefinition(path);
      break;
    case MenuLogic::ImportKind::Table: {
      std::string cde;
      if (importTable && importTable(path, cde) && viewUser) viewUser(cde);
      break;
    }
    case MenuLogic::ImportKind::Unknown:
      main_.ThePrompter().MsgBox("Not a recognised extention", platform::ui::vbOKOnly);
      break;
  }
}

// --- Edit -------------------------------------------------------------------

void VyrTermMenus::EditItem(const std::function<void()>& body) {
  try {
    body();
  } catch (const vb::RuntimeError& e) {
    main_.ThePrompter().MsgBox(e.Description(), platform::ui::vbCritical);
  }
}

void VyrTermMenus::BuildEdit() {
  const Model& model = main_.Profile();
  QMenu* menu = main_.EditMenu();
  for (size_t i = 0; i < model.editMenu.size(); ++i) {
    const std::string& caption = model.editMenu[i];
    QAction* action = Item(menu, "menEdit", i, caption);
    const std::string keys = MenuLogic::EditShortcut(caption);
    if (!keys.empty()) action->setShortcut(QKeySequence(ToQt(keys)));
    // The editors, the trim windows and the About text (it reads the
    // module's identity through the module programmer) are wired by their
    // own windows when those are built; until then the items are disabled.
    if (caption != "-") action->setEnabled(false);
    menEdit.push_back(action);
  }
  // Copy and Delete act on the active record window (RecordMenuItems).
  menEdit[model.editCopyItem]->setEnabled(true);
  menEdit[model.editDeleteItem]->setEnabled(true);
  const auto about = std::find(model.editMenu.begin(), model.editMenu.end(), "About");
  if (about != model.editMenu.end()) {
    QAction* item = menEdit[static_cast<size_t>(about - model.editMenu.begin())];
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, [this] { EditItem([this] { main_.ShowMsg(AboutText()); }); });
  }
  for (int16_t index : model.editItemsHiddenAtLoad)
    if (index >= 0 && static_cast<size_t>(index) < menEdit.size()) menEdit[index]->setVisible(false);
}

std::string VyrTermMenus::AboutText() {
  const char* crlf = "\r\n";
  const ProgramVersion v = main_.Version();
  std::string text = main_.Profile().programTitle + " Version " + std::to_string(v.major) + "." +
                     std::to_string(v.minor) + "." + std::to_string(v.revision) + crlf + crlf;
  if (readIdentity_) {
    if (ModuleBusy()) {
      // The identity reads would be a second exchange beside the running one.
      main_.TheStatus().ShowStatus("About: busy with the module, its identity is not read");
    } else if (main_.CanProgramVyr()) {
      const ModuleIdentity id = readIdentity_();
      text += std::string("CONNECTED VYR") + crlf + " Serial No:   \t" + vb::Str(vb::Value(id.serialNumber)) + crlf +
              id.software + crlf + "Access function No:\t" + vb::Str(vb::Value(id.accessFunction)) + crlf + crlf;
    }
  }
  return text + main_.GetMessage("About");
}

// --- Tools ------------------------------------------------------------------

void VyrTermMenus::BuildTools() {
  QMenu* menu = main_.ToolsMenu();
  menu->addActions(main_.Trace().Actions());
  menu->addSeparator();
  MenToolsComPort = Named(menu, "MenToolsComPort", "Com Port");
  connect(MenToolsComPort, &QAction::triggered, this, [this] {
    // The dialog's load closes the port and probes the others: never in the
    // middle of an exchange with the module.
    if (ModuleBusy()) {
      main_.TheStatus().ShowStatus("Com Port: busy with the module, try again when it ends");
      return;
    }
    main_.ShowComPortDialog();
    main_.activateWindow();
    main_.setFocus();
  });
  MenToolsInterlock = Named(menu, "MenToolsInterlock", "Disable Protocol Interlocks");
  MenToolsInterlock->setCheckable(true);
  MenToolsInterlock->setChecked(false);
  connect(MenToolsInterlock, &QAction::triggered, this,
          [this](bool checked) { main_.SetInterlocksOn(!checked); });
}

// --- Window -----------------------------------------------------------------

void VyrTermMenus::BuildWindow() {
  QMenu* menu = main_.WindowMenu();
  const char* captions[] = {"&Cascade", "Tile &Horizotally", "Tile &Vertically", "&Arrange Icons"};
  for (size_t i = 0; i < MenWinTile.size(); ++i) MenWinTile[i] = Item(menu, "MenWinTile", i, captions[i]);
  QMdiArea* area = main_.Mdi();
  connect(MenWinTile[0], &QAction::triggered, area, &QMdiArea::cascadeSubWindows);
  connect(MenWinTile[1], &QAction::triggered, this, [this] { Tile(true); });
  connect(MenWinTile[2], &QAction::triggered, this, [this] { Tile(false); });
  connect(MenWinTile[3], &QAction::triggered, this, [this] { ArrangeIcons(); });
  connect(menu, &QMenu::aboutToShow, this, [this] { ListChildWindows(); });
  // Ctrl+F4 closes the active child window, as a child window's own menu
  // does on desktops whose Close key it is; where it is, the window's own
  // item takes it (two would cancel each other out).
  const QKeySequence closeKey(Qt::CTRL | Qt::Key_F4);
  if (!QKeySequence::keyBindings(QKeySequence::Close).contains(closeKey)) {
    auto* closeChild = new QAction(&main_);
    closeChild->setObjectName(QStringLiteral("CloseChildWindow"));
    closeChild->setShortcut(closeKey);
    closeChild->setShortcutContext(Qt::WindowShortcut);
    main_.addAction(closeChild);
    connect(closeChild, &QAction::triggered, area, &QMdiArea::closeActiveSubWindow);
  }
}

namespace {

// The child windows that take part in tiling: shown and not minimised.
QList<QMdiSubWindow*> Tiled(QMdiArea* area) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder))
    if (w->isVisible() && !w->isMinimized()) windows.append(w);
  return windows;
}

// The height left above the row of minimised windows.
int FreeHeight(QMdiArea* area) {
  int icons = 0;
  for (QMdiSubWindow* w : area->subWindowList())
    if (w->isVisible() && w->isMinimized()) icons = std::max(icons, w->height());
  return std::max(1, area->viewport()->height() - icons);
}

}  // namespace

// rows: one above the other, each the area's full width; else side by
// side, each the area's full height. A window never gets less than its
// layout needs (its controls would lie over one another): it keeps that
// size, the next ones follow it and the area scrolls to them.
void VyrTermMenus::Tile(bool rows) {
  QMdiArea* area = main_.Mdi();
  const QList<QMdiSubWindow*> windows = Tiled(area);
  if (windows.isEmpty()) return;
  int width = area->viewport()->width();
  int height = FreeHeight(area);
  const qsizetype n = windows.size();
  const int span = rows ? height : width;
  const auto shareOf = [&](qsizetype i) {
    return static_cast<int>(span * (i + 1) / n) - static_cast<int>(span * i / n);
  };
  const auto leastOf = [](QMdiSubWindow* w) { return w->minimumSizeHint().expandedTo(w->minimumSize()); };
  // Windows that pass the area's foot bring its scroll bar, which takes
  // its width from the windows' side.
  int total = 0;
  for (qsizetype i = 0; i < n; ++i)
    total += std::max(shareOf(i), rows ? leastOf(windows[i]).height() : leastOf(windows[i]).width());
  if (total > span) {
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    (rows ? width : height) -= bar;
  }
  int at = 0;
  for (qsizetype i = 0; i < n; ++i) {
    QMdiSubWindow* w = windows[i];
    if (w->isMaximized()) w->showNormal();
    const QSize least = leastOf(w);
    const int share = shareOf(i);
    if (rows) {
      const int h = std::max(share, least.height());
      w->setGeometry(0, at, std::max(width, least.width()), h);
      at += h;
    } else {
      const int wide = std::max(share, least.width());
      w->setGeometry(at, 0, wide, std::max(height, least.height()));
      at += wide;
    }
  }
}

// The minimised windows in a row along the bottom, left to right.
void VyrTermMenus::ArrangeIcons() {
  QMdiArea* area = main_.Mdi();
  const int width = area->viewport()->width();
  int left = 0;
  int bottom = area->viewport()->height();
  for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder)) {
    if (!w->isVisible() || !w->isMinimized()) continue;
    if (left > 0 && left + w->width() > width) {
      left = 0;
      bottom -= w->height();
    }
    w->move(left, bottom - w->height());
    left += w->width();
  }
}

// The open child windows after the arrangements; the active one checked.
void VyrTermMenus::ListChildWindows() {
  QMenu* menu = main_.WindowMenu();
  for (QAction* action : windowList_) {
    menu->removeAction(action);
    action->deleteLater();
  }
  windowList_.clear();
  QMdiArea* area = main_.Mdi();
  const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
  int number = 0;
  for (QMdiSubWindow* w : windows) {
    if (!w->isVisible()) continue;
    if (windowList_.empty()) windowList_.push_back(menu->addSeparator());
    QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(w->windowTitle()));
    action->setCheckable(true);
    action->setChecked(w == area->activeSubWindow());
    connect(action, &QAction::triggered, area, [area, w] { area->setActiveSubWindow(w); });
    windowList_.push_back(action);
  }
}

// --- Help -------------------------------------------------------------------

void VyrTermMenus::BuildHelp() {
  menDraw = Item(main_.HelpMenu(), "menDraw", 0, "TALDO Programmer User Guide");
  connect(menDraw, &QAction::triggered, this, [this] {
    const Model& model = main_.Profile();
    const std::string guide = FromQt(QCoreApplication::applicationDirPath()) + "/" + model.userGuideFile;
    QtDocumentShell shell;
    API95common::OpenDocument(shell, main_.ThePrompter(), guide, model.programTitle);
  });
}

}  // namespace vyr
