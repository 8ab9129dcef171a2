#pragma once
// Tabbed list lines in columns: one tab stop for a list, as the old list box
// message set it (the list's own unit for the stop is a quarter of the
// average character width of its font), or columns fitted to the fields.
#include <QStringList>
#include <cstdint>
#include <vector>

class QListWidget;

namespace platform::ui {

// The average character width of the list's font in pixels: the width of
// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" divided by 36.
float AverageCharWidth(const QListWidget* list);

// Sets the list's single tab stop to chars average character widths
// (rounded to a whole number, ties to even) in the list's tab unit, and
// repaints it. Returns the value set.
int SetListTabStops(QListWidget* list, int16_t chars);

// The tab stop in pixels that the list now draws with (0 without one).
double TabStopPixels(const QListWidget* list);

// Adds lines of tab-separated fields to the list, which shows each field in
// a column as wide as the widest text of that field drawn since the list
// was last empty, so no field runs into the next.
void AddColumnLines(QListWidget* list, const QStringList& lines);
// Each column of AddColumnLines starts at lefts[i], in pixels from the
// list's left edge (where the caption of field i stands); a field wider
// than its column is cut short with "...", its line whole in the tool tip.
void AlignColumnsUnder(QListWidget* list, std::vector<int> lefts);
// Where each column of AddColumnLines starts, in pixels from the list's
// left edge (the list unscrolled), as last drawn.
std::vector<double> ColumnStarts(const QListWidget* list);

}  // namespace platform::ui
