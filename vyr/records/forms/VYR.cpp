#include "vyr/records/forms/VYR.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <cctype>

#include "platform/ui/ListTabStops.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/COMON.h"
#include "vyr/core/printing/Print.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/forms/DiagPictures.h"
#include "vyr/program/Identity.h"
#include "vyr/program/ProgramDriver.h"
#include "vyr/program/TrimItems.h"
#include "vyr/program/forms/frmLabel.h"
#include "vyr/records/ModuleLayout.h"
#include "vyr/records/ModuleOpening.h"
#include "vyr/records/PropertyList.h"
#include "vyr/records/SourceData.h"
#include "vyr/store/Names.h"

namespace vyr {

namespace {

using platform::ui::FromQt;
using platform::ui::ToQt;

// Where the two models' windows differ.
struct WindowRules {
  int32_t widthTwips;
  int32_t heightTwips;
  bool statusLabel;  // Program and Modify show frmLabel
};

const WindowRules& RulesOf(DeviceModel device) {
  static const WindowRules taldo{7920, 4515, false};
  static const WindowRules merin{7860, 4440, true};
  return ByModel(device, taldo, merin);
}

constexpr const char* kBlockTips[11] = {"CH1 Properties",  "CH2 Properties",      "P1 Properties",
                                        "P2 Properties",   "O1 Properties",       "RLY1 Properties",
                                        "RLY2 Properties", "System Properties",   "Fieldbus Properties",
                                        "Equation Properties", "Configure Trim Mode"};
constexpr const char* kBlockCaptions[11] = {"", "", "", "", "", "", "", "System", "Fieldbus", "Equation", "QF550"};
constexpr const char* kPrintNames[11] = {"Ch1", "Ch2",  "P1",      "P2",       "O1",      "RLY1",
                                         "RLY2", "General", "Fieldbus", "Equation", "QF550"};

std::string IdText(int32_t id) { return vb::Str(vb::Value(id)); }

bool ContainsNoCase(const std::string& text, const std::string& part) {
  return vb::InStr(1, text, part, true) > 0;
}

}  // namespace

VYR::VYR(ModuleWindowEnv env, QWidget* parent) : QWidget(parent), env_(std::move(env)) {
  tags_ = records::DesignTags();
  Build();
  if (env_.windows) registration_ = std::make_unique<recordkeeping::RecordWindows::Registration>(*env_.windows, *this);
}

void VYR::Unload() {
  registration_.reset();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

VYR::~VYR() { CloseRecordsets(); }

void VYR::Build() {
  using platform::ui::PlaceTwips;
  setObjectName(QStringLiteral("VYR"));
  setWindowTitle(QStringLiteral("frmVyr"));
  platform::ui::SetTag(this, "Module");
  const WindowRules& rules = RulesOf(env_.model.device);
  setFixedSize(platform::ui::TwipsToPixelsX(rules.widthTwips, this),
               platform::ui::TwipsToPixelsY(rules.heightTwips, this));

  blocks_ = new QButtonGroup(this);
  blocks_->setExclusive(true);
  for (int i = 0; i < 11; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("cmdAng(%1)").arg(i));
    b->setCheckable(true);
    b->setToolTip(QString::fromLatin1(kBlockTips[i]));
    b->setText(QString::fromLatin1(kBlockCaptions[i]));
    b->setToolButtonStyle(i < records::kPictureBlocks ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    const records::TwipsRect r = records::kBlockPlaces[static_cast<size_t>(i)];
    PlaceTwips(b, r.left, r.top, r.width, r.height);
    if (i < records::kPictureBlocks) platform::ui::SetTag(b, tags_[static_cast<size_t>(i)]);
    blocks_->addButton(b, i);
    cmdAng[static_cast<size_t>(i)] = b;
  }
  cmdAng[0]->setChecked(true);
  connect(blocks_, &QButtonGroup::idClicked, this, [this](int) {
    Guarded("cmdAng_Click", [this] { SelectListMakeSQL(); });
    ShowConfigureState();
  });

  for (int k = 0; k < 6; ++k) {
    auto* m = new QLabel(QStringLiteral("M%1").arg(k + 4), this);
    m->setObjectName(QStringLiteral("Mem(%1)").arg(k));
    m->setFrameShape(QFrame::Box);
    m->setAlignment(Qt::AlignCenter);
    const records::TwipsRect r = records::MemPlace(k);
    PlaceTwips(m, r.left, r.top, r.width, r.height);
    Mem[static_cast<size_t>(k)] = m;
  }
  for (int j = 0; j < 2; ++j) {
    auto* img = new QLabel(this);
    img->setObjectName(QStringLiteral("ImageEnable(%1)").arg(j));
    const records::TwipsRect r = records::kEnablePlaces[static_cast<size_t>(j)];
    PlaceTwips(img, r.left, r.top, r.width, r.height);
    img->setScaledContents(true);
    platform::ui::SetTag(img, "None");
    // Pictures lie under the buttons, as image controls did.
    img->lower();
    ImageEnable[static_cast<size_t>(j)] = img;
  }

  txtDescriptionBox = new QLineEdit(QStringLiteral("Text1"), this);
  txtDescriptionBox->setObjectName(QStringLiteral("txtDescription"));
  txtDescriptionBox->setMaxLength(50);
  PlaceTwips(txtDescriptionBox, 4125, 120, 3615, 285);
  connect(txtDescriptionBox, &QLineEdit::textChanged, this, [this] {
    headerDirty_ = true;
    // The caption names the module as the box does, so that open modules
    // tell apart in the Window menu and the Export item.
    if (!moduleIdText_.empty()) SetCaptionFromHeader();
  });

  labModName = new QLabel(QStringLiteral("ModName"), this);
  labModName->setObjectName(QStringLiteral("labModName"));
  labModName->setFont(platform::ui::OldFont("Times New Roman", 10.5, true));
  {
    QFont f = labModName->font();
    f.setItalic(true);
    labModName->setFont(f);
  }
  labModName->setAttribute(Qt::WA_TranslucentBackground);
  PlaceTwips(labModName, 4125, 480, 3165, 330);

  const char* captions[2] = {"&Configure", "&Program"};
  const char* tips[2] = {"Edit selected component.", "Down load program to VYR"};
  const int lefts[2] = {4095, 5985};
  const int widths[2] = {1815, 1830};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(captions[i]), this);
    b->setObjectName(QStringLiteral("cmdGeneral(%1)").arg(i));
    b->setToolTip(QString::fromLatin1(tips[i]));
    PlaceTwips(b, lefts[i], 840, widths[i], 330);
    cmdGeneral[static_cast<size_t>(i)] = b;
  }
  connect(cmdGeneral[0], &QPushButton::clicked, this, [this] { Guarded("Configure", [this] { Configure(); }); });
  connect(cmdGeneral[1], &QPushButton::clicked, this, [this] { Guarded("Program", [this] { Program(); }); });
  cmdGeneral[1]->setEnabled(env_.programmer != nullptr);
  if (!env_.programmer) cmdGeneral[1]->setToolTip(QStringLiteral("This program has no module programmer."));

  lstPropertities = new QListWidget(this);
  lstPropertities->setObjectName(QStringLiteral("lstPropertities"));
  PlaceTwips(lstPropertities, 4080, 1200, 3735, 3180);
  ShowConfigureState();
}

// --- Record ------------------------------------------------------------------

bool VYR::OpenSaveRec(int32_t& id) {
  moduleIdText_ = IdText(id);
  serialNo_ = 0;
  headerDirty_ = false;
  std::string header;
  vb::Integer page = 0, top = 0;
  const auto draw = [&] { return UpdateTheGraphicies(false, nullptr, header, page, top); };
  const records::ModuleOpeningSteps steps{
      .showHeader =
          [&](const std::string& description, int32_t serialNo) {
            txtDescriptionBox->setText(ToQt(description));
            SetCaptionFromHeader();
            serialNo_ = serialNo;
            ShowSerialNo();
          },
      .verify =
          [this](platform::db::Recordset& results) {
            if (env_.wizard) env_.wizard->WizVerify(results, moduleIdText_);
          },
      .trimItems =
          [this](platform::db::Recordset& results) {
            if (env_.programmer) program::SelectTrimItems(*env_.programmer, results, moduleIdText_, true);
          },
      .draw = draw,
      .newModule = [&](platform::db::Recordset& results) -> std::optional<std::string> {
        if (!env_.wizard || !env_.wizard->WizSelection(results, moduleIdText_)) return std::nullopt;
        nameFromStandard_ = true;
        draw();
        nameFromStandard_ = false;
        return FromQt(txtDescriptionBox->text());
      },
      .discard = env_.discardModule ? std::function<void()>([this, id] { env_.discardModule(id); })
                                    : std::function<void()>()};
  opening_ = true;
  closeAsked_ = false;
  struct OpeningFlag {
    bool& opening;
    ~OpeningFlag() { opening = false; }
  } openingFlag{opening_};
  const bool opened = records::OpenModuleRows(env_.mainDb, env_.prompter, id, rows_, steps);
  // The wizard's status note lasts as long as the opening that ran it, also
  // one that ends without a record or by a close; the program's window takes
  // the keyboard back from it.
  if (RulesOf(env_.model.device).statusLabel && env_.statusLabel && env_.statusLabel->Window()) {
    if (!closeAsked_) window()->activateWindow();
    env_.statusLabel->Unload();
  }
  if (!opened) return false;
  // Closed while it opened: the opening has ended whole, the close follows.
  if (closeAsked_) return false;
  setFocus();
  return true;
}

void VYR::SetCaptionFromHeader() {
  const std::string caption = "VYR" + moduleIdText_ + "-" + FromQt(txtDescriptionBox->text());
  if (ToQt(caption) == windowTitle()) return;
  setWindowTitle(ToQt(caption));
  // The active window's Export item carries the caption.
  const auto* sub = qobject_cast<const QMdiSubWindow*>(parentWidget());
  if (env_.updateClientMenu && !opening_ && sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub)
    env_.updateClientMenu(RecordCaption(), true);
}

void VYR::ShowSerialNo() { labModName->setText(ToQt("Serial No:" + IdText(serialNo_))); }

bool VYR::UpdateScriptHeading() {
  if (!headerDirty_) return true;
  try {
    const bool apart = env_.model.headerHasTime;  // Date and Time apart
    const vb::Date now = vb::Now();
    const vb::Date today = vb::DateSerial(vb::Year(now), vb::Month(now), vb::Day(now));
    const vb::Date time = vb::TimeSerial(vb::Hour(now), vb::Minute(now), vb::Second(now));
    auto stamp = [&](platform::db::Recordset& rs) {
      if (apart) {
        rs.Set("Time", vb::Value(time));
        rs.Set("Date", vb::Value(today));
      } else {
        rs.Set("Date", vb::Value(now));
      }
    };
    rows_.header->Edit();
    stamp(*rows_.header);
    rows_.header->Set("Description", vb::Value(FromQt(txtDescriptionBox->text())));
    if (serialNo_ != 0) rows_.header->Set("SN", vb::Value(serialNo_));
    rows_.header->Update();

    rows_.scriptHeader->Edit();
    rows_.scriptHeader->Set("Description", rows_.header->Get("Description"));
    stamp(*rows_.scriptHeader);
    if (serialNo_ != 0) rows_.scriptHeader->Set("SN", vb::Value(serialNo_));
    rows_.scriptHeader->Update();
    return true;
  } catch (const std::exception& e) {
    const auto* rt = dynamic_cast<const vb::RuntimeError*>(&e);
    env_.prompter.MsgBox(rt ? rt->Description() : std::string(e.what()), platform::ui::vbCritical,
                         "UpdateScriptHeading");
    return false;
  }
}

int32_t VYR::GetID() { return vb::CLng(vb::Value(vb::Val(moduleIdText_))); }

std::string VYR::RecordCaption() const { return FromQt(windowTitle()); }
std::string VYR::txtDescription() const { return FromQt(txtDescriptionBox->text()); }

void VYR::Duplicate() {
  if (!UpdateScriptHeading()) return;
  if (!env_.copyModuleDefinition) vb::Raise(438, "Copying a module definition needs the record catalogue");
  env_.copyModuleDefinition(GetID(), txtDescription());
}

// --- Diagram ---------------------------------------------------------------

bool VYR::UpdateTheGraphicies(bool toPrinter, platform::ui::Printer* printer, std::string& header,
                              vb::Integer& pageNo, vb::Integer& listTop) {
  for (int b = 0; b < records::kPictureBlocks; ++b) platform::ui::ClearPicture(cmdAng[static_cast<size_t>(b)]);
  for (QLabel* img : ImageEnable) platform::ui::SetTag(img, "None");

  const std::vector<records::SettingRow> rows = records::ReadSettingRows(env_.mainDb, moduleIdText_);
  records::Diagram diagram = records::BuildDiagram(env_.model, rows, tags_);
  if (!diagram.drawn) return false;  // the lines and tips stay as they were
  diagram_ = diagram;
  if (toPrinter && printer) listTop = static_cast<vb::Integer>(printer->CurrentY());

  tags_ = diagram_.tags;
  for (int b = 0; b < records::kPictureBlocks; ++b) {
    QAbstractButton* block = cmdAng[static_cast<size_t>(b)];
    const std::string& tag = tags_[static_cast<size_t>(b)];
    env_.pictures.ShowDiagPicture(block, tag, tag);
    const std::string& overlay = diagram_.overlays[static_cast<size_t>(b)];
    if (!overlay.empty()) env_.pictures.ShowDiagOverlay(block, tag, overlay);
  }
  for (size_t j = 0; j < 2; ++j) {
    const records::EnablePicture& e = diagram_.enables[j];
    QLabel* img = ImageEnable[j];
    platform::ui::SetTag(img, e.tag);
    switch (e.show) {
      case records::EnablePicture::Show::Picture: env_.pictures.ShowDiagPicture(img, e.tag, e.tag); break;
      case records::EnablePicture::Show::Remove: platform::ui::ClearPicture(img); break;
      case records::EnablePicture::Show::Overlay: env_.pictures.ShowDiagOverlay(img, e.tag, e.overlay); break;
    }
  }

  records::SourceTexts sources;
  // A module none of whose channels has an engineering range (all of them
  // not set, or written by the equation) shows the defaults.
  if (records::CollectSourceData(env_.model, env_.mainDb, env_.prompter, moduleIdText_, sources,
                                 records::WithoutSettings::Defaults))
    for (size_t k = 0; k < 6; ++k) Mem[k]->setToolTip(ToQt(sources[k + 4]));

  update();  // the old lines go, the new ones come with the repaint
  if (toPrinter && printer) PrintBlocks(*printer, header, pageNo, listTop);

  if (nameFromStandard_) {
    headerDirty_ = true;
    // A standard not found keeps the description New gave.
    const std::string description = records::StandardDescription(env_.mainDb, diagram_.stanMain, diagram_.stanDeta);
    if (!description.empty()) txtDescriptionBox->setText(ToQt(description));
  }
  SelectListMakeSQL();
  return true;
}

void VYR::PrintBlocks(platform::ui::Printer& printer, std::string& header, vb::Integer& pageNo,
                      vb::Integer& listTop) {
  vb::Integer x = 15;
  vb::Integer y = listTop;
  for (int d = 0; d < 11; ++d) {
    const std::string heading = std::string(kPrintNames[d]) + " Properties";
    SelectBlock(d);
    if (lstPropertities->count() > 1 && ContainsNoCase(FromQt(lstPropertities->item(1)->text()), "Not Set"))
      continue;
    // The list's lines, but trim texts whole.
    const std::vector<std::string> lines = BlockLines(d, true);
    std::string picture;
    for (const std::string& line : lines) {
      if (line.compare(0, 9, "z Graphic") != 0) continue;
      picture = COMON::SplitTrimmed(env_.model, line, "\t", false);
      break;
    }
    // The heading stands with its picture, or its first line.
    modVyr::PrintHeading(printer, heading, y, x, listTop, header, pageNo,
                         picture.empty() ? 0.0 : static_cast<double>(modVyr::kPictureRowHeight));
    if (!picture.empty()) modVyr::PrintPictureRow(printer, env_.diags, picture, y, x, listTop, heading, header, pageNo);
    std::vector<std::string> properties;
    for (const std::string& line : lines) {
      if (line.compare(0, 4, "Equ.") != 0 && line.compare(0, 9, "z Graphic") != 0) properties.push_back(line);
    }
    // The block's values stand in one column after its longest caption.
    const double offset = modVyr::SecondPartOffset(printer, properties);
    for (const std::string& line : properties)
      modVyr::PrintTabbedLine(printer, line, y, x, listTop, heading, header, pageNo, offset);
  }
}

void VYR::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  // DrawTheLines: the connector lines between the controls.
  QPainter p(this);
  for (const records::RailLine& line : records::RailLines(diagram_)) {
    const auto points = records::JoinPoints(line);
    const uint32_t rgb = records::RailColour(line.rail);
    p.setPen(QPen(QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF), 3));
    for (size_t i = 0; i + 1 < points.size(); ++i)
      p.drawLine(platform::ui::TwipsToPixelsX(points[i].x, this), platform::ui::TwipsToPixelsY(points[i].y, this),
                 platform::ui::TwipsToPixelsX(points[i + 1].x, this),
                 platform::ui::TwipsToPixelsY(points[i + 1].y, this));
  }
}

// --- Property list -----------------------------------------------------------

int VYR::SelectedBlock() const {
  for (int i = 0; i < 11; ++i)
    if (cmdAng[static_cast<size_t>(i)]->isChecked()) return i;
  return 0;
}

void VYR::SelectBlock(int block) {
  cmdAng[static_cast<size_t>(block)]->setChecked(true);
  SelectListMakeSQL();
  ShowConfigureState();
}

void VYR::SelectListMakeSQL() {
  const int block = SelectedBlock();
  if (records::BlockCondition(block).empty()) return;
  UpdateListBox(block);
}

void VYR::UpdateListBox(int block) {
  lstPropertities->clear();
  platform::ui::SetListTabStops(lstPropertities, 12);
  for (const std::string& line : BlockLines(block, false)) lstPropertities->addItem(ToQt(line));
}

std::vector<std::string> VYR::BlockLines(int block, bool forPrinter) {
  records::PropertyInputs in;
  in.wholeTrimTexts = forPrinter;
  in.block = block;
  in.isOutput = modVyrWiz::IsOutputChannel(static_cast<vb::Integer>(block));
  in.p1ControlText = diagram_.p1ControlText;
  in.p2ControlText = diagram_.p2ControlText;
  for (size_t k = 0; k < 6; ++k) in.memoryTips[k] = FromQt(Mem[k]->toolTip());
  in.rangeName = [this](const std::string& type) { return records::RangeDescription(env_.mainDb, type); };
  const auto rows = records::ReadSettingRows(env_.mainDb, moduleIdText_, records::BlockCondition(block));
  return records::PropertyLines(rows, in);
}

// --- Buttons -----------------------------------------------------------------

void VYR::ShowConfigureState() {
  const int block = SelectedBlock();
  QString missing;
  if (block <= 8 && !env_.wizard) missing = QStringLiteral("Needs the configuration wizard, not in this program yet.");
  else if (block == 9 && !env_.equation) missing = QStringLiteral("Needs the equation editor, not in this program yet.");
  else if (block == 10 && !env_.programmer) missing = QStringLiteral("Needs the module programmer.");
  cmdGeneral[0]->setEnabled(missing.isEmpty());
  cmdGeneral[0]->setToolTip(missing.isEmpty() ? QStringLiteral("Edit selected component.") : missing);
}

void VYR::Configure() {
  headerDirty_ = true;
  cmdGeneral[1]->setText(QStringLiteral("Program"));
  const int block = SelectedBlock();
  const bool statusLabel = RulesOf(env_.model.device).statusLabel && env_.statusLabel;
  std::string header;
  vb::Integer page = 0, top = 0;
  if (block <= 8) {
    if (env_.wizard) {
      if (statusLabel) env_.statusLabel->ShowStatusLabel("Modify Wizard");
      if (env_.wizard->WizModify(*rows_.results, moduleIdText_,
                                 modVyrWiz::ChannelKey(static_cast<vb::Integer>(block)))) {
        UpdateTheGraphicies(false, nullptr, header, page, top);
        UpdateScriptHeading();
      }
    }
  } else if (block == 9) {
    if (env_.equation && env_.equation->Edit(*rows_.results, moduleIdText_)) {
      if (env_.wizard) env_.wizard->WizVerify(*rows_.results, moduleIdText_);
      UpdateTheGraphicies(false, nullptr, header, page, top);
    }
  } else if (env_.programmer) {
    program::SelectTrimItems(*env_.programmer, *rows_.results, moduleIdText_, false);
    UpdateTheGraphicies(false, nullptr, header, page, top);
  }
  setFocus();
  if (statusLabel) env_.statusLabel->Unload();
}

void VYR::Program() {
  if (!env_.programmer) return;
  const bool statusLabel = RulesOf(env_.model.device).statusLabel && env_.statusLabel;
  setEnabled(false);
  cmdGeneral[1]->setText(QStringLiteral("Programing.."));
  if (statusLabel) env_.statusLabel->ShowStatusLabel(FromQt(cmdGeneral[1]->text()));
  // The window comes back whatever the run does.
  struct Enable {
    VYR* w;
    ~Enable() { w->setEnabled(true); }
  } enable{this};
  std::string description = txtDescription();
  if (program::ProgramAll(*env_.programmer, *rows_.results, *rows_.image, moduleIdText_, description)) {
    headerDirty_ = true;
    // A failed read gives -1, which is shown and written as it is.
    serialNo_ = program::ReadSerialNumber(*env_.programmer);
    ShowSerialNo();
    UpdateScriptHeading();
    cmdGeneral[1]->setText(QStringLiteral("Programed"));
  } else {
    cmdGeneral[1]->setText(QStringLiteral("Program Failed"));
  }
  setEnabled(true);
  setFocus();
  if (statusLabel) env_.statusLabel->Unload();
}

void VYR::Guarded(const char* title, const std::function<void()>& body) {
  try {
    body();
  } catch (const vb::RuntimeError& e) {
    env_.prompter.MsgBox(e.Description(), platform::ui::vbCritical, title);
  } catch (const std::exception& e) {
    env_.prompter.MsgBox(e.what(), platform::ui::vbCritical, title);
  }
}

// --- Print -------------------------------------------------------------------

void VYR::PrintWiz(platform::ui::Printer& printer) {
  vb::Integer page = 1;
  vb::Integer listTop = 0;
  std::string header = RecordCaption() + ", " + txtDescription() + " " + FromQt(labModName->text());
  modVyr::PrintPageHeader(printer, header, page);
  printer.SetCurrentX(15);
  if (!UpdateTheGraphicies(true, &printer, header, page, listTop)) return;
  if (env_.printEquation) env_.printEquation(printer, *rows_.results, moduleIdText_, header, page, listTop);
  if (env_.printLookupTables) env_.printLookupTables(GetID(), printer, header, page, listTop);
  SelectListMakeSQL();
}

// --- Life --------------------------------------------------------------------

void VYR::Form_Activate() {
  if (env_.updateClientMenu) env_.updateClientMenu(RecordCaption(), true);
}

void VYR::Form_Deactivate() {
  if (env_.updateClientMenu) env_.updateClientMenu("", false);
}

void VYR::closeEvent(QCloseEvent* e) {
  if (opening_) {
    closeAsked_ = true;
    if (env_.wizard) env_.wizard->EndVerify();
    e->ignore();
    return;
  }
  if (!unloaded_) {
    unloaded_ = true;
    Form_Deactivate();
    bool dropImage = false;
    Guarded("Form_Unload", [this, &dropImage] {
      // Only a loaded record has an image of its own to drop, and only once
      // its headings are safe.
      if (rows_.HeadersOpen()) dropImage = UpdateScriptHeading() && env_.dropImage;
    });
    CloseRecordsets();
    if (dropImage) {
      const int32_t id = GetID();
      Guarded("Form_Unload", [this, id] { env_.dropImage(id); });
    }
  }
  e->accept();
}

void VYR::CloseRecordsets() { rows_.Close(); }

}  // namespace vyr
