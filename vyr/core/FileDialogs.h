#pragma once
// Window: vyr/core/forms/FileDialogsQt.h
// The Save-as and Open dialogs of modOpenSaveMin and OpenDocument of
// API95common, as logic: what each dialog offers, what comes back, when an
// existing file may be replaced and how a failed document opening reads.
// The windows implement FileDialogUi and DocumentShell (forms/FileDialogsQt.h);
// tests script them.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"

namespace vyr::modOpenSaveMin {

// One entry of a dialog's file-type list.
struct FileFilter {
  std::string name;     // as shown ("Table Files " keeps its blank)
  std::string pattern;  // "*.vyt"
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

inline constexpr const char* kSaveTitle = "Set Location and File Name";
inline constexpr const char* kOpenTitle = "Open ORVAN Series Program";

// What one dialog shows and how it checks the name it gives back.
struct FileDialogRequest {
  std::string title;
  std::vector<FileFilter> filters;   // empty: every file, no list
  std::string defaultExtension;      // added to a name typed without one
  std::string proposedName;
  std::string folder;                // the folder offered first; empty: the dialog's own
  bool saving = false;               // Save-as; else Open
  bool overwritePrompt = false;      // ask before an existing file is chosen
  bool fileMustExist = false;
  bool dereferenceLinks = true;      // a chosen link gives its target's path
};

// The dialog itself, modal, centred on the screen. The path the user
// confirmed, or nothing when the dialog was cancelled or could not be shown.
class FileDialogUi {
 public:
  virtual ~FileDialogUi() = default;
  virtual std::optional<std::string> Run(const FileDialogRequest& request) = 0;
};

// The Save-as dialog's file types for an extension (compared exactly).
std::vector<FileFilter> SaveFilters(const std::string& extension);
// The Open dialog's file types.
std::vector<FileFilter> OpenFilters(bool withScripts);
// The old filter text: each name and pattern ending in a NUL, one more NUL
// at the end; empty when there are no filters.
std::string FilterText(const std::vector<FileFilter>& filters);
// The filters as the Qt dialog takes them: "VYR Programs (*.vyr)".
std::vector<std::string> QtNameFilters(const std::vector<FileFilter>& filters);

FileDialogRequest SaveRequest(const std::string& fileName, const std::string& extension);
FileDialogRequest OpenRequest(const std::string& fileName, bool withScripts);

// The name handed back to the caller: the text before its first NUL, without
// surrounding blanks where the model trims (Taldo), as it stands otherwise.
std::string ReturnedName(const Model& model, const std::string& buffer);

// The folder a program's file dialogs offer: the one its last dialog chose
// a file in, kept in the per-user settings (section "Files", key
// "LastFolder") so that it lasts from one start to the next; empty when
// none was kept or it is gone.
std::string LastFolder(const std::string& programTitle);
// Keeps the folder of a chosen path for the next dialog.
void RememberFolder(const std::string& programTitle, const std::string& chosenPath);

// True and fileName = the chosen path when the user confirms; False and
// fileName untouched otherwise. Each dialog offers the last folder used.
bool ShowSaveDialog(FileDialogUi& ui, const Model& model, std::string& fileName,
                    const std::string& extension);
bool ShowOpenDialog(FileDialogUi& ui, const Model& model, std::string& fileName, bool withScripts);

// Top-left corner that centres a window of the given outer size on a screen
// of the given size (pixels; divisions truncate toward zero, so a window
// larger than the screen gets a negative edge).
struct Origin {
  int left = 0;
  int top = 0;
  friend bool operator==(const Origin&, const Origin&) = default;
};
Origin CentredOrigin(int screenWidth, int screenHeight, int width, int height);

// The overwrite question of the Save-as dialog for a path that exists; True
// when the user agrees to replace the file.
bool ConfirmOverwrite(platform::ui::Prompter& prompter, const std::string& path,
                      const std::string& dialogTitle);

}  // namespace vyr::modOpenSaveMin

namespace vyr::API95common {

// Result codes of a document opening in the old shell's numbering: above 32
// is success.
inline constexpr int kOpened = 42;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kNoAssociation = 31;

// Hands a file to the program the desktop associates with it.
class DocumentShell {
 public:
  virtual ~DocumentShell() = default;
  // True when a program took the file.
  virtual bool OpenFile(const std::string& path) = 0;
  // Let pending window events run.
  virtual void DoEvents() = 0;
};

// The code of opening file: the file's own state first (missing file,
// missing folder, unreadable), then what the shell made of it.
int ShellOpenCode(DocumentShell& shell, const std::string& file);
// The text of a failure code ("" for codes without one).
std::string ShellErrorText(int code);

// The boxes of a failed opening (code 32 or below): first "DLL not found"
// for 32 or "Unknown error code" and the code for a code without a text,
// then the code's text, CR LF and the file.
void ReportOpenFailure(platform::ui::Prompter& prompter, int code, const std::string& file,
                       const std::string& programTitle);
// Opens file with its associated program. True on success; on failure shows
// the reason (boxes captioned programTitle) and returns False.
bool OpenDocument(DocumentShell& shell, platform::ui::Prompter& prompter, const std::string& file,
                  const std::string& programTitle);

}  // namespace vyr::API95common
