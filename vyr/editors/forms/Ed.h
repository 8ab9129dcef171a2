#pragma once
// Logic: vyr/editors/FieldLayout.h
// The field input dialog "Field Input": a message and one or more fields
// (FldsEdit), one field with a password character (FldOne) or one memo
// (FldMemo). The caller's values change only when the dialog closes by OK.
// Each call builds a fresh dialog, modal over owner, and drops it again.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vyr::editors {

class Ed : public QDialog {
  Q_OBJECT
 public:
  explicit Ed(QWidget* owner);

  QPlainTextEdit* Message = nullptr;
  std::vector<QLabel*> GenLab;
  std::vector<QLineEdit*> GenImp;
  QPlainTextEdit* TxtMultiline = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* cmdCancel = nullptr;

  // Element i of GenLab and GenImp, a copy of element 0 one row lower.
  void AddField(int index);
  // The numeric check: every box tagged "-1" through CheckNumeric.
  void CheckNumericFields();
  void SetKeptMessage(const std::string& text);
  // The memo's text and its typing limit (0: none).
  void SetMemo(const QString& text, int16_t limit);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void KeepMemoLimit();
  static int MemoLength(const QString& text);
  std::string kept_;
  int16_t memoLimit_ = 0;
  // What the memo may hold beyond its limit: the length of a longer text
  // handed in, as far as the user has shortened it.
  int memoHeld_ = 0;
};

bool FldsEdit(QWidget* owner, const std::string& message, std::vector<std::string>& values,
              const std::vector<std::string>& captions, const std::vector<int16_t>& lengths,
              const std::string& formCaption);
bool FldOne(QWidget* owner, const std::string& message, std::string& text, const std::string& fieldCaption,
            int16_t maxLength, const std::string& formCaption, const std::string& passwordChar);
bool FldMemo(QWidget* owner, const std::string& message, std::string& text, int16_t maxLength,
             const std::string& fieldCaption, const std::string& fontName, const std::string& formCaption);

}  // namespace vyr::editors
