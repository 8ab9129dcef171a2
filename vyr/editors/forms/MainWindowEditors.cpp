#include "vyr/editors/forms/MainWindowEditors.h"

#include <QAction>
#include <algorithm>
#include <functional>

#include "vyr/core/session/Session.h"
#include "vyr/core/forms/FileDialogsQt.h"
#include "vyr/core/forms/RecordMenuItems.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/editors/forms/MemMap.h"
#include "vyr/editors/forms/Standards.h"
#include "vyr/editors/forms/frmAddToListHeaderEdit.h"
#include "vyr/records/ExchangeEnv.h"
#include "vyr/records/TableFile.h"

namespace vyr::editors {

MainWindowEditors::MainWindowEditors(VyrTerm& main, Session& session)
    : QObject(&main), main_(main), session_(session),
      files_(std::make_unique<QtFileDialogs>(&main, main.ThePrompter())) {
  VyrTermMenus& menus = main.Menus();
  const std::vector<std::string>& items = main.Profile().editMenu;
  auto attach = [&](const char* caption, std::function<void()> open) {
    const auto at = std::find(items.begin(), items.end(), caption);
    if (at == items.end()) return;
    QAction* item = menus.menEdit[static_cast<size_t>(at - items.begin())];
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, std::move(open));
  };
  attach("Lookup Tables", [this] { ViewAll(&main_, Services()); });
  if (main.Profile().hasTableEditors) {
    attach("Standards", [this] { ShowStandards(main_.Mdi(), TableServices()); });
    attach("Wizard Add to list details", [this] {
      ShowAddToList(main_.Mdi(), main_.Profile(), session_.MainDb(), main_.ThePrompter());
    });
  }
  menus.viewUser = [this](const std::string& cde) { ViewUser(&main_, Services(), cde, ""); };
  AttachMemMap(main, session, this, testEdit);
}

MainWindowEditors::~MainWindowEditors() = default;

LookServices MainWindowEditors::Services() {
  LookServices services{main_.Profile(), session_.MainDb(), main_.ThePrompter()};
  services.showStatus = [this](const std::string& text) { main_.TheStatus().ShowStatus(text); };
  services.fileDialogs = files_.get();
  services.exportTable = [this](const std::string& code, const std::string& path) {
    records::ExchangeEnv env{StoreEnv{main_.Profile(), session_.MainDb(), main_.TheReport(), main_.ThePrompter()},
                             {}, {}, {}, {}, {}};
    env.showStatus = [this](const std::string& text) { main_.TheStatus().ShowStatus(text); };
    env.hourglass = [this](bool busy) { main_.SetMousePointer(busy ? 11 : 0); };
    records::ExportTable(env, code, path);
  };
  return services;
}

RangeServices MainWindowEditors::TableServices() {
  RangeServices services{main_.Profile(), session_.MainDb(), main_.ThePrompter(), &main_.Diags()};
  if (RecordMenuItems* records = main_.Menus().records)
    services.printer = [records]() -> platform::ui::Printer& { return records->CurrentPrinter(); };
  return services;
}

void AttachEditors(VyrTerm& main, Session& session, ProgramVersion) {
  new MainWindowEditors(main, session);  // owned by the window
}

MainWindowEditors* EditorsOf(VyrTerm& main) {
  return main.findChild<MainWindowEditors*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace vyr::editors
