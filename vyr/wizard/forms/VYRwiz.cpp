#include "vyr/wizard/forms/VYRwiz.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "vyr/core/forms/DiagPictures.h"
#include "vyr/core/forms/SelectOption.h"

namespace vyr {

using namespace modWizShared;
using platform::ui::OldFont;
using platform::ui::PlaceTwips;
using platform::ui::ToQt;

namespace {

struct Box {
  double left, top, width, height;
};

// Places of the form, in twips.
constexpr Box kTitles[kLists] = {{420, 405, 2400, 300}, {210, 1920, 1500, 240}, {105, 2880, 1400, 240},
                                 {1590, 2880, 1500, 240}, {3150, 2880, 1500, 240}, {4710, 2880, 1500, 240}};
constexpr Box kLists0[kLists] = {{945, 945, 2025, 1740}, {210, 2160, 1065, 540},  {135, 3120, 1155, 1020},
                                 {1470, 3120, 1515, 1020}, {3150, 3120, 1410, 1020}, {4710, 3120, 1215, 1020}};
constexpr Box kLookUps[kLists] = {{2730, 705, 225, 225},  {1050, 1920, 225, 225}, {1050, 2910, 225, 225},
                                  {2790, 2910, 225, 225}, {4350, 2910, 225, 225}, {5670, 2880, 225, 225}};
constexpr Box kLabels[kFields] = {{3045, 555, 1300, 240},  {3045, 1305, 1300, 240}, {3150, 2055, 1200, 240},
                                  {6330, 855, 1050, 240},  {6330, 1305, 1050, 240}, {4725, 555, 1600, 240},
                                  {4725, 1305, 1600, 240}, {4725, 2055, 1600, 240}, {5950, 1650, 1395, 240},
                                  {5950, 2055, 1395, 240}, {5950, 2430, 1405, 240}, {5950, 2805, 1405, 240},
                                  {5950, 3180, 1405, 240}};
constexpr Box kTexts[kFields] = {{3150, 840, 1200, 360},  {3150, 1605, 1200, 360}, {3150, 2355, 1200, 360},
                                 {7410, 810, 885, 360},   {7410, 1215, 885, 360},  {4725, 840, 1200, 360},
                                 {4725, 1605, 1200, 360}, {4725, 2355, 1200, 360}, {7410, 1605, 900, 360},
                                 {7410, 1980, 900, 360},  {7410, 2355, 900, 360},  {7410, 2730, 900, 360},
                                 {7410, 3105, 900, 360}};
constexpr double kStepTitle1Top = 1995;
// A step page's list 2 takes the room up to list 3.
constexpr double kStepList2Right = 1440;
// The form's margin: the separator lines run from 105 to 8295.
constexpr double kMarginLeft = 105;
constexpr double kMarginRight = 8295;
constexpr double kTitleLineTop = 300;
// The closest lists stand to each other and to other controls (lists 2
// and 3 of a step page).
constexpr double kListGap = 30;
constexpr Box kShiftsAt[kShifts] = {{4410, 810, 225, 330}, {4410, 1605, 225, 330}, {4410, 2355, 225, 330}};
constexpr Box kBackNext[3] = {{7455, 4320, 840, 375}, {7455, 5040, 840, 375}, {7455, 4680, 840, 375}};
// The form's overall size as the inner one: Back, Next and Finish end at
// 8295, which would be the window's very edge.
constexpr double kInnerWidth = 8385;
constexpr double kInnerHeight = 5535;

constexpr const char* kAutoSize = "vyrAutoSize";
constexpr const char* kRightEdge = "vyrRightEdge";

void SetColour(QWidget* w, Colour colour) {
  QPalette p = w->palette();
  const QColor c = colour == Colour::Red ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::WindowText);
  if (p.color(QPalette::WindowText) == c) return;
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}

void SetBack(QPushButton* b, Colour colour) {
  const QString sheet = colour == Colour::Red ? "background-color: rgb(255, 0, 0);" : QString();
  if (b->styleSheet() != sheet) b->setStyleSheet(sheet);
}

void SetText(QLabel* l, const std::string& text) {
  const QString t = ToQt(text);
  if (l->text() != t) l->setText(t);
}

void SetButton(QPushButton* b, const Button& model) {
  const QString t = ToQt(model.Caption);
  if (b->text() != t) b->setText(t);
  b->setEnabled(model.Enabled);
  b->setVisible(model.Visible);
  b->setToolTip(ToQt(model.ToolTipText));
  SetBack(b, model.BackColor);
}

void SetLabel(QLabel* l, const Label& model) {
  SetText(l, model.Caption);
  if (l->property(kAutoSize).toBool()) {
    // Titles and field labels are as wide as their captions (the form's
    // auto-size labels); a right-aligned one keeps its right edge.
    const int width = l->text().isEmpty() ? 1 : l->fontMetrics().horizontalAdvance(l->text()) + 2;
    const int right = l->property(kRightEdge).toInt();
    const int left = right > 0 ? right - width : l->x();
    if (l->width() != width || l->x() != left) l->setGeometry(left, l->y(), width, l->height());
  }
  l->setEnabled(model.Enabled);
  l->setVisible(model.Visible);
  l->setToolTip(ToQt(model.ToolTipText));
  SetColour(l, model.ForeColor);
}

}  // namespace

VYRwiz::VYRwiz(QWidget* owner, WizardPage& page, DiagPictures* pictures)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      page_(page),
      pictures_(pictures) {
  setObjectName("VYRwiz");
  setWindowTitle("VYR Wizard");
  setModal(true);
  setFont(OldFont("MS Sans Serif", 8.25, true));
  platform::ui::FixSizeTwips(this, kInnerWidth, kInnerHeight);
  Build();
  Sync();
  // Whatever the routines did shows before the loop waits again.
  idle_ = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
    if (isVisible()) Sync();
  });
}

VYRwiz::~VYRwiz() { disconnect(idle_); }

// What the user does can run the wizard's next page, which replaces (and
// deletes) this window: only a window still there syncs.
void VYRwiz::AfterPress(const std::function<void()>& press) {
  QPointer<VYRwiz> self(this);
  press();
  if (self) Sync();
}

void VYRwiz::Build() {
  const QFont listFont = OldFont("MS Sans Serif", 9.75);
  for (int m = 0; m < kLists; ++m) {
    auto* title = new QLabel(this);
    title->setObjectName(QString("ListTitle(%1)").arg(m));
    if (m == 0) title->setFont(OldFont("Arial", 11.25, true));
    title->setProperty(kAutoSize, true);
    ListTitle[m] = title;
    auto* list = new QListWidget(this);
    list->setObjectName(QString("ListOpt(%1)").arg(m));
    list->setFont(listFont);
    // Each entry as wide as its text: one wider than the list scrolls
    // into view rather than being cut to the first entry's width.
    list->setUniformItemSizes(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->installEventFilter(this);
    connect(list, &QListWidget::currentRowChanged, this, [this, m](int row) {
      if (syncing_) return;
      AfterPress([&] { page_.ListOpt[m].SetListIndex(row); });
    });
    ListOpt[m] = list;
    auto* look = new QPushButton(this);
    look->setObjectName(QString("cmdLookUp(%1)").arg(m));
    PlaceTwips(look, kLookUps[m].left, kLookUps[m].top, kLookUps[m].width, kLookUps[m].height);
    connect(look, &QPushButton::clicked, this, [this, m] {
      AfterPress([&] { page_.cmdLookUp[m].Press(); });
    });
    cmdLookUp[m] = look;
  }
  for (int n = 0; n < kFields; ++n) {
    auto* label = new QLabel(this);
    label->setObjectName(QString("labField(%1)").arg(n));
    PlaceTwips(label, kLabels[n].left, kLabels[n].top, kLabels[n].width, kLabels[n].height);
    label->setProperty(kAutoSize, true);
    if (n >= 8) {
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      label->setProperty(kRightEdge, label->geometry().right() + 1);
    }
    label->installEventFilter(this);
    labField[n] = label;
    auto* text = new QLineEdit(this);
    text->setObjectName(QString("txtField(%1)").arg(n));
    text->setFont(listFont);
    PlaceTwips(text, kTexts[n].left, kTexts[n].top, kTexts[n].width, kTexts[n].height);
    connect(text, &QLineEdit::textEdited, this, [this, n](const QString& t) {
      if (syncing_) return;
      AfterPress([&] { page_.txtField[n].SetText(platform::ui::FromQt(t)); });
    });
    txtField[n] = text;
  }
  for (int d = 0; d < kShifts; ++d) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString("CmdShift(%1)").arg(d));
    PlaceTwips(b, kShiftsAt[d].left, kShiftsAt[d].top, kShiftsAt[d].width, kShiftsAt[d].height);
    connect(b, &QPushButton::clicked, this, [this, d] {
      AfterPress([&] { page_.CmdShift[d].Press(); });
    });
    CmdShift[d] = b;
  }
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString("CmdBackNext(%1)").arg(i));
    b->setAutoDefault(false);
    PlaceTwips(b, kBackNext[i].left, kBackNext[i].top, kBackNext[i].width, kBackNext[i].height);
    connect(b, &QPushButton::clicked, this, [this, i] {
      AfterPress([&] { page_.CmdBackNext[i].Press(); });
    });
    CmdBackNext[i] = b;
  }
  cmdCalToMeasurement = new QPushButton(this);
  cmdCalToMeasurement->setObjectName("cmdCalToMeasurement");
  cmdCalToMeasurement->setText("Cal to Measurements");
  PlaceCalibrationButton();
  connect(cmdCalToMeasurement, &QPushButton::clicked, this, [this] {
    AfterPress([&] { page_.cmdCalToMeasurement.Press(); });
  });
  Helper = new QPlainTextEdit(this);
  Helper->setObjectName("Helper");
  Helper->setReadOnly(true);
  Helper->setFont(OldFont("Arial", 9.75));
  Helper->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette tip = Helper->palette();
  tip.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
  Helper->setPalette(tip);
  PlaceTwips(Helper, 105, 4320, 7215, 1170);
  labMessage = new QLabel(this);
  labMessage->setObjectName("labMessage");
  labMessage->setWordWrap(true);
  labMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  labMessage->setFont(OldFont("Arial", 9.75));
  // Within the form's margin, where the separator lines end.
  PlaceTwips(labMessage, 3735, 720, kMarginRight - 3735, 3390);
  labHeadline = new QLabel(this);
  labHeadline->setObjectName("labHeadline");
  QFont head = OldFont("Times New Roman", 14.25);
  head.setItalic(true);
  labHeadline->setFont(head);
  PlaceTwips(labHeadline, 105, 0, 5000, 300);
  labName = new QLabel(this);
  labName->setObjectName("labName");
  QFont italic = font();
  italic.setItalic(true);
  labName->setFont(italic);
  labName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PlaceTwips(labName, 6000, 0, 2200, 300);
  LabAlowableRange = new QLabel(this);
  LabAlowableRange->setObjectName("LabAlowableRange");
  LabAlowableRange->setAlignment(Qt::AlignCenter);
  // Centred over the range list, short of the range button at 2730.
  PlaceTwips(LabAlowableRange, 1050, 705, 1650, 240);
  ImageOption = new QLabel(this);
  ImageOption->setObjectName("ImageOption");
  PlaceTwips(ImageOption, 0, 1035, 960, 960);
  ImageEnable = new QLabel(this);
  ImageEnable->setObjectName("ImageEnable");
  PlaceTwips(ImageEnable, 6465, 3120, 960, 960);
  int index = 0;
  for (double y : {kTitleLineTop, 4200.0}) {
    auto* line = new QFrame(this);
    line->setObjectName(QString("Line2(%1)").arg(index++));
    line->setFrameShape(QFrame::HLine);
    line->setLineWidth(2);
    PlaceTwips(line, kMarginLeft, y, kMarginRight - kMarginLeft, 30);
    Line2[static_cast<size_t>(index - 1)] = line;
  }
  setTabOrder(CmdBackNext[kNext], CmdBackNext[kBack]);
}

// The calibration button of an input page: below the title line, at the
// right of the page, where an input page has no field; as wide as its
// caption needs in its own font.
void VYRwiz::PlaceCalibrationButton() {
  QPushButton* b = cmdCalToMeasurement;
  const QRect line = platform::ui::TwipsRect(kMarginLeft, kTitleLineTop, 0, 30, this);
  const int right = platform::ui::TwipsToPixelsX(kMarginRight, this);
  const int width = std::max(platform::ui::TwipsToPixelsX(1965, this), b->sizeHint().width());
  const int top = line.bottom() + platform::ui::TwipsToPixelsY(105, this);
  b->setGeometry(right - width, top, width, std::max(b->sizeHint().height(), platform::ui::TwipsToPixelsY(255, this)));
}

void VYRwiz::SyncLayout() {
  const bool list1 = page_.Layout == PageLayout::Range && page_.ListOpt[1].Visible;
  if (layoutSet_ && layout_ == page_.Layout && list1Shown_ == list1) return;
  layoutSet_ = true;
  layout_ = page_.Layout;
  list1Shown_ = list1;
  for (int m = 0; m < kLists; ++m) {
    PlaceTwips(ListTitle[m], kTitles[m].left, kTitles[m].top, kTitles[m].width, kTitles[m].height);
    PlaceTwips(ListOpt[m], kLists0[m].left, kLists0[m].top, kLists0[m].width, kLists0[m].height);
    PlaceTwips(cmdLookUp[m], kLookUps[m].left, kLookUps[m].top, kLookUps[m].width, kLookUps[m].height);
  }
  if (layout_ == PageLayout::Menu) {
    // The group and item lists side by side, down to the help box.
    const double m = kLists0[2].left, helperTop = 4320;
    const double height = helperTop - m - kLists0[0].top;
    const double left = kTitles[0].left;
    const double width = (kInnerWidth - (3 * m + 2 * left)) / 2;
    PlaceTwips(ListOpt[0], left, kLists0[0].top, width, height);
    PlaceTwips(ListOpt[1], 2 * left + width, kLists0[0].top, width, height);
    PlaceTwips(ListTitle[1], 2 * left + width, kTitles[0].top, width, kTitles[0].height);
    ListTitle[1]->setFont(ListTitle[0]->font());
  } else {
    // The range list right of the option picture, above lists 2 and 3;
    // list 1 and its title below the picture, which ends at 1995. A page
    // with a list 1 ends the range list there, so that list 1 can take
    // the width of both and two rows down to the titles of lists 2 to 5.
    const double left = kLists0[2].left + kLists0[2].width;
    const double right = kLists0[3].left + kLists0[3].width;
    const double list1Top = kStepTitle1Top + kTitles[1].height;
    PlaceTwips(ListOpt[0], left, kLists0[0].top, right - left, (list1 ? kStepTitle1Top - 15 : 2685) - kLists0[0].top);
    PlaceTwips(ListTitle[1], kTitles[1].left, kStepTitle1Top, kTitles[1].width, kTitles[1].height);
    if (list1) PlaceTwips(ListOpt[1], kLists0[1].left, list1Top, right - kLists0[1].left, kTitles[2].top - 15 - list1Top);
    else PlaceTwips(ListOpt[1], kLists0[1].left, list1Top, kLists0[1].width, kLists0[1].height);
    PlaceTwips(ListOpt[2], kLists0[2].left, kLists0[2].top, kStepList2Right - kLists0[2].left, kLists0[2].height);
    PlaceTwips(cmdLookUp[1], kLookUps[1].left, kStepTitle1Top, kLookUps[1].width, kLookUps[1].height);
    ListTitle[1]->setFont(ListTitle[2]->font());
  }
  for (int m = 0; m < kLists; ++m) {
    baseList_[m] = ListOpt[m]->geometry();
    baseLook_[m] = cmdLookUp[m]->geometry();
    baseTitleX_[m] = ListTitle[m]->x();
  }
}

// An entry wider than its list would scroll sideways: the list takes the
// free room beside it instead, up to the form's margin and short of every
// control shown there. Lists 0 and 1 widen to the right, then to the left;
// in the row of lists 2 to 5 each list widens to the right and pushes the
// lists after it, with their titles and buttons, as far as they find room.
void VYRwiz::FitListsToEntries() {
  struct Piece {
    QWidget* w;
    QRect at, base;
  };
  const int gap = platform::ui::TwipsToPixelsX(kListGap, this);
  const int marginRight = platform::ui::TwipsToPixelsX(kMarginRight, this);
  std::array<int, kLists> dLeft{}, dRight{};
  // A list's pieces with its edges moved; the title follows the left edge
  // of a list in the row, while the title of list 0 or 1 stands apart.
  auto pieces = [&](int m, int left, int right) {
    std::vector<Piece> out{{ListOpt[m], baseList_[m].adjusted(left, 0, right, 0), baseList_[m]}};
    QLabel* title = ListTitle[m];
    const QRect titleAt(baseTitleX_[m], title->y(), title->width(), title->height());
    out.push_back({title, titleAt.translated(m >= 2 ? left : 0, 0), titleAt});
    out.push_back({cmdLookUp[m], baseLook_[m].translated(right, 0), baseLook_[m]});
    return out;
  };
  // Where every shown control stands, the lists' pieces as placed so far.
  std::vector<std::pair<QWidget*, QRect>> shown;
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isHidden()) shown.emplace_back(w, w->geometry());
  auto place = [&](int m) {
    for (const Piece& p : pieces(m, dLeft[m], dRight[m]))
      for (auto& [w, r] : shown)
        if (w == p.w) r = p.at;
  };
  for (int m = 0; m < kLists; ++m) place(m);
  auto clear = [&](const std::vector<Piece>& moved) {
    for (const Piece& p : moved) {
      if (p.w->isHidden() || p.at == p.base) continue;
      if (p.at.left() < 0 || p.at.right() >= marginRight) return false;
      // A gap on the side that moved: the layout's own spacing stays.
      const QRect wide = p.at.adjusted(p.at.left() != p.base.left() ? -gap : 0, 0,
                                       p.at.right() != p.base.right() ? gap : 0, 0);
      for (const auto& [w, r] : shown)
        if (wide.intersects(r) &&
            std::none_of(moved.begin(), moved.end(), [w = w](const Piece& q) { return q.w == w; }))
          return false;
    }
    return true;
  };
  // The most of wanted that fits, by halves: what fits at n fits below n.
  auto most = [](int wanted, auto&& fits) {
    if (wanted <= 0 || fits(wanted)) return std::max(wanted, 0);
    int lo = 0, hi = wanted;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      (fits(mid) ? lo : hi) = mid;
    }
    return lo;
  };
  auto shortOf = [&](int m) {
    const int bar = rowsHeight_[m] > baseList_[m].height() - 2 * ListOpt[m]->frameWidth()
                        ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListOpt[m])
                        : 0;
    return ListOpt[m]->isHidden() ? 0 : widestEntry_[m] + bar - baseList_[m].width();
  };
  for (int m : {0, 1}) {
    const int wanted = shortOf(m);
    dRight[m] = most(wanted, [&](int e) { return clear(pieces(m, 0, e)); });
    dLeft[m] = -most(wanted - dRight[m], [&](int e) { return clear(pieces(m, -e, dRight[m])); });
    place(m);
  }
  std::vector<int> row;
  for (int m = 2; m < kLists; ++m)
    if (!ListOpt[m]->isHidden()) row.push_back(m);
  // The row with list row[from] grown by e: each list after it keeps its
  // gap to the one before.
  auto rowPieces = [&](size_t from, int e) {
    std::vector<Piece> out;
    int pushed = 0;
    for (size_t k = from; k < row.size(); ++k) {
      const int m = row[k];
      const int left = k == from ? dLeft[m] : std::max(dLeft[m], pushed);
      pushed = k == from ? dRight[m] + e : left;
      for (const Piece& p : pieces(m, left, pushed)) out.push_back(p);
    }
    return out;
  };
  for (size_t k = 0; k < row.size(); ++k) {
    const int m = row[k];
    const int e = most(shortOf(m), [&](int grow) { return clear(rowPieces(k, grow)); });
    dRight[m] += e;
    for (size_t next = k + 1; next < row.size(); ++next)
      dLeft[row[next]] = dRight[row[next]] = std::max(dLeft[row[next]], dRight[row[next - 1]]);
    for (size_t next = k; next < row.size(); ++next) place(row[next]);
  }
  for (int m = 0; m < kLists; ++m)
    for (const Piece& p : pieces(m, dLeft[m], dRight[m]))
      if (p.w->geometry() != p.at) p.w->setGeometry(p.at);
}

void VYRwiz::SyncList(int m) {
  const ListBox& model = page_.ListOpt[m];
  QListWidget* list = ListOpt[m];
  if (shownItems_[m] != model.Items()) {
    list->clear();
    for (const std::string& entry : model.Items()) list->addItem(ToQt(EntryDescription(entry)));
    shownItems_[m] = model.Items();
    widestEntry_[m] = rowsHeight_[m] = 0;
    for (int row = 0; row < list->count(); ++row) {
      const QSize entry = list->sizeHintForIndex(list->model()->index(row, 0));
      widestEntry_[m] = std::max(widestEntry_[m], entry.width() + 2 * list->frameWidth());
      rowsHeight_[m] += entry.height();
    }
    // Lay the new entries out now, not at the next pass of the event loop:
    // without a current row nothing else sets the scroll bar for an entry
    // wider than the list.
    list->doItemsLayout();
  }
  if (list->currentRow() != model.ListIndex()) list->setCurrentRow(model.ListIndex());
  list->setVisible(model.Visible);
  list->setToolTip(ToQt(model.ToolTipText));
}

void VYRwiz::SyncPicture(QLabel* control, const Picture& picture, std::string& shown) {
  const std::string wanted = picture.Key + "\n" + picture.Overlay;
  if (picture.Visible && wanted != shown) {
    if (!pictures_ || picture.Key.empty()) control->clear();
    else if (picture.Overlay.empty()) pictures_->ShowDiagPicture(control, picture.Tag, picture.Key);
    else pictures_->ShowDiagOverlay(control, picture.Key, picture.Overlay);
    shown = wanted;
  }
  control->setVisible(picture.Visible);
}

void VYRwiz::Sync() {
  if (syncing_) return;
  syncing_ = true;
  SyncLayout();
  for (int m = 0; m < kLists; ++m) {
    SetLabel(ListTitle[m], page_.ListTitle[m]);
    SyncList(m);
    SetButton(cmdLookUp[m], page_.cmdLookUp[m]);
  }
  for (int n = 0; n < kFields; ++n) {
    SetLabel(labField[n], page_.labField[n]);
    const TextBox& t = page_.txtField[n];
    const QString text = ToQt(t.Text());
    if (txtField[n]->text() != text) txtField[n]->setText(text);
    // Setting the length sets the text anew, which drops the user's
    // selection (Ctrl+A, or a box tabbed into): only a change does so.
    const int maxLength = t.MaxLength > 0 ? t.MaxLength : 32767;
    if (txtField[n]->maxLength() != maxLength) txtField[n]->setMaxLength(maxLength);
    txtField[n]->setEnabled(t.Enabled);
    txtField[n]->setVisible(t.Visible);
  }
  for (int d = 0; d < kShifts; ++d) SetButton(CmdShift[d], page_.CmdShift[d]);
  for (int i = 0; i < 3; ++i) SetButton(CmdBackNext[i], page_.CmdBackNext[i]);
  SetButton(cmdCalToMeasurement, page_.cmdCalToMeasurement);
  const QString help = platform::ui::ToQtLines(page_.Helper.Text);
  if (Helper->toPlainText() != help) Helper->setPlainText(help);
  Helper->setVisible(page_.Helper.Visible);
  SetLabel(labMessage, page_.labMessage);
  SetLabel(labHeadline, page_.labHeadline);
  SetLabel(labName, page_.labName);
  SetLabel(LabAlowableRange, page_.LabAlowableRange);
  SyncPicture(ImageOption, page_.ImageOption, imageOptionKey_);
  SyncPicture(ImageEnable, page_.ImageEnable, imageEnableKey_);
  FitListsToEntries();
  syncing_ = false;
}

void VYRwiz::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Sync();
  if (shownOnce_) return;
  shownOnce_ = true;
  // The automatic start runs once the window is up, inside its modal loop.
  QTimer::singleShot(0, this, [this] {
    AfterPress([this] {
      if (onFirstShow) onFirstShow();
    });
  });
}

void VYRwiz::closeEvent(QCloseEvent* e) {
  if (onCloseBox) onCloseBox();
  QDialog::closeEvent(e);
}

bool VYRwiz::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::ToolTip || e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
    for (int n = 0; n < kFields; ++n)
      if (watched == labField[n]) {
        page_.labField_MouseMove(n);
        labField[n]->setToolTip(ToQt(page_.labField[n].ToolTipText));
      }
    for (int m = 0; m < kLists; ++m)
      if (watched == ListOpt[m]) {
        page_.ListOpt_MouseMove(m);
        ListOpt[m]->setToolTip(ToQt(page_.ListOpt[m].ToolTipText));
      }
  }
  return QDialog::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------

QtWizardHost::QtWizardHost(QWidget* owner, DeviceModel model, DiagPictures* pictures, const WizardServices& services,
                           const PageRoutines& routines)
    : owner_(owner), model_(model), pictures_(pictures), services_(services), routines_(routines) {}

QtWizardHost::~QtWizardHost() { delete window_; }

void QtWizardHost::ShowModal(Wizard& wizard) {
  delete window_;
  window_ = nullptr;
  const int show = ++shows_;
  if (wizard.Run().state.Type == wtVerify) {
    // A Verify presses Next by itself through every page that passes: it
    // runs before the window exists, which then shows only the page it
    // stopped on (a Verify that passes makes no window at all).
    hideAsked_ = false;
    unloadAsked_ = false;
    focusList_ = -1;
    wizard.Form_Activate();
    if (show != shows_ || hideAsked_ || unloadAsked_) return;
  }
  window_ = new VYRwiz(owner_, wizard.Run().page, pictures_);
  window_->onCloseBox = [this] { Unload(); };
  if (focusList_ >= 0) window_->ListOpt.at(focusList_)->setFocus();
  focusList_ = -1;
  QPointer<VYRwiz> window = window_;
  window_->onFirstShow = [&wizard] { wizard.Form_Activate(); };
  window_->exec();
  if (window) window->Sync();
}

void QtWizardHost::Hide() {
  hideAsked_ = true;
  if (window_) window_->hide();
}

void QtWizardHost::Unload() {
  unloadAsked_ = true;
  if (!window_) return;
  VYRwiz* w = window_;
  window_ = nullptr;
  w->onCloseBox = nullptr;
  w->hide();
  w->deleteLater();
}

void QtWizardHost::Yield() {
  if (window_ && window_->isVisible()) window_->Sync();
  // Paints and timers, not the user's clicks: a click would step the run
  // from inside its own step.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtWizardHost::SetFocusList(int list) {
  if (window_) window_->ListOpt.at(list)->setFocus();
  else focusList_ = list;  // a Verify before its window: the window takes it
}

bool QtWizardHost::SelectOption(int& index, const std::vector<std::string>& options, const std::string& caption,
                                const std::string& message) {
  int16_t chosen = static_cast<int16_t>(index);
  const bool ok = vyr::Run(window_ ? static_cast<QWidget*>(window_) : owner_, model_, chosen, options, caption, message);
  if (ok) index = chosen;
  return ok;
}

std::unique_ptr<Wizard> QtWizardHost::NewNested() {
  return std::make_unique<Wizard>(services_, routines_,
                                  std::make_unique<QtWizardHost>(owner_, model_, pictures_, services_, routines_));
}

}  // namespace vyr
