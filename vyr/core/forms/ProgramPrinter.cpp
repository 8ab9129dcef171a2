#include "vyr/core/forms/ProgramPrinter.h"

#include <QPointer>
#include <QWidget>

#include "vyr/core/FileDialogs.h"
#include "vyr/core/forms/FileDialogsQt.h"

namespace vyr {

std::unique_ptr<platform::ui::Printer> MakeProgramPrinter(QWidget* owner, platform::ui::Prompter& prompter) {
  QPointer<QWidget> over(owner);
  platform::ui::QtPrinterOptions options;
  options.choosePdfFile = [over, &prompter]() -> std::optional<std::string> {
    modOpenSaveMin::FileDialogRequest request = modOpenSaveMin::SaveRequest("", "pdf");
    request.filters = {{"PDF Files", "*.pdf"}};
    QtFileDialogs dialogs(over.data(), prompter);
    return dialogs.Run(request);
  };
  return std::make_unique<platform::ui::QtPrinter>(std::move(options));
}

}  // namespace vyr
