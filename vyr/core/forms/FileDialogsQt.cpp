#include "vyr/core/forms/FileDialogsQt.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>

#include "platform/ui/Text.h"

namespace vyr {

using platform::ui::FromQt;
using platform::ui::ToQt;

VyrFileDialog::VyrFileDialog(QWidget* owner, const modOpenSaveMin::FileDialogRequest& request,
                             platform::ui::Prompter& prompter)
    : QFileDialog(owner), request_(request), prompter_(prompter) {
  setObjectName(QStringLiteral("VyrFileDialog"));
  // Qt's own dialog: the same on every desktop, and drivable offscreen.
  setOption(QFileDialog::DontUseNativeDialog, true);
  // The question goes through the program's prompter (accept() below).
  setOption(QFileDialog::DontConfirmOverwrite, true);
  setOption(QFileDialog::DontResolveSymlinks, !request.dereferenceLinks);
  // The type list shows the names alone, as the old dialog did.
  setOption(QFileDialog::HideNameFilterDetails, true);
  setAcceptMode(request.saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  setWindowTitle(ToQt(request.title));
  QStringList filters;
  for (const std::string& f : modOpenSaveMin::QtNameFilters(request.filters)) filters << ToQt(f);
  if (!filters.isEmpty()) setNameFilters(filters);
  setDefaultSuffix(ToQt(request.defaultExtension));
  if (!request.folder.empty()) setDirectory(ToQt(request.folder));
  if (!request.proposedName.empty()) selectFile(ToQt(request.proposedName));
}

void VyrFileDialog::accept() {
  if (request_.overwritePrompt) {
    const QString path = selectedFiles().value(0);
    const QFileInfo info(path);
    // A folder typed in the name box is opened by the dialog, not chosen.
    if (!path.isEmpty() && info.exists() && !info.isDir() &&
        !modOpenSaveMin::ConfirmOverwrite(prompter_, FromQt(path), request_.title)) {
      return;
    }
  }
  QFileDialog::accept();
}

void VyrFileDialog::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  const QScreen* s = screen();
  if (!s) return;
  const QRect area = s->geometry();
  const QRect frame = frameGeometry();
  const modOpenSaveMin::Origin at =
      modOpenSaveMin::CentredOrigin(area.width(), area.height(), frame.width(), frame.height());
  move(area.left() + at.left, area.top() + at.top);
}

QtFileDialogs::QtFileDialogs(QWidget* owner, platform::ui::Prompter& prompter)
    : owner_(owner), prompter_(prompter) {}

std::optional<std::string> QtFileDialogs::Run(const modOpenSaveMin::FileDialogRequest& request) {
  VyrFileDialog dialog(owner_.data(), request, prompter_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return FromQt(files.first());
}

bool QtDocumentShell::OpenFile(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(ToQt(path)).absoluteFilePath()));
}

void QtDocumentShell::DoEvents() { QCoreApplication::processEvents(); }

}  // namespace vyr
