#include "vyr/core/forms/ProgramPrinter.h"

#include <QPointer>
#include <QWidget>

#include "vyr/core/FileDialogs.h"
#include "vyr/core/forms/FileDialogsQt.h"

namespace vyr {

std::unique_ptr<platform::ui::Printer> MakeProgramPrinter(QWidget* owner, platform::ui::Prompter& prompter,
                                                          const std::string& programTitle) {
  QPointer<QWidget> over(owner);
  platform::ui::QtPrinterOptions options;
  options.choosePdfFile = [over, &prompter, programTitle]() -> std::optional<std::string> {
    modOpenSaveMin::FileDialogRequest request = modOpenSaveMin::SaveRequest("", "pdf");
    request.filters = {{"PDF Files", "*.pdf"}};
    request.folder = modOpenSaveMin::LastFolder(programTitle);
    QtFileDialogs dialogs(over.data(), prompter);
    std::optional<std::string> chosen = dialogs.Run(request);
    if (chosen) modOpenSaveMin::RememberFolder(programTitle, *chosen);
    return chosen;
  };
  return std::make_unique<platform::ui::QtPrinter>(std::move(options));
}

}  // namespace vyr
