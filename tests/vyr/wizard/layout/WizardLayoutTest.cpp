// The wizard window's layout on every page the New Module standards of
// each model can show, offscreen, with the forms' faces: the menu page with
// each group's items, and the page of every range type each standard's
// steps offer (in the Modify wizard, whose pages add the range and
// calibration buttons). Nothing lies outside the window, nothing overlaps,
// every caption fits and every button takes its own clicks; every list
// shows two rows at least and each entry whole (or scrolls to it where the
// room to its right is taken), nothing but the headline sits on the title
// line, and the message of the start and end pages lies within the form's
// margin. Sizes are measured in each control's own font, so the checks
// hold whatever faces the machine has.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <set>
#include <utility>

#include "platform/ui/Twips.h"
#include "tests/support/FormLayout.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/wizard/fixture/ScriptedHost.h"
#include "tests/vyr/wizard/fixture/WizardWorld.h"
#include "vyr/wizard/OptionLists.h"
#include "vyr/wizard/PageBuilder.h"
#include "vyr/wizard/StepEngine.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace vyr::modWizShared {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

std::string Name(const QWidget* w) { return w->objectName().toStdString(); }

// A shown list's rows and entries: two rows in view at the least, and each
// entry's text inside its own row, which lies in view or scrolls into it.
void CheckList(const QListWidget& list, const std::string& where, std::vector<std::string>& out) {
  const QFontMetrics fm(list.font());
  int row = fm.height();
  for (int i = 0; i < list.count(); ++i) row = std::max(row, list.sizeHintForRow(i));
  const QWidget& view = *list.viewport();
  if (view.height() < 2 * row)
    out.push_back(where + ": " + Name(&list) + " shows " + std::to_string(view.height()) + " px of rows " +
                  std::to_string(row) + " px high");
  const int margin = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
  const QScrollBar& bar = *list.horizontalScrollBar();
  const int reach = view.width() + (bar.isVisible() ? bar.maximum() : 0);
  int widest = 0;
  for (int i = 0; i < list.count(); ++i) {
    const QListWidgetItem* item = list.item(i);
    const QRect r = list.visualItemRect(item).translated(bar.isVisible() ? bar.value() : 0, 0);
    const int needed = fm.horizontalAdvance(item->text()) + margin;
    widest = std::max(widest, needed);
    if (needed > r.width() || r.right() >= reach)
      out.push_back(where + ": " + Name(&list) + " cuts \"" + item->text().toStdString() + "\": " +
                    std::to_string(needed) + " px in a row of " + std::to_string(r.width()) + ", " +
                    std::to_string(reach) + " px in reach");
  }
  // An entry that scrolls into view only where the form has no room for it.
  const VYRwiz& window = *static_cast<const VYRwiz*>(list.window());
  const int lacking = widest - view.width();
  if (!bar.isVisible() || lacking <= 0) return;
  const QRect room(list.geometry().right() + 1, list.y(), lacking, list.height());
  bool taken = room.right() > window.Line2[0]->geometry().right();
  for (const QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    taken = taken || (w != &list && w->isVisibleTo(&window) && w->geometry().intersects(room));
  if (!taken)
    out.push_back(where + ": " + Name(&list) + " scrolls sideways for " + std::to_string(lacking) +
                  " px that are free to its right");
}

// What the layout check of a form does not ask: the lists, the title line
// and the word-wrapped message.
std::vector<std::string> ReadableProblems(const VYRwiz& window, const std::string& where) {
  std::vector<std::string> out;
  for (const QListWidget* list : window.ListOpt)
    if (list->isVisibleTo(&window)) CheckList(*list, where, out);
  const QRect line = window.Line2[0]->geometry();
  for (const QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isVisibleTo(&window) || w == window.Line2[0] || w == window.labHeadline || w == window.labName) continue;
    if (w->geometry().top() <= line.bottom())
      out.push_back(where + ": " + Name(w) + " reaches up to y " + std::to_string(w->geometry().top()) +
                    ", onto the title line at " + std::to_string(line.top()));
  }
  const QLabel& message = *window.labMessage;
  if (message.isVisibleTo(&window) && !message.text().isEmpty()) {
    const QRect inside(line.left(), line.bottom(), line.width(), window.Line2[1]->geometry().top() - line.bottom());
    const QRect text = QFontMetrics(message.font())
                           .boundingRect(message.contentsRect(), Qt::TextWordWrap | message.alignment(), message.text())
                           .translated(message.pos());
    if (!inside.contains(message.geometry()) || !message.geometry().contains(text))
      out.push_back(where + ": labMessage's text " + std::to_string(text.width()) + "x" + std::to_string(text.height()) +
                    " at " + std::to_string(text.x()) + "," + std::to_string(text.y()) +
                    " is not within the margins (" + std::to_string(inside.right()) + ")");
  }
  return out;
}

class WizardLayout : public ::testing::TestWithParam<DeviceModel> {
 protected:
  static void SetUpTestSuite() { QApplication::setFont(platform::ui::OldFont("MS Sans Serif", 8.25)); }

  void Check(VYRwiz& window, const std::string& where) {
    window.Sync();
    const auto found = test::FormLayoutProblems(window, where);
    problems.insert(problems.end(), found.begin(), found.end());
    const auto unread = ReadableProblems(window, where);
    problems.insert(problems.end(), unread.begin(), unread.end());
    ++pages;
  }

  test::WizardWorld world{GetParam()};
  PageRoutines routines = StandardPageRoutines();
  std::vector<std::string> problems;
  int pages = 0;
};

TEST_P(WizardLayout, TheMenuPageOfEveryGroupFits) {
  auto results = world.OpenResults("7");
  test::WizardScript script;
  script.Then([&](Wizard& w) {
    WizardPage& page = w.Run().page;
    VYRwiz window(nullptr, page, nullptr);
    window.show();
    for (int g = 0; g < page.ListOpt[0].ListCount(); ++g) {
      page.ListOpt[0].SetListIndex(g);
      Check(window, "menu group " + page.ListOpt[0].Text());
      for (int i = 0; i < page.ListOpt[1].ListCount(); ++i) {
        page.ListOpt[1].SetListIndex(i);
        Check(window, "menu item " + page.ListOpt[1].Text());
      }
    }
  });
  EXPECT_TRUE(test::ScriptedWizard(script, *world.services, routines)->WizSelection(*results, " 7"));
  EXPECT_GT(pages, 8);
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_P(WizardLayout, ThePageOfEveryRangeTypeTheStandardsOfferFits) {
  // A module measuring on CH1, so that source lists have a source.
  world.AddRows({{"A1Type", "A1Dc10V"}, {"A1EngUnt", "V"}, {"A1EngMin", "-10"}, {"A1EngMax", "10"}}, "7");
  auto results = world.OpenResults("7");
  auto run = world.NewRun(routines);
  run->rs.Results = results.get();
  run->state.ModuleName = " 7";
  run->state.Type = wtModify;
  run->state.Step = 2;
  run->page.Layout = PageLayout::Range;
  VYRwiz window(nullptr, run->page, nullptr);
  window.show();
  std::set<std::pair<std::string, std::string>> steps;
  const auto chs = world.Column(
      "SELECT DISTINCT s.Ch || '|' || s.Mg FROM StandSteps s JOIN Menu2 i ON i.Std = s.Std JOIN Menu1 g ON g.Mgrp = "
      "i.Mgrp WHERE g.Typ = 0");
  ASSERT_FALSE(chs.empty());
  std::set<std::string> built;
  for (const std::string& step : chs) {
    const std::string ch = step.substr(0, step.find('|')), mg = step.substr(step.find('|') + 1);
    SelectRangeAndList(*run, mg, ch, "");
    WizardPage& page = run->page;
    for (int j = 0; j < page.ListOpt[0].ListCount(); ++j) {
      page.ListOpt[0].SetListIndex(j);
      const std::string type = EntryCode(page.ListOpt[0].Text());
      if (!built.insert(type).second) continue;
      OptionListClick(*run, 0, false);
      ShowPage(*run);
      Check(window, "range type " + type);
      // A page in a display unit, in each of its units.
      for (int u = 0; run->state.UnitConversion && u < page.ListOpt[1].ListCount(); ++u) {
        page.ListOpt[1].SetListIndex(u);
        OptionListClick(*run, 1, true);
        Check(window, "range type " + type + " in " + page.ListOpt[1].Text());
      }
    }
  }
  EXPECT_GT(built.size(), 40u);
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems\n" << Joined(problems);
}

// The big label of the start, end and failure pages with every text of
// the model's that it shows.
TEST_P(WizardLayout, TheMessagesOfTheStartAndEndPagesFit) {
  auto run = world.NewRun(routines);
  VYRwiz window(nullptr, run->page, nullptr);
  window.show();
  WizardPage& page = run->page;
  ClearPage(*run, 0);
  page.labHeadline.Caption = "Add in Wizard";
  page.labMessage.Visible = true;
  page.Helper.Visible = true;
  for (const char* key : {"Wizard Finish", "WizAddIn", "WizModifFinis", "WizardCorrect", "WizVerifStart",
                          "WizModifStart"}) {
    page.labMessage.Caption = run->GetMessage(key);
    ASSERT_EQ(page.labMessage.Caption.rfind("Could not open", 0), std::string::npos) << key;
    Check(window, key);
  }
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Models, WizardLayout, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace vyr::modWizShared
