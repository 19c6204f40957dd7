// Lists whose columns show their titles and texts whole.
#pragma once

class QListView;
class QTableView;
class QTreeView;

// Widens every column that would cut its title or a text in it, and makes the list at least as
// wide as its columns (never wider than the screen), so no column hides behind a scroll bar.
void fit_columns_to_text(QTreeView& list);
void fit_columns_to_text(QTableView& list);

// Makes a one-column list at least as wide as its widest entry (never wider than half the
// screen), so no entry is cut or needs a sideways scroll.
void fit_list_to_text(QListView& list);
// The same now and again each time entries are added or changed (a list filled while its window
// is shown).
void keep_list_fitted_to_text(QListView& list);
