#pragma once
// What the user does at the equation editor, for the window tests and the
// journey of both models: keypad clicks and list rows, served through the
// modal-window user of tests/support.
#include <QListWidget>
#include <QTest>
#include <string>
#include <vector>

#include "tests/support/ModalUser.h"
#include "vyr/equation/forms/Equation.h"

namespace equtest {

inline void ClickRow(QListWidget* list, int row) {
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// A click on the editor's keypad key of control index i.
inline void Key(vyr::Equation* e, int i) { QTest::mouseClick(e->cmdCommands[static_cast<size_t>(i)], Qt::LeftButton); }

// From the list's first line: Read, and Ch1 from its chooser.
inline void KeyInReadCh1(vyr::test::ModalUser& user) {
  user.At<vyr::Equation>([](vyr::Equation* e) {
    ClickRow(e->cmdsList, 0);
    Key(e, 4);  // Read
  });
  user.Choose(0);  // Ch1
}

inline std::vector<std::string> Rows(QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

}  // namespace equtest
