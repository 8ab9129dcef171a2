#include "vyr/equation/forms/VyrEvaluate.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "vyr/store/Names.h"

namespace vyr {

namespace {

using modEquShared::EvalStyle;
using platform::ui::FromQt;
using platform::ui::ToQt;

template <typename T>
T* Named(T* widget, const char* name, int index) {
  widget->setObjectName(QString("%1(%2)").arg(name).arg(index));
  return widget;
}

// The system colours the old window named, as the palette has them.
struct StyleColours {
  QColor fore, back;
};

StyleColours ColoursOf(EvalStyle style, bool inUseAsToolTip, const QPalette& p) {
  switch (style) {
    case EvalStyle::InUseCaption:
      if (inUseAsToolTip) return {p.color(QPalette::ToolTipText), p.color(QPalette::ToolTipBase)};
      return {p.color(QPalette::HighlightedText), QColor(0, 128, 128)};  // the desktop's
    case EvalStyle::EditCaption: return {p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)};
    case EvalStyle::Error: return {QColor(255, 0, 0), QColor(255, 255, 255)};
    case EvalStyle::InUseData:
    case EvalStyle::EditData: return {p.color(QPalette::Text), p.color(QPalette::Base)};
    case EvalStyle::NotUsed: return {p.color(QPalette::Dark), p.color(QPalette::Button)};
  }
  return {};
}

}  // namespace

VyrEvaluate::VyrEvaluate(QWidget* owner, modEquShared::EquationEvaluation& evaluation, ShowPicture showPicture)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      evaluation_(evaluation),
      showPicture_(std::move(showPicture)) {
  setObjectName("VyrEvaluate");
  setWindowTitle("Evaluate Equation Outputs");
  setModal(true);
  auto* top = new QVBoxLayout(this);
  auto* frames = new QHBoxLayout;
  top->addLayout(frames);

  static const char* const kRowCaptions[10] = {"CH1", "CH2", "P1", "P2", "M4", "M5", "M6", "M7", "M8", "M9"};
  for (int f = 0; f < 2; ++f) {
    Frame1[static_cast<size_t>(f)] = Named(new QGroupBox(f == 0 ? "Inputs" : "Equation Out", this), "Frame1", f);
    frames->addWidget(Frame1[static_cast<size_t>(f)]);
    auto* grid = new QGridLayout(Frame1[static_cast<size_t>(f)]);
    for (int row = f * 4; row < (f == 0 ? 4 : 10); ++row) {
      const auto k = static_cast<size_t>(row);
      QWidget* parent = Frame1[static_cast<size_t>(f)];
      ChLab[k] = Named(new QLabel(kRowCaptions[row], parent), "ChLab", row);
      ChLab[k]->setAutoFillBackground(true);
      EngLabTxt[k] = Named(new QLineEdit(parent), "EngLabTxt", row);
      EngMinTxt[k] = Named(new QLineEdit(parent), "EngMinTxt", row);
      EngMaxTxt[k] = Named(new QLineEdit(parent), "EngMaxTxt", row);
      const int line = row - f * 4;
      grid->addWidget(ChLab[k], line, 0);
      grid->addWidget(EngLabTxt[k], line, 1);
      grid->addWidget(EngMinTxt[k], line, 2);
      grid->addWidget(EngMaxTxt[k], line, 3);
      if (f == 0) {
        ImgAng[k] = Named(new QLabel(parent), "ImgAng", row);
        grid->addWidget(ImgAng[k], line, 4);
      } else {
        EngLabTxt[k]->setToolTip("Engineering Unit");
        EngMinTxt[k]->setToolTip("Minimum");
        EngMaxTxt[k]->setToolTip("Maximum");
      }
      for (QLineEdit* box : {EngLabTxt[k], EngMinTxt[k], EngMaxTxt[k]}) box->setAutoFillBackground(true);
      connect(EngLabTxt[k], &QLineEdit::textEdited, this, [this, row] { CheckMemEng(row); });
      connect(EngMinTxt[k], &QLineEdit::textEdited, this, [this, row] { CheckMemValues(row); });
      connect(EngMaxTxt[k], &QLineEdit::textEdited, this, [this, row] { CheckMemValues(row); });
    }
  }

  Frame2 = new QGroupBox("Equation Constants", this);
  Frame2->setObjectName("Frame2");
  frames->addWidget(Frame2);
  auto* constants = new QGridLayout(Frame2);
  for (int i = 0; i < 10; ++i) {
    const auto k = static_cast<size_t>(i);
    ConName[k] = Named(new QLabel(QString("Con_%1").arg(QChar('a' + i)), Frame2), "ConName", i);
    ConLab[k] = Named(new QLabel(Frame2), "ConLab", i);
    ConLab[k]->setToolTip("Label");
    ConTxt[k] = Named(new QLineEdit(Frame2), "ConTxt", i);
    ConTxt[k]->setToolTip("Value");
    ConTxt[k]->setMaxLength(20);
    for (QWidget* w : std::initializer_list<QWidget*>{ConName[k], ConLab[k], ConTxt[k]}) w->setAutoFillBackground(true);
    constants->addWidget(ConName[k], i, 0);
    constants->addWidget(ConLab[k], i, 1);
    constants->addWidget(ConTxt[k], i, 2);
    connect(ConTxt[k], &QLineEdit::textEdited, this, [this, i] { ConTxtChange(i); });
  }

  Frame1[2] = Named(new QGroupBox("Message Guide", this), "Frame1", 2);
  auto* guide = new QHBoxLayout(Frame1[2]);
  struct Legend {
    int index;
    const char* caption;
    EvalStyle style;
    const char* tip;
  };
  for (const Legend& l : {Legend{0, "In Use", EvalStyle::InUseCaption, "Boxes these colours are in use."},
                          Legend{1, "Enabled for Edit", EvalStyle::EditCaption,
                                 "Boxes these colours are enabled for user input."},
                          Legend{3, "Not In Use", EvalStyle::NotUsed, "Boxes these colours are not in use."},
                          Legend{4, "User Range Error", EvalStyle::Error,
                                 "Boxes these colours have incorrect values entered by user."}}) {
    auto* label = Named(new QLabel(l.caption, Frame1[2]), "InstLab", l.index);
    label->setToolTip(l.tip);
    label->setAutoFillBackground(true);
    SetStyle(label, l.style);
    label->setEnabled(true);
    InstLab[static_cast<size_t>(l.index)] = label;
    guide->addWidget(label);
  }
  top->addWidget(Frame1[2]);

  txtMsg = new QPlainTextEdit(this);
  txtMsg->setObjectName("txtMsg");
  txtMsg->setReadOnly(true);
  txtMsg->setFont(platform::ui::OldFont("Arial", 11));
  txtMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  top->addWidget(txtMsg);

  auto* buttons = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    cmdExit[static_cast<size_t>(i)] = Named(new QPushButton(i == 0 ? "OK" : "Cancel", this), "cmdExit", i);
    buttons->addWidget(cmdExit[static_cast<size_t>(i)]);
    connect(cmdExit[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] {
      Result = i == 0;
      if (!Result) return reject();
      // A red box would leave the last text that passed on the way.
      if (!evaluation_.RefuseOk(FromQt(windowTitle()))) return accept();
      Result = false;
    });
  }
  cmdExit[0]->setDefault(true);
  top->addLayout(buttons);
}

void VyrEvaluate::SetStyle(QWidget* control, EvalStyle style) {
  QPalette p = control->palette();
  const StyleColours c = ColoursOf(style, evaluation_.Design().inUseCaptionAsToolTip, QPalette());
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) p.setColor(role, c.fore);
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) p.setColor(role, c.back);
  for (QPalette::ColorGroup group : {QPalette::Disabled}) {
    p.setColor(group, QPalette::WindowText, c.fore);
    p.setColor(group, QPalette::Text, c.fore);
    p.setColor(group, QPalette::Window, c.back);
    p.setColor(group, QPalette::Base, c.back);
  }
  control->setPalette(p);
  switch (style) {
    case EvalStyle::InUseData:
    case EvalStyle::NotUsed: control->setEnabled(false); break;
    case EvalStyle::EditData: control->setEnabled(true); break;
    case EvalStyle::InUseCaption:
    case EvalStyle::EditCaption:
    case EvalStyle::Error: break;
  }
}

void VyrEvaluate::Fill() {
  Loading = true;
  for (size_t i = 0; i < ImgAng.size(); ++i)
    if (showPicture_) showPicture_(ImgAng[i], evaluation_.InputPictures[i], evaluation_.InputPictures[i]);
    else platform::ui::SetTag(ImgAng[i], evaluation_.InputPictures[i]);
  for (int i = 0; i < 10; ++i) {
    const auto k = static_cast<size_t>(i);
    ConLab[k]->setText(ToQt(evaluation_.registers.ConLabels[k]));
    ConTxt[k]->setText(ToQt(evaluation_.registers.ConValues[k]));
    const modEquShared::EvalConstantLook look = evaluation_.ConstantLook(i);
    SetStyle(ConName[k], look.name);
    SetStyle(ConLab[k], look.label);
    SetStyle(ConTxt[k], look.value);
  }
  UpdateMemories();
  Loading = false;
}

void VyrEvaluate::UpdateMemories() {
  evaluation_.RowsShown();
  for (int row = 0; row < 10; ++row) {
    const auto k = static_cast<size_t>(row);
    const modEquShared::EvalRowLook look = evaluation_.RowLook(row);
    EngLabTxt[k]->setText(ToQt(look.unit));
    EngMinTxt[k]->setText(ToQt(look.min));
    EngMaxTxt[k]->setText(ToQt(look.max));
    SetStyle(ChLab[k], look.caption);
    for (QLineEdit* box : {EngLabTxt[k], EngMinTxt[k], EngMaxTxt[k]}) SetStyle(box, look.boxes);
  }
  txtMsg->setPlainText(platform::ui::ToQtLines(evaluation_.EvaluationMessage()));
}

void VyrEvaluate::Apply(QWidget* control, const modEquShared::EvalCheck& check) {
  if (!check.message.empty()) txtMsg->setPlainText(platform::ui::ToQtLines(check.message));
  SetStyle(control, check.caption);
}

void VyrEvaluate::CheckMemValues(int row) {
  if (Loading || row < 4) return;
  const auto k = static_cast<size_t>(row);
  Apply(ChLab[k], evaluation_.CheckMemValues(row, FromQt(EngMinTxt[k]->text()), FromQt(EngMaxTxt[k]->text()),
                                              EngMinTxt[k]->isEnabled(), FromQt(ChLab[k]->text())));
}

void VyrEvaluate::CheckMemEng(int row) {
  if (Loading || row < 4) return;
  const auto k = static_cast<size_t>(row);
  Apply(ChLab[k], evaluation_.CheckMemEng(row, FromQt(EngLabTxt[k]->text()), EngLabTxt[k]->isEnabled(),
                                           FromQt(ChLab[k]->text())));
}

void VyrEvaluate::ConTxtChange(int index) {
  if (Loading) return;
  const auto k = static_cast<size_t>(index);
  const modEquShared::EvalCheck check =
      evaluation_.ConstantChanged(index, FromQt(ConTxt[k]->text()), FromQt(ConLab[k]->text()));
  Apply(ConName[k], check);
  if (!check.accepted) return;
  // The rows are rewritten from the new evaluation without checking them again.
  Loading = true;
  UpdateMemories();
  Loading = false;
}

bool VyrEvaluate::Accept() {
  Result = false;
  Fill();
  exec();
  if (parentWidget()) parentWidget()->activateWindow();
  return Result;
}

void VyrEvaluate::closeEvent(QCloseEvent* event) {
  Result = false;
  QDialog::closeEvent(event);
}

bool VyrEvaluateWindow::ShowEvaluate(modEquShared::EquationEvaluation& evaluation) {
  VyrEvaluate window(owner_, evaluation, showPicture_);
  return window.Accept();
}

}  // namespace vyr
