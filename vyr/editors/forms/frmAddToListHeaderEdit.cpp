#include "vyr/editors/forms/frmAddToListHeaderEdit.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

#include "platform/ui/RecordsetModel.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "vyr/core/forms/FormPosition.h"
#include "vyr/editors/forms/RecordArrows.h"
#include "platform/ui/BoundText.h"
#include "vyr/editors/forms/FormBits.h"
#include "vyr/editors/forms/GridDelete.h"

namespace vyr::editors {

using platform::ui::FromQt;
using platform::ui::PlaceTwips;
using platform::ui::RecordsetModel;
using platform::ui::ToQt;
namespace ui = platform::ui;

namespace {
constexpr double kGridTop = 480, kBarHeight = 300, kNavigatorHeight = 345;
constexpr const char* kSection = "AddToListHeaderEdit";
}  // namespace

frmAddToListHeaderEdit::frmAddToListHeaderEdit(const Model& model, platform::db::Database& db,
                                               ui::Prompter& prompter, QWidget* parent)
    : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("frmAddToListHeaderEdit"));
  setWindowTitle(QStringLiteral("AddToListHeaderEdit"));
  setAttribute(Qt::WA_DeleteOnClose);
  editor_ = std::make_unique<AddToListEditor>(model, db, prompter);
  editor_->onChanged = [this] { ShowState(); };
  const bool headers = editor_->HasHeaders();
  resize(sizeHint());

  lblLabels[0] = new QLabel(QStringLiteral("KeyName:"), this);
  PlaceTwips(lblLabels[0], 60, 90, 960, 285);
  txtFields[0] = new QLineEdit(this);
  platform::ui::LimitTyping(txtFields[0], 8);
  PlaceTwips(txtFields[0], 1020, 60, 1200, 315);
  if (headers) {
    lblLabels[1] = new QLabel(QStringLiteral("Description:"), this);
    PlaceTwips(lblLabels[1], 2340, 90, 1140, 285);
    txtFields[1] = new QLineEdit(this);
    platform::ui::LimitTyping(txtFields[1], 50);
    PlaceTwips(txtFields[1], 3480, 60, 3600, 315);
  }
  for (size_t i = 0; i < 2; ++i) {
    if (!txtFields[i]) continue;
    txtFields[i]->setObjectName(Indexed("txtFields", static_cast<int>(i)));
    lblLabels[i]->setObjectName(Indexed("lblLabels", static_cast<int>(i)));
  }
  if (!headers)
    connect(txtFields[0], &QLineEdit::textChanged, this,
            [this](const QString& text) { editor_->FilterChanged(FromQt(text)); });

  grdDataGrid = new QTableView(this);
  grdDataGrid->setObjectName(QStringLiteral("grdDataGrid"));
  grdDataGrid->verticalHeader()->setDefaultSectionSize(ui::TwipsToPixelsY(255));
  datSecondaryRS = new RecordsetModel(this);
  datSecondaryRS->setObjectName(QStringLiteral("datSecondaryRS"));
  datSecondaryRS->SetAllowUpdate(headers);
  datSecondaryRS->SetAllowAddNew(headers);
  datSecondaryRS->SetAllowDelete(headers);
  datSecondaryRS->onError = [this, &prompter](const vb::RuntimeError& e) {
    prompter.MsgBox(e.Description());
    BackToTheCell(grdDataGrid);
  };
  grdDataGrid->setModel(datSecondaryRS);
  if (!headers) {
    grdDataGrid->horizontalHeader()->hide();
    grdDataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  grdDataGrid->installEventFilter(this);
  SelectRowsByNumber(grdDataGrid);

  picButtons = new QFrame(this);
  picButtons->setObjectName(QStringLiteral("picButtons"));
  if (headers) {
    cmdAdd = new QPushButton(QStringLiteral("&Add"), picButtons);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete = new QPushButton(QStringLiteral("&Delete"), picButtons);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    PlaceTwips(cmdAdd, 60, 0, 1140, 300);
    PlaceTwips(cmdDelete, 1260, 0, 1140, 300);
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
      TakeBoxes();
      editor_->AddHeader();
    });
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
      TakeBoxes();
      editor_->DeleteHeader();
    });
    datPrimaryRS = new QFrame(this);
    datPrimaryCaption = BuildRecordArrows(datPrimaryRS, "datPrimaryRS", [this](int move) {
      TakeBoxes();
      editor_->Navigate(move);
    }).caption;
  }
  RestoreFormPosition(this, model_, kSection, true);
  editor_->Load();
}

frmAddToListHeaderEdit::~frmAddToListHeaderEdit() = default;

QSize frmAddToListHeaderEdit::sizeHint() const {
  return {ui::TwipsToPixelsX(editor_->HasHeaders() ? 7200 : 6000), ui::TwipsToPixelsY(4800)};
}

void frmAddToListHeaderEdit::TakeBoxes() {
  for (size_t i = 0; i < 2; ++i)
    if (txtFields[i]) editor_->txtFields[i] = FromQt(txtFields[i]->text());
}

void frmAddToListHeaderEdit::ShowState() {
  if (showing_) return;
  showing_ = true;
  if (editor_->HasHeaders()) {
    for (size_t i = 0; i < 2; ++i) {
      const QSignalBlocker block(txtFields[i]);
      platform::ui::SetBoundText(txtFields[i], ToQt(editor_->txtFields[i]));
    }
    datPrimaryCaption->setText(ToQt(editor_->Caption()));
  }
  if (editor_->Entries() != shown_) {
    shown_ = editor_->Entries();
    datSecondaryRS->SetRecordset(shown_);
  }
  showing_ = false;
}

void frmAddToListHeaderEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int top = ui::TwipsToPixelsY(kGridTop);
  const int bar = ui::TwipsToPixelsY(kBarHeight);
  const int nav = datPrimaryRS ? ui::TwipsToPixelsY(kNavigatorHeight) : 0;
  const int gridHeight = std::max(0, height() - top - bar - nav - ui::TwipsToPixelsY(30));
  grdDataGrid->setGeometry(0, top, width(), gridHeight);
  picButtons->setGeometry(0, top + gridHeight, width(), bar);
  if (datPrimaryRS) datPrimaryRS->setGeometry(0, top + gridHeight + bar, std::min(width(), 320), nav);
}

bool frmAddToListHeaderEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grdDataGrid && DeleteKeyOnGrid(grdDataGrid, datSecondaryRS, event)) return true;
  return QWidget::eventFilter(watched, event);
}

void frmAddToListHeaderEdit::closeEvent(QCloseEvent* event) {
  TakeBoxes();
  editor_->Leave();
  SaveFormPosition(this, model_, kSection);
  QWidget::closeEvent(event);
}

frmAddToListHeaderEdit* ShowAddToList(QMdiArea* area, const Model& model, platform::db::Database& db,
                                      ui::Prompter& prompter) {
  for (QMdiSubWindow* sub : area->subWindowList())
    if (auto* open = qobject_cast<frmAddToListHeaderEdit*>(sub->widget())) {
      area->setActiveSubWindow(sub);
      return open;
    }
  auto* window = new frmAddToListHeaderEdit(model, db, prompter);
  QMdiSubWindow* sub = area->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->show();
  area->setActiveSubWindow(sub);
  return window;
}

}  // namespace vyr::editors
