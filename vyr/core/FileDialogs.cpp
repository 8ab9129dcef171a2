#include "vyr/core/FileDialogs.h"

#include <QDir>
#include <QFileInfo>

#include "platform/settings/Settings.h"
#include "platform/ui/Text.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/Value.h"
#include "vyr/core/COMON.h"

namespace vyr::modOpenSaveMin {

std::vector<FileFilter> SaveFilters(const std::string& extension) {
  if (extension == "vyr") return {{"VYR Programs", "*.vyr"}};
  if (extension == "vys") return {{"Script Files", "*.vys"}};
  if (extension == "txt") return {{"Text Files", "*.txt"}};
  if (extension == "vyt") return {{"VYR Tables", "*.vyt"}};
  return {};
}

std::vector<FileFilter> OpenFilters(bool withScripts) {
  std::vector<FileFilter> filters{{"VYR Programs", "*.vyr"}, {"Table Files ", "*.vyt"}};
  if (withScripts) filters.push_back({"Script Files", "*.vys"});
  return filters;
}

std::string FilterText(const std::vector<FileFilter>& filters) {
  if (filters.empty()) return "";
  std::string text;
  for (const FileFilter& f : filters) {
    text += f.name;
    text += '\0';
    text += f.pattern;
    text += '\0';
  }
  text += '\0';
  return text;
}

std::vector<std::string> QtNameFilters(const std::vector<FileFilter>& filters) {
  std::vector<std::string> out;
  for (const FileFilter& f : filters) out.push_back(f.name + " (" + f.pattern + ")");
  return out;
}

FileDialogRequest SaveRequest(const std::string& fileName, const std::string& extension) {
  FileDialogRequest r;
  r.title = kSaveTitle;
  r.filters = SaveFilters(extension);
  r.defaultExtension = extension;
  r.proposedName = fileName;
  r.saving = true;
  r.overwritePrompt = true;
  return r;
}

FileDialogRequest OpenRequest(const std::string& fileName, bool withScripts) {
  FileDialogRequest r;
  r.title = kOpenTitle;
  r.filters = OpenFilters(withScripts);
  r.defaultExtension = "vyr";
  r.proposedName = fileName;
  r.fileMustExist = true;
  r.dereferenceLinks = false;
  return r;
}

std::string ReturnedName(const Model& model, const std::string& buffer) {
  return COMON::SplitTrimmed(model, buffer, std::string(1, '\0'), true);
}

std::string LastFolder(const std::string& programTitle) {
  const std::string folder = platform::settings::GetSetting(programTitle, "Files", "LastFolder", "");
  return !folder.empty() && QFileInfo(platform::ui::ToQt(folder)).isDir() ? folder : std::string();
}

void RememberFolder(const std::string& programTitle, const std::string& chosenPath) {
  if (chosenPath.empty()) return;
  const QString folder = QFileInfo(platform::ui::ToQt(chosenPath)).absolutePath();
  platform::settings::SaveSetting(programTitle, "Files", "LastFolder", platform::ui::FromQt(QDir::cleanPath(folder)));
}

namespace {

bool Show(FileDialogUi& ui, const Model& model, std::string& fileName, FileDialogRequest request) {
  request.folder = LastFolder(model.programTitle);
  std::optional<std::string> chosen;
  try {
    chosen = ui.Run(request);
  } catch (const std::exception&) {
    // A dialog that cannot be shown counts as cancelled; the callers report it.
    return false;
  }
  if (!chosen) return false;
  fileName = ReturnedName(model, *chosen);
  RememberFolder(model.programTitle, fileName);
  return true;
}

}  // namespace

bool ShowSaveDialog(FileDialogUi& ui, const Model& model, std::string& fileName,
                    const std::string& extension) {
  return Show(ui, model, fileName, SaveRequest(fileName, extension));
}

bool ShowOpenDialog(FileDialogUi& ui, const Model& model, std::string& fileName, bool withScripts) {
  return Show(ui, model, fileName, OpenRequest(fileName, withScripts));
}

Origin CentredOrigin(int screenWidth, int screenHeight, int width, int height) {
  return {(screenWidth - width) / 2, (screenHeight - height) / 2};
}

bool ConfirmOverwrite(platform::ui::Prompter& prompter, const std::string& path,
                      const std::string& dialogTitle) {
  using namespace platform::ui;
  const std::string name = COMON::TextAfterLast(path, '/');
  const int reply = prompter.MsgBox(name + " already exists.\r\nDo you want to replace it?",
                                    vbYesNo | vbExclamation | vbDefaultButton2, dialogTitle);
  return reply == vbYes;
}

}  // namespace vyr::modOpenSaveMin

namespace vyr::API95common {

int ShellOpenCode(DocumentShell& shell, const std::string& file) {
  const QFileInfo info(platform::ui::ToQt(file));
  if (file.empty() || !info.exists()) {
    return QFileInfo(info.absolutePath()).isDir() ? kFileNotFound : kPathNotFound;
  }
  if (!info.isReadable()) return kAccessDenied;
  return shell.OpenFile(file) ? kOpened : kNoAssociation;
}

std::string ShellErrorText(int code) {
  switch (code) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 5: return "access denied";
    case 8: return "out of memory";
    case 26: return "Shareing violation";
    case 27: return "Association incomplete";
    case 28: return "DDE time out";
    case 29: return "DDE fail";
    case 30: return "DDE busy";
    case 31: return "No application is associated with this file type";
    default: return "";
  }
}

void ReportOpenFailure(platform::ui::Prompter& prompter, int code, const std::string& file,
                       const std::string& programTitle) {
  using namespace platform::ui;
  const std::string text = ShellErrorText(code);
  if (code == 32) {
    prompter.MsgBox("DLL not found", vbOKOnly, programTitle);
  } else if (code != 0 && text.empty()) {
    prompter.MsgBox("Unknown error code" + vb::Str(vb::Value(static_cast<int32_t>(code))), vbOKOnly,
                    programTitle);
  }
  prompter.MsgBox(text + "\r\n" + file, vbOKOnly, programTitle);
}

bool OpenDocument(DocumentShell& shell, platform::ui::Prompter& prompter, const std::string& file,
                  const std::string& programTitle) {
  const int code = ShellOpenCode(shell, file);
  if (code <= 32) ReportOpenFailure(prompter, code, file, programTitle);
  shell.DoEvents();
  return code > 32;
}

}  // namespace vyr::API95common
