/*
 * Puts the widgets of the range window around a RangeEditor, which holds the state and carries out
 * the commands. Data goes round in a loop: TakeBoxes copies the widgets into the editor before a
 * command, the editor works, and its onChanged brings ShowState to copy the result back. The
 * detail rows go another way, through datSecondaryRS, whose hooks call the editor. Closing takes
 * the boxes a last time and unloads the editor, once only.
 */
#include "vyr/editors/forms/Range.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>

#include "platform/ui/RecordsetModel.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "vyr/core/forms/DiagPictures.h"
#include "vyr/core/forms/FormPosition.h"
#include "platform/ui/BoundText.h"
#include "vyr/editors/forms/CellButtonDelegate.h"
#include "vyr/editors/forms/GridDelete.h"
#include "vyr/editors/forms/RecordArrows.h"
#include "vyr/editors/forms/Ed.h"
#include "vyr/editors/forms/FormBits.h"
#include "vyr/editors/forms/Seek.h"

namespace vyr::editors {

using platform::ui::FromQt;
using platform::ui::PlaceTwips;
using platform::ui::RecordsetModel;
using platform::ui::ToQt;
namespace ui = platform::ui;

namespace {

constexpr double kFormWidth = 9600, kFormHeight = 7200;
constexpr double kGridTop = 4080, kButtonsHeight = 495;
// The least the layout needs: its widest row (the picture's right edge) and
// the rows above the grid, three grid rows and the buttons.
constexpr double kLeastWidth = 9540, kLeastGridHeight = 900;
// Grid columns by position: both carry a cell button, and what a button picks is written to the
// key column.
constexpr int kKeyColumn = 0, kValueColumn = 1;

}  // namespace

Range::Range(RangeServices services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("Range"));
  setWindowTitle(QStringLiteral("Range"));
  setProperty("Tag", QStringLiteral("Range"));
  setAttribute(Qt::WA_DeleteOnClose);
  RangeDialogs dialogs;
  // The editor opens its dialogs through these callbacks, so it needs no widget of its own; each
  // passes this window as the dialog's parent.
  dialogs.FldsEdit = [this](const std::string& message, std::vector<std::string>& values,
                            const std::vector<std::string>& captions, const std::vector<int16_t>& lengths,
                            const std::string& formCaption) {
    return editors::FldsEdit(this, message, values, captions, lengths, formCaption);
  };
  dialogs.FldOne = [this](const std::string& message, std::string& text, const std::string& fieldCaption,
                          int16_t maxLength, const std::string& formCaption, const std::string& passwordChar) {
    return editors::FldOne(this, message, text, fieldCaption, maxLength, formCaption, passwordChar);
  };
  dialogs.FldMemo = [this](const std::string& message, std::string& text, int16_t maxLength,
                           const std::string& fieldCaption, const std::string& fontName,
                           const std::string& formCaption) {
    return editors::FldMemo(this, message, text, maxLength, fieldCaption, fontName, formCaption);
  };
  dialogs.AndYouShallFind = [this](const std::string& f0, const std::string& f0Filter, const std::string& f1,
                                   const std::string& f1Filter, const std::string& f2, const std::string& f2Filter,
                                   const std::string& baseSql, const std::string& orderBy,
                                   const std::string& heading) {
    return editors::AndYouShallFind(this, services_.model, services_.db, services_.prompter, f0, f0Filter, f1,
                                    f1Filter, f2, f2Filter, baseSql, orderBy, heading);
  };
  editor_ = std::make_unique<RangeEditor>(services_.model, services_.db, services_.prompter, std::move(dialogs));
  editor_->fontName = FromQt(font().family());
  // The way back from the editor to the screen. ShowState dereferences the widgets, which is why
  // BuildControls has to run before Load below.
  editor_->onChanged = [this] { ShowState(); };
  editor_->takeFocus = [this] { activateWindow(); };
  editor_->beep = [] { QApplication::beep(); };
  BuildControls();
  RestoreFormPosition(this, services_.model, "Range", false);
  editor_->Load();
}

Range::~Range() {
  // A window destroyed without a close event still unloads its editor here; after closeEvent the
  // flag keeps Unload from running a second time.
  if (!unloaded_) editor_->Unload();
}

void Range::BuildControls() {
  resize(ui::TwipsToPixelsX(kFormWidth), ui::TwipsToPixelsY(kFormHeight));
  // Smaller, the button row would lie over the fields: a smaller child
  // window is tiled at this size and the area scrolls.
  setMinimumSize(ui::TwipsToPixelsX(kLeastWidth),
                 ui::TwipsToPixelsY(kGridTop + kLeastGridHeight + kButtonsHeight + 30));

  datPrimaryRS = new QFrame(this);
  datPrimaryCaption = BuildRecordArrows(datPrimaryRS, "datPrimaryRS", [this](int move) {
    // The typed text has to reach the editor before it moves, as Navigate works on the editor's
    // copies and not on the widgets.
    TakeBoxes();
    editor_->Navigate(move);
  }).caption;
  PlaceTwips(datPrimaryRS, 60, 60, 3540, 375);

  const char* functs[] = {"Go To", "Transfer", "Copy Details To", "Copy Parent And Details", "Trans. Key Code"};
  // The index is what Funct receives, so the order of the captions is tied to the editor's command
  // numbers. The buttons start without a parent: 0 and 1 go to the window, 2 to 4 to picButtons
  // once that exists.
  for (int i = 0; i < 5; ++i) {
    cmdFunct[static_cast<size_t>(i)] = new QPushButton(QString::fromLatin1(functs[i]));
    cmdFunct[static_cast<size_t>(i)]->setObjectName(Indexed("cmdFunct", i));
    cmdFunct[static_cast<size_t>(i)]->setAutoDefault(false);
    connect(cmdFunct[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] {
      TakeBoxes();
      editor_->Funct(i);
    });
  }
  cmdFunct[0]->setParent(this);
  cmdFunct[1]->setParent(this);
  PlaceTwips(cmdFunct[0], 3720, 60, 1100, 375);
  PlaceTwips(cmdFunct[1], 4880, 60, 1100, 375);
  cmdPrint = new QPushButton(QStringLiteral("Print Graphicies"), this);
  cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  cmdPrint->setAutoDefault(false);
  PlaceTwips(cmdPrint, 6600, 60, 1800, 375);
  connect(cmdPrint, &QPushButton::clicked, this, &Range::Print);
  // The printout goes to the program's printer only.
  cmdPrint->setEnabled(static_cast<bool>(services_.printer));

  // Mg, Type, Description / Ch, Ord: label, then box.
  struct Place {
    int label, box;
    double x, y, labelWidth, boxWidth;
  };
  const char* captions[] = {"Mg", "Type", "Description", "Ch", "Search By", "Ord"};
  for (int i = 0; i < 6; ++i) {
    lblLabels[static_cast<size_t>(i)] = new QLabel(QString::fromLatin1(captions[i]), this);
    lblLabels[static_cast<size_t>(i)]->setObjectName(Indexed("lblLabels", i));
  }
  // The boxes end left of the diagram picture, which starts right of the
  // option buttons.
  const Place places[] = {{0, 0, 60, 540, 540, 780},    {1, 1, 1500, 540, 600, 1140},
                          {2, 2, 3360, 540, 1140, 2460}, {3, 3, 60, 960, 540, 540},
                          {5, 4, 1500, 960, 600, 780}};
  // Label and box numbers part at the end: label 5 (Ord) belongs to box 4, because label 4 (Search
  // By) stands beside the option buttons. Each box starts where its label ends: Description has
  // its label at 3360, its box at 3360 + 1140 = 4500, and ends at 6960, short of the picture at
  // 7020.
  for (const Place& p : places) {
    PlaceTwips(lblLabels[static_cast<size_t>(p.label)], p.x, p.y + 30, p.labelWidth, 285);
    auto*& box = txtFields[static_cast<size_t>(p.box)];
    box = new QLineEdit(this);
    box->setObjectName(Indexed("txtFields", p.box));
    // The length limit goes by the box number, not the label number.
    platform::ui::LimitTyping(box, kRangeBoxLengths[static_cast<size_t>(p.box)]);
    PlaceTwips(box, p.x + p.labelWidth, p.y, p.boxWidth, 315);
  }
  Access = new QCheckBox(QStringLiteral("Access"), this);
  Access->setObjectName(QStringLiteral("Access"));
  PlaceTwips(Access, 3000, 960, 1200, 315);

  PlaceTwips(lblLabels[4], 4320, 990, 1080, 285);
  const char* options[] = {"Menu Group", "Option Group"};
  for (int i = 0; i < 2; ++i) {
    Option1[static_cast<size_t>(i)] = new QRadioButton(QString::fromLatin1(options[i]), this);
    Option1[static_cast<size_t>(i)]->setObjectName(Indexed("Option1", i));
    PlaceTwips(Option1[static_cast<size_t>(i)], 5400 - 0, 960 + i * 300, 1500, 300);
  }
  // Set before the toggled signal is connected further down. Connected already, it would run
  // TakeBoxes while About and the AddCode boxes are still null.
  Option1[1]->setChecked(true);

  About = new QPlainTextEdit(this);
  About->setObjectName(QStringLiteral("About"));
  PlaceTwips(About, 60, 1620, 6420, 1080);
  for (int i = 0; i < 2; ++i) {
    ExtraInfo[static_cast<size_t>(i)] = new QLabel(this);
    ExtraInfo[static_cast<size_t>(i)]->setObjectName(Indexed("ExtraInfo", i));
    PlaceTwips(ExtraInfo[static_cast<size_t>(i)], 60, 2790 + i * 300, 6420, 285);
  }

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PlaceTwips(Image1, 7020, 540, 2460, 1440);

  auto* keyLabel = new QLabel(QStringLiteral("Key"), this);
  PlaceTwips(keyLabel, 6600, 2040, 1320, 255);
  auto* valueLabel = new QLabel(QStringLiteral("Value"), this);
  PlaceTwips(valueLabel, 7980, 2040, 1500, 255);
  for (int i = 0; i < 4; ++i) {
    AddCode[static_cast<size_t>(i)] = new QLineEdit(this);
    AddCode[static_cast<size_t>(i)]->setObjectName(Indexed("AddCode", i));
    PlaceTwips(AddCode[static_cast<size_t>(i)], 6600, 2310 + i * 345, 1320, 315);
    AddValue[static_cast<size_t>(i)] = new QLineEdit(this);
    AddValue[static_cast<size_t>(i)]->setObjectName(Indexed("AddValue", i));
    PlaceTwips(AddValue[static_cast<size_t>(i)], 7980, 2310 + i * 345, 1500, 315);
  }
  AddToGrid = new QPushButton(QStringLiteral("Add Cmds"), this);
  AddToGrid->setObjectName(QStringLiteral("AddToGrid"));
  AddToGrid->setAutoDefault(false);
  PlaceTwips(AddToGrid, 6600, 3660, 1320, 375);
  connect(AddToGrid, &QPushButton::clicked, this, [this] {
    // AddCmds reads the codes and values from the editor's copies, so the four pairs of boxes are
    // taken first.
    TakeBoxes();
    editor_->AddCmds();
  });

  grdDataGrid = new QTableView(this);
  grdDataGrid->setObjectName(QStringLiteral("grdDataGrid"));
  grdDataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  grdDataGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
  grdDataGrid->verticalHeader()->setDefaultSectionSize(ui::TwipsToPixelsY(255));
  datSecondaryRS = new RecordsetModel(this);
  datSecondaryRS->setObjectName(QStringLiteral("datSecondaryRS"));
  datSecondaryRS->SetAllowAddNew(true);
  datSecondaryRS->SetAllowDelete(true);
  // Lets eventFilter see the grid's keys before the grid does, which the deleting of a row depends
  // on.
  grdDataGrid->installEventFilter(this);
  SelectRowsByNumber(grdDataGrid);
  datSecondaryRS->onError = [this](const vb::RuntimeError& e) {
    services_.prompter.MsgBox(e.Description());
    BackToTheCell(grdDataGrid);
  };
  // Runs for a detail row on its way to the database, so that the editor has its say on the row
  // whichever cell was edited.
  datSecondaryRS->beforeWrite = [this](platform::db::Recordset& row) { editor_->BeforeDetailWrite(row); };
  datSecondaryRS->checkEntry = &RangeEditor::CheckDetailEntry;
  // setModel gives the view a new selection model, so the currentChanged connection below has to
  // come after it; made earlier, it would hang on the wrong object.
  grdDataGrid->setModel(datSecondaryRS);
  grdDataGrid->setItemDelegate(new CellButtonDelegate(
      this,
      [](const QModelIndex& index) { return index.column() == kKeyColumn || index.column() == kValueColumn; },
      [this](const QModelIndex& index) { CellButton(index); }));
  connect(grdDataGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            // Only a change of row made by the user counts. Going from row 3, column 0 to row 3,
            // column 1 is ignored, going on to row 4 reports 4. While ShowState refills the grid,
            // showing_ keeps its moves of the current cell from the editor.
            if (showing_ || !current.isValid() || current.row() == previous.row()) return;
            editor_->DetailBecameCurrent(current.row());
          });

  picButtons = new QFrame(this);
  picButtons->setObjectName(QStringLiteral("picButtons"));
  cmdAdd = new QPushButton(QStringLiteral("&Add"), picButtons);
  cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
  cmdUpdate = new QPushButton(QStringLiteral("&Update"), picButtons);
  cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
  // The parent comes before the placing, since positions are relative to it: these three share the
  // bottom strip with Add and Update.
  for (int i = 2; i < 5; ++i) cmdFunct[static_cast<size_t>(i)]->setParent(picButtons);
  PlaceTwips(cmdFunct[2], 60, 60, 1680, 375);
  PlaceTwips(cmdFunct[3], 1800, 60, 2400, 375);
  PlaceTwips(cmdFunct[4], 4260, 60, 1680, 375);
  PlaceTwips(cmdAdd, 6000, 60, 1140, 375);
  PlaceTwips(cmdUpdate, 7200, 60, 1140, 375);
  for (QPushButton* b : {cmdAdd, cmdUpdate}) b->setAutoDefault(false);
  connect(cmdAdd, &QPushButton::clicked, this, [this] {
    TakeBoxes();
    editor_->AddRow();
  });
  connect(cmdUpdate, &QPushButton::clicked, this, [this] {
    TakeBoxes();
    editor_->UpdateRow();
  });
  // One connection is enough: the two buttons exclude each other, so button 0 toggles whichever of
  // them is clicked.
  connect(Option1[0], &QRadioButton::toggled, this, [this] { TakeBoxes(); });
}

QSize Range::sizeHint() const { return {ui::TwipsToPixelsX(kFormWidth), ui::TwipsToPixelsY(kFormHeight)}; }

// Has to run before any editor command that depends on what is typed. Option1 becomes 0 for Menu
// Group and 1 for Option Group. Grid cells are not taken here, as they reach the recordset through
// the model.
void Range::TakeBoxes() {
  for (size_t i = 0; i < txtFields.size(); ++i) editor_->txtFields[i] = FromQt(txtFields[i]->text());
  editor_->Access = Access->isChecked();
  editor_->About = FromQt(About->toPlainText());
  editor_->Option1 = Option1[0]->isChecked() ? 0 : 1;
  for (size_t i = 0; i < 4; ++i) {
    editor_->AddCode[i] = FromQt(AddCode[i]->text());
    editor_->AddValue[i] = FromQt(AddValue[i]->text());
  }
}

// Copies the editor's state to the widgets. A nested call returns at once through showing_. The
// option buttons and the AddCode and AddValue boxes are not written back: for them the widgets are
// the source.
void Range::ShowState() {
  if (showing_) return;
  showing_ = true;
  for (size_t i = 0; i < txtFields.size(); ++i) {
    // Keeps the box from signalling a text set by the program as if it were a change by the user.
    const QSignalBlocker block(txtFields[i]);
    platform::ui::SetBoundText(txtFields[i], ToQt(editor_->txtFields[i]));
  }
  Access->setChecked(editor_->Access);
  // Set only when it differs, because setPlainText throws away the cursor position and the undo
  // history.
  if (FromQt(About->toPlainText()) != editor_->About) About->setPlainText(ToQt(editor_->About));
  datPrimaryCaption->setText(ToQt(editor_->Caption()));
  const std::array<std::string, 2> extra = editor_->ExtraInfo();
  for (size_t i = 0; i < 2; ++i) ExtraInfo[i]->setText(ToQt(extra[i]));
  if (services_.diags) {
    DiagPictures pictures(*services_.diags, {});
    pictures.ShowDiagPicture(Image1, editor_->ImageTag(), editor_->ImageTag());
  } else {
    // Without a picture list only the tag is kept on the label, and no picture is drawn.
    Image1->setProperty("Tag", ToQt(editor_->ImageTag()));
  }
  // A different recordset means binding the grid anew, columns included; for the same one Sync is
  // enough. The lock on Grp follows SetRecordset because ColumnOf looks among the columns just
  // given.
  if (editor_->Details() != shownDetails_) {
    shownDetails_ = editor_->Details();
    std::vector<RecordsetModel::Column> columns;
    for (const char* c : kRangeDetailColumns) columns.push_back({c, c});
    datSecondaryRS->SetRecordset(shownDetails_, columns);
    datSecondaryRS->SetColumnLocked(datSecondaryRS->ColumnOf("Grp"), true);
  } else {
    datSecondaryRS->Sync();
  }
  showing_ = false;
}

void Range::CellButton(const QModelIndex& index) {
  TakeBoxes();
  const std::string caption = datSecondaryRS->Columns()[static_cast<size_t>(index.column())].caption;
  const std::string picked =
      editor_->CellButton(caption, index.row(), FromQt(datSecondaryRS->data(index, Qt::EditRole).toString()));
  // An empty pick changes nothing. Any other goes to the key column of the row, also when the
  // button was in the value column, and through setData, the same way into the model as a typed
  // entry.
  if (!picked.empty()) datSecondaryRS->setData(datSecondaryRS->index(index.row(), kKeyColumn), ToQt(picked), Qt::EditRole);
}

void Range::Print() {
  if (!services_.printer) return;
  // Disabled for the length of the printout, so a second click cannot start another one meanwhile.
  cmdPrint->setEnabled(false);
  // Stands in when there is no picture list. It is passed on as an object that lives until the
  // call returns.
  ui::ImageList none;
  editor_->PrintGraphicies(services_.printer(), services_.diags ? *services_.diags : none);
  cmdPrint->setEnabled(true);
}

bool Range::eventFilter(QObject* watched, QEvent* event) {
  // True ends the event here, so the grid does not handle a key that DeleteKeyOnGrid has dealt
  // with; everything else takes the usual course.
  if (watched == grdDataGrid &&
      DeleteKeyOnGrid(grdDataGrid, datSecondaryRS, event, [this](int row) { editor_->DeleteDetail(row); }))
    return true;
  return QWidget::eventFilter(watched, event);
}

void Range::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A resize can come before BuildControls has made the grid.
  if (!grdDataGrid) return;
  const int top = ui::TwipsToPixelsY(kGridTop);
  const int buttons = ui::TwipsToPixelsY(kButtonsHeight);
  picButtons->setGeometry(0, height() - buttons, width(), buttons);
  // The grid takes what is left between the fields and the button strip. At 15 twips to the pixel
  // and a height of 480 that is 480 - 272 - 33 - 2 = 173 pixels; the max keeps a very low window
  // from giving a negative height.
  grdDataGrid->setGeometry(0, top, width(), std::max(0, height() - top - buttons - ui::TwipsToPixelsY(30)));
}

void Range::closeEvent(QCloseEvent* event) {
  // The order matters: the boxes are taken while the editor is still loaded, then it unloads, and
  // unloaded_ tells the destructor so. The position is saved under the same name the constructor
  // restores it by.
  TakeBoxes();
  editor_->Unload();
  unloaded_ = true;
  SaveFormPosition(this, services_.model, "Range");
  QWidget::closeEvent(event);
}

// Reuses the Range window already open in the area and makes one only when there is none; services
// is used only in that second case. Sub-windows holding another kind of widget fail the cast and
// are passed over.
Range* ShowTypeDetails(QMdiArea* area, RangeServices services, const std::string& type) {
  Range* range = nullptr;
  for (QMdiSubWindow* sub : area->subWindowList())
    if (auto* open = qobject_cast<Range*>(sub->widget())) range = open;
  if (!range) {
    range = new Range(std::move(services));
    // A sizable tool window: no minimise or maximise button. A sub-window
    // draws its close box, and takes Ctrl+F4, only with its system menu.
    QMdiSubWindow* sub = area->addSubWindow(
        range, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
  }
  range->parentWidget()->raise();
  // The area has made the sub-window the parent of range, for a new window as for a found one, so
  // the cast gives the frame to activate.
  area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(range->parentWidget()));
  range->ShowTypeDetails(type);
  return range;
}

}  // namespace vyr::editors
