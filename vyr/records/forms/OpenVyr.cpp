/*
 * Runs the New/Open dialog: a row of tabs, one CatalogModel seen through a report view or an icon
 * view, and four buttons. A change of tab runs FillTab, which empties the model and reads the rows
 * again; clicks and keys in the list go through UpdateButtons. The dialog opens no record itself:
 * it leaves PressedButton, SelectedKind and the selection behind and hides, and FileOpen or
 * ScriptOpen reads them after exec. SelectedKind must match the rows in the model, since renaming
 * and deleting look records up by it.
 */
#include "vyr/records/forms/OpenVyr.h"

#include <algorithm>

#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/settings/Settings.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/link/StatusBar.h"
#include "vyr/core/forms/FormPosition.h"
#include "vyr/records/forms/CatalogModel.h"

namespace vyr::records {

namespace {

using platform::ui::FromQt;
using platform::ui::PlaceTwips;
using platform::ui::ToQt;

constexpr double kDesignWidth = 8760, kDesignHeight = 6135;
constexpr double kToolBarHeight = 495;
constexpr double kButtonTop = 30, kButtonWidth = 1170, kButtonHeight = 390;
// Ordered by button index, as cmds is, not by place: from left to right the dialog shows Delete
// (720), Rename (2085), Open (3450) and Cancel (4815).
constexpr double kButtonLeft[4] = {3450, 4815, 2085, 720};
const char* const kButtonCaption[4] = {"Open", "Cancel", "&Rename", "Delete"};

// The design places in twips; the layout changes the sizes.
struct Box {
  double left, top, width, height;
};
constexpr Box kTabStrip{105, 75, 7155, 4140};
constexpr Box kList{240, 525, 6945, 3540};

}  // namespace

// Ends an in-place edit through the dialog's label rules.
class OpenVyr::LabelDelegate : public QStyledItemDelegate {
 public:
  explicit LabelDelegate(OpenVyr& dialog) : QStyledItemDelegate(&dialog), dialog_(dialog) {}
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) return;
    std::string label;
    // The model takes the label AfterLabelEdit gives back, which can differ from the typed text.
    // On false the model is not touched, so the old text shows again.
    if (dialog_.AfterLabelEdit(index, FromQt(line->text()), label)) model->setData(index, ToQt(label));
  }

 private:
  OpenVyr& dialog_;
};

OpenVyr::OpenVyr(QWidget* owner, recordkeeping::RecordsEnv& env) : QDialog(owner), env_(env) {
  setObjectName("OpenVyr");
  platform::ui::SetTag(this, "OpenVyr");
  setWindowTitle("New/Open");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent does not
  // run before the widgets it moves exist.
  resize(platform::ui::TwipsToPixelsX(kDesignWidth, this), platform::ui::TwipsToPixelsY(kDesignHeight, this));

  TabStrip1 = new QWidget(this);
  TabStrip1->setObjectName("TabStrip1");
  auto* strip = new QVBoxLayout(TabStrip1);
  strip->setContentsMargins(0, 0, 0, 0);
  strip->setSpacing(0);
  Tabs = new QTabBar(TabStrip1);
  Tabs->setObjectName("TabStrip1.Tabs");
  Tabs->setExpanding(false);
  // Position i here is tab i of the tab bar; FillTab and SelectTab rely on that.
  tabs_ = CatalogTabs(env_.model);
  for (const CatalogTab& tab : tabs_) Tabs->addTab(ToQt(tab.caption));
  strip->addWidget(Tabs);
  auto* page = new QFrame(TabStrip1);
  page->setFrameShape(QFrame::StyledPanel);
  strip->addWidget(page, 1);
  PlaceTwips(TabStrip1, kTabStrip.left, kTabStrip.top, kTabStrip.width, kTabStrip.height);

  // Ids and dates sort as text, letter case ignored, as the old list did.
  QStringList headers;
  for (const CatalogColumn& c : CatalogColumns()) headers << ToQt(c.header);
  model_ = new CatalogModel(headers, this);

  // Made after TabStrip1 and so stacked above it: the list is a sibling laid over the strip's
  // page, not its child. ScriptOpen can therefore disable the strip and leave the list usable.
  ListView1 = new QStackedWidget(this);
  ListView1->setObjectName("ListView1");
  Report = new QTreeView(ListView1);
  Report->setObjectName("ListView1.Report");
  Report->setModel(model_);
  Report->setRootIsDecorated(false);
  Report->setUniformRowHeights(true);
  Report->setSelectionMode(QAbstractItemView::SingleSelection);
  Report->setSelectionBehavior(QAbstractItemView::SelectRows);
  // With no triggers an edit starts only from Rename, which first checks that the record still
  // exists.
  Report->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Report->header()->setSectionsClickable(true);
  Report->header()->setStretchLastSection(false);
  Icons = new QListView(ListView1);
  Icons->setObjectName("ListView1.Icons");
  Icons->setModel(model_);
  // Both views share one selection, so SelectedRow can ask Report whichever view is showing. This
  // has to follow both setModel calls, because setModel gives a view a new selection model.
  Icons->setSelectionModel(Report->selectionModel());
  Icons->setViewMode(QListView::IconMode);
  Icons->setIconSize(QSize(32, 32));
  Icons->setMovement(QListView::Static);
  Icons->setResizeMode(QListView::Adjust);
  Icons->setWordWrap(true);
  Icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Icons->setSelectionMode(QAbstractItemView::SingleSelection);
  // Each view has its own delegate, since a shared one would signal the end of an edit to both
  // views.
  Report->setItemDelegate(new LabelDelegate(*this));
  Icons->setItemDelegate(new LabelDelegate(*this));
  ListView1->addWidget(Report);
  ListView1->addWidget(Icons);
  PlaceTwips(ListView1, kList.left, kList.top, kList.width, kList.height);
  for (int i = 0; i < static_cast<int>(CatalogColumns().size()); ++i)
    SetColumnWidth(i, platform::ui::TwipsToPixelsX(CatalogColumns()[static_cast<size_t>(i)].width, this));

  ToolBar = new QWidget(this);
  ToolBar->setObjectName("ToolBar");
  for (int i = 0; i < 4; ++i) {
    cmds[static_cast<size_t>(i)] = new QPushButton(kButtonCaption[i], ToolBar);
    QPushButton* b = cmds[static_cast<size_t>(i)];
    b->setObjectName(QString("cmds(%1)").arg(i));
    // Keeps a focused button from becoming the default one, so Enter stays with cmds[0].
    b->setAutoDefault(false);
    PlaceTwips(b, kButtonLeft[i], kButtonTop, kButtonWidth, kButtonHeight);
    connect(b, &QPushButton::clicked, this, [this, i] { ButtonClicked(i); });
  }
  cmds[0]->setDefault(true);

  // Connected only now: the first addTab already made a tab current, and a FillTab at that point
  // would have found no model and no buttons.
  connect(Tabs, &QTabBar::currentChanged, this, [this](int) { FillTab(); });
  connect(Report->header(), &QHeaderView::sectionClicked, this, [this](int column) { ColumnClick(column); });
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(Report), static_cast<QAbstractItemView*>(Icons)}) {
    connect(view, &QAbstractItemView::clicked, this, [this] { UpdateButtons(); });
    // Goes through the button, so a double click sets PressedButton and hides the dialog just as
    // Open does.
    connect(view, &QAbstractItemView::doubleClicked, this, [this] {
      if (cmds[0]->isEnabled()) cmds[0]->click();
    });
    view->installEventFilter(this);
  }
  // Key preview: the Delete key anywhere but in the label being edited.
  for (QWidget* w : std::initializer_list<QWidget*>{Tabs, cmds[0], cmds[1], cmds[2], cmds[3]}) w->installEventFilter(this);

  // Load: the place first (only one saved earlier), the New tab, the widths.
  platform::ui::CentreOnOwner(this);
  RestoreFormPosition(this, env_.model, FromQt(windowTitle()), true);
  // Called directly, because the first tab became current before the signal was connected.
  FillTab();
  RestoreSettings();
}

OpenVyr::~OpenVyr() = default;

void OpenVyr::RestoreSettings() {
  const std::string section = FromQt(windowTitle());
  const std::vector<CatalogColumn>& columns = CatalogColumns();
  // Every column but the last.
  for (size_t i = 0; i + 1 < columns.size(); ++i) {
    // Each column is tried by itself: a saved text that is not a number leaves that column at its
    // designed width and the loop goes on.
    try {
      const int16_t width =
          vb::CInt(vb::Value(platform::settings::GetSetting(env_.model.programTitle, section, columns[i].header, "0")));
      // 0 is also the default for a width never saved, so it means no change.
      if (width != 0) SetColumnWidth(static_cast<int>(i), platform::ui::TwipsToPixelsX(width, this));
    } catch (...) {
    }
  }
}

void OpenVyr::SetColumnWidth(int column, int pixels) {
  // The designed widths cut "Rec" and "Date", and the dates, in the fonts
  // at hand: a column is as wide as its heading and the longest time or date.
  static const std::array<const char*, 5> kLongest{"", "", "", "00:00", "12/31/2000"};
  int least = Report->header()->sectionSizeHint(column);
  if (column >= 0 && column < static_cast<int>(kLongest.size()))
    least = std::max(least, Report->fontMetrics().horizontalAdvance(QString::fromLatin1(kLongest[static_cast<size_t>(column)])) +
                                2 * Report->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Report) + 8);
  // The minimum applies to designed and saved widths alike: if 40 pixels are asked for and the
  // least is 62, the column gets 62.
  Report->setColumnWidth(column, std::max(pixels, least));
}

void OpenVyr::SaveSettings() {
  const std::string section = FromQt(windowTitle());
  try {
    // A failure to save the place is dropped, so the column widths below are still written.
    SaveFormPosition(this, env_.model, section);
  } catch (...) {
  }
  const std::vector<CatalogColumn>& columns = CatalogColumns();
  for (size_t i = 0; i + 1 < columns.size(); ++i) {
    const double twips = platform::ui::PixelsToTwipsX(Report->columnWidth(static_cast<int>(i)), this);
    // Stored in twips, the unit RestoreSettings converts back from; at 96 dots per inch a column
    // of 100 pixels is saved as 1500.
    platform::settings::SaveSetting(env_.model.programTitle, section, columns[i].header,
                                    std::to_string(static_cast<long>(std::lround(twips))));
  }
}

void OpenVyr::SelectTab(const std::string& key) {
  const std::vector<CatalogTab>& tabs = tabs_;
  // A key that no tab has leaves the current tab as it is.
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (tabs[i].key != key) continue;
    // Setting the index that is already current emits no signal, so this case has to fill the tab
    // itself.
    if (Tabs->currentIndex() == static_cast<int>(i))
      FillTab();
    else
      Tabs->setCurrentIndex(static_cast<int>(i));  // fills through currentChanged
    return;
  }
}

int OpenVyr::SelectedRow() const {
  // The icon view selects the label's cell alone, the report view the row.
  const QModelIndexList cells = Report->selectionModel()->selectedIndexes();
  return cells.isEmpty() ? -1 : cells.front().row();
}

std::string OpenVyr::SelectedKey() const {
  const int row = SelectedRow();
  if (row < 0) return "";
  return model_->Key(row);
}

bool OpenVyr::ListEmpty() const { return model_->rowCount() == 0; }

void OpenVyr::ShowItems(std::vector<CatalogItem> items, bool icons) {
  // The rows go in at once; the views ask for the cells they paint.
  const bool any = !items.empty();
  model_->Append(std::move(items));
  ListView1->setCurrentWidget(icons ? static_cast<QWidget*>(Icons) : static_cast<QWidget*>(Report));
  // Keeps the column clicked last in force when the tab changes; a negative sortKey_ leaves the
  // catalogue's order, and so does the icon view.
  if (!icons && sortKey_ >= 0) model_->sort(sortKey_);
  if (any) {
    // The first item is the selected one, as the old list had it.
    const QModelIndex first = model_->index(0, 0);
    // Comes after the sort, so row 0 is the top row as shown. The Rows flag selects all its cells,
    // and SelectedRow needs just one of them.
    Report->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

// Empties the list and puts the buttons back to their starting state before reading anything, so
// nothing of the last tab remains if the new one has no rows or fails. ShowItems only appends and
// depends on this.
void OpenVyr::FillTab() {
  const int index = Tabs->currentIndex();
  if (index < 0) return;
  const CatalogTab& tab = tabs_[static_cast<size_t>(index)];
  if (env_.setMousePointer) env_.setMousePointer(vbHourglass);
  // Set before the rows are read, because the query below and the later lookups by key use it.
  SelectedKind = tab.key;
  try {
    ListView1->setEnabled(false);
    model_->removeRows(0, model_->rowCount());
    ListView1->setCurrentWidget(Report);
    // Rename and Delete are off after each fill; the next click or key in the list lets
    // UpdateButtons decide on them.
    cmds[2]->setEnabled(false);
    cmds[3]->setEnabled(false);
    cmds[0]->setText("Open");
    cmds[0]->setEnabled(true);
    cmds[0]->setDefault(true);
    if (IsListedKind(SelectedKind)) {
      // The qualifier is needed: inside the class the plain name is the member being assigned.
      KeyPrefix = records::KeyPrefix(SelectedKind);
      TabStrip1->setToolTip(ToQt(tab.tipText));
      std::vector<CatalogItem> items = CatalogItems(env_.db, SelectedKind);
      // A kind without records keeps the list disabled from above and turns Open off as well.
      if (items.empty()) {
        cmds[0]->setEnabled(false);
      } else {
        ShowItems(std::move(items), false);
        ListView1->setEnabled(true);
        cmds[0]->setEnabled(true);
        cmds[0]->setDefault(true);
      }
    } else if (SelectedKind == "New") {
      TabStrip1->setToolTip(ToQt(tab.tipText));
      ShowItems(NewItems(env_.model), true);
      ListView1->setEnabled(true);
      cmds[0]->setText("New");
    }
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    // The pointer goes back before the message box, so the user does not answer it under an
    // hourglass.
    if (env_.setMousePointer) env_.setMousePointer(vbDefault);
    model_->removeRows(0, model_->rowCount());
    ListView1->setEnabled(false);
    env_.prompter.MsgBox(e.Description(), platform::ui::vbCritical);
    return;
  }
  if (env_.setMousePointer) env_.setMousePointer(vbDefault);
}

// Finds the record by the current tab's kind and the id in the key, so the key must come from the
// rows now in the list. Null means that the record is gone; a database error is thrown to the
// caller.
std::unique_ptr<platform::db::Recordset> OpenVyr::HeaderRow(const std::string& key) {
  std::unique_ptr<platform::db::Recordset> row =
      env_.db.OpenRecordset(HeaderRowSql(SelectedKind, RecordIdOfKey(key)), platform::db::RecordsetType::Dynaset);
  if (row->Eof()) return nullptr;
  return row;
}

void OpenVyr::ButtonClicked(int index) {
  PressedButton = static_cast<int16_t>(index);
  switch (index) {
    case 0:
      // Open acts on the selected record only.
      if (!SelectedKey().empty()) hide();
      break;
    case 1:
      hide();
      break;
    case 2:
      Rename();
      break;
    case 3:
      Delete();
      break;
    default:
      break;
  }
  // Only Rename and Delete leave the dialog in use, so only they need the buttons settled again.
  if (index >= 2) {
    ListView1->update();
    UpdateButtons();
  }
}

void OpenVyr::UpdateButtons() {
  const CatalogButtons now{ListView1->isEnabled(), cmds[0]->isEnabled(), cmds[2]->isEnabled(), cmds[3]->isEnabled()};
  // The rule sits in the free function, which gets the present state and returns the next one.
  // Without the qualifier the name would find this method.
  const CatalogButtons next = records::UpdateButtons(ListEmpty(), SelectedKind, now);
  ListView1->setEnabled(next.list);
  cmds[0]->setEnabled(next.open);
  cmds[2]->setEnabled(next.rename);
  cmds[3]->setEnabled(next.remove);
}

void OpenVyr::Rename() {
  if (!ListView1->isEnabled()) return;
  const std::string key = SelectedKey();
  if (key.empty()) return;
  // The editor has to open in the view on show, since both views hold the same index.
  QAbstractItemView* view = ListView1->currentWidget() == Icons ? static_cast<QAbstractItemView*>(Icons)
                                                                : static_cast<QAbstractItemView*>(Report);
  view->setFocus();
  const QModelIndex index = model_->index(SelectedRow(), 0);
  if (IsRecordKey(key)) {
    // A record no longer in the header table is not renamed.
    try {
      if (!HeaderRow(key)) return;
    } catch (...) {
      return;
    }
  }
  // Only opens the editor; the new name reaches the database later, when the delegate calls
  // AfterLabelEdit.
  view->edit(index);
}

// Decides what an edited label becomes. A record's name is written to its header row first, and
// only then does true let the delegate change the list, so a failed write leaves the old text
// showing. The label of an item that is not a record changes in the list alone.
bool OpenVyr::AfterLabelEdit(const QModelIndex& index, const std::string& text, std::string& label) {
  const std::string key = model_->Key(index.row());
  if (!IsRecordKey(key)) {
    label = text;
    return true;
  }
  // An empty name keeps the old one.
  if (text.empty()) return false;
  try {
    std::unique_ptr<platform::db::Recordset> row = HeaderRow(key);
    if (!row) return false;
    // The same text goes into the table and back to the list, so the list shows the name as
    // stored.
    label = RenamedDescription(text);
    row->Edit();
    row->Set("Description", vb::Value(label));
    row->Update();
    return true;
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    env_.prompter.MsgBox(e.Description(), platform::ui::vbCritical);
    return false;
  }
}

void OpenVyr::Delete() {
  const std::string key = SelectedKey();
  if (key.empty() || !IsRecordKey(key)) return;
  const int32_t id = RecordIdOfKey(key);
  // The window would go on showing, and saving, the record.
  if (env_.windows.IsOpen(SelectedKind, id)) {
    env_.prompter.MsgBox("This record is open in a window. Close its window before deleting it.",
                         platform::ui::vbExclamation, "Delete");
    return;
  }
  // Both stay off while the deletion runs; ButtonClicked calls UpdateButtons when this method
  // returns.
  cmds[2]->setEnabled(false);
  cmds[3]->setEnabled(false);
  if (recordkeeping::DeleteRecord(env_, SelectedKind, id)) {
    // The row goes only after the deletion succeeded, so a refused one leaves the list unchanged.
    model_->removeRow(SelectedRow());
    // Nothing is selected after a deletion, whatever the view made current.
    Report->selectionModel()->clear();
  }
}

void OpenVyr::ColumnClick(int column) {
  // Remembered for ShowItems, which sorts the next tab's rows by it. Each click sorts upwards; a
  // second click on the same heading does not reverse the order.
  sortKey_ = column;
  model_->sort(column);
}

bool OpenVyr::eventFilter(QObject* watched, QEvent* event) {
  // The key is consumed even when Delete is disabled, so the watched widget does not act on it.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    if (cmds[3]->isEnabled()) cmds[3]->click();
    return true;
  }
  // Every key in the list updates the buttons, once the list has had it.
  if (event->type() == QEvent::KeyRelease && (watched == Report || watched == Icons)) UpdateButtons();
  return QDialog::eventFilter(watched, event);
}

// Keeps the strip and the list at their top left corners and fits their sizes to the window, in
// twips. At the design size of 8760 by 6135 the strip at 105, 75 becomes 8760 - 210 = 8550 wide
// and 6135 - 150 - 495 = 5490 high.
void OpenVyr::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  using platform::ui::PixelsToTwipsX;
  using platform::ui::PixelsToTwipsY;
  using platform::ui::TwipsToPixelsX;
  using platform::ui::TwipsToPixelsY;
  const double scaleWidth = PixelsToTwipsX(width(), this);
  const double scaleHeight = PixelsToTwipsY(height(), this);
  const double stripLeft = PixelsToTwipsX(TabStrip1->x(), this), stripTop = PixelsToTwipsY(TabStrip1->y(), this);
  const double listLeft = PixelsToTwipsX(ListView1->x(), this), listTop = PixelsToTwipsY(ListView1->y(), this);
  ToolBar->setGeometry(0, height() - TwipsToPixelsY(kToolBarHeight, this), width(),
                       TwipsToPixelsY(kToolBarHeight, this));
  // The tests skip a size that would come out zero or negative; in a very small window the part
  // keeps its last size.
  if (2 * stripLeft < scaleWidth) TabStrip1->resize(TwipsToPixelsX(scaleWidth - 2 * stripLeft, this), TabStrip1->height());
  if (2 * stripTop + kToolBarHeight < scaleHeight)
    TabStrip1->resize(TabStrip1->width(), TwipsToPixelsY(scaleHeight - 2 * stripTop - kToolBarHeight, this));
  if (2 * listLeft < scaleWidth) ListView1->resize(TwipsToPixelsX(scaleWidth - 2 * listLeft, this), ListView1->height());
  // Leaves a strip-top margin below the list inside the strip: at the design height the list ends
  // at 525 + 4965 = 5490 and the strip at 75 + 5490 = 5565.
  if (2 * stripTop + listTop + kToolBarHeight < scaleHeight)
    ListView1->resize(ListView1->width(),
                      TwipsToPixelsY(scaleHeight - listTop - 2 * stripTop - kToolBarHeight, this));
}

void FileOpen(QPointer<OpenVyr>& dialog, QWidget* owner, recordkeeping::RecordsEnv& env) {
  // A dialog kept after a failed creation is used again, with its tab and selection.
  if (!dialog) dialog = new OpenVyr(owner, env);
  // Preset to Cancel, so closing the window without pressing a button opens nothing.
  dialog->PressedButton = 1;
  dialog->exec();
  if (owner) owner->activateWindow();
  // Saves first, as the widths are read from the live view. The deletion clears the caller's
  // QPointer, so the next FileOpen makes a new dialog.
  auto unload = [&dialog] {
    dialog->SaveSettings();
    delete dialog.data();
  };
  const std::string key = dialog->SelectedKey();
  if (dialog->PressedButton != 0 || key.empty()) {
    unload();
    return;
  }
  // Copied out, because unload destroys the dialog before the record window opens.
  const std::string kind = dialog->SelectedKind;
  if (kind != "New") {
    const int32_t id = RecordIdOfKey(key);
    unload();
    env.windows.OpenRecordWindow(kind, id);
    return;
  }
  const std::string newKind = NewKindOfKey(key);
  int32_t id = 0;
  // A failed creation has told the user; the dialog stays as it is.
  if (!recordkeeping::AddHeader(env, newKind, id, NewDescription(newKind))) return;
  unload();
  env.windows.OpenRecordWindow(newKind, id);
}

int32_t ScriptOpen(QWidget* owner, recordkeeping::RecordsEnv& env) {
  auto* dialog = new OpenVyr(owner, env);
  dialog->setWindowTitle("Select libary file to compare with");
  dialog->SelectTab("Script");
  // Holds the user on the Script tab, so the id returned belongs to a script. SelectTab has to
  // come first to fill the list.
  dialog->TabStrip1->setEnabled(false);
  dialog->PressedButton = 1;
  dialog->exec();
  if (owner) owner->activateWindow();
  int32_t result = -1;
  const std::string key = dialog->SelectedKey();
  // Cancelling, or having nothing selected, leaves -1.
  if (dialog->PressedButton == 0 && !key.empty()) result = RecordIdOfKey(key);
  dialog->SaveSettings();
  delete dialog;
  return result;
}

}  // namespace vyr::records
