// Lists whose columns show their titles and texts whole.
#pragma once

class QTableView;
class QTreeView;

// Widens every column that would cut its title or a text in it, and makes the list at least as
// wide as its columns (never wider than the screen), so no column hides behind a scroll bar.
void fit_columns_to_text(QTreeView& list);
void fit_columns_to_text(QTableView& list);
