/*
 * Lets the user pick the piece list's filters, shows per-class piece totals, and prints any list
 * of text lines. The options form writes its choices into the shared piece_list_filter, which
 * print_piece_list then hands to piece_list_lines before printing. The totals form refills its
 * table from piece_totals_lines whenever its player or either check box changes. print_list either
 * writes the lines to a ".TXT" file or lays them out on printer pages, wrapping each line to the
 * page width with printed_lines_of and numbering every page.
 */
#include "list_forms.h"

#include "data/message_boxes.h"
#include "platform/boxes.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "players/visibility.h"
#include "printing/forms/print_forms.h"
#include "printing/lists.h"

#include "platform/app_services.h"
#include "printing/forms/print_output.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Entry 0 is "All Players" and entry k + 1 is player k, the order chosen_player relies on when it
// maps an entry back to a player.
void fill_players(QComboBox* box) {
    box->addItem("All Players");
    for (int i = 0; i < players_in_game(); ++i)
        box->addItem(mixed_to_qstring(player_display_name(i)));
}

// The first entry, or no selection at all (index -1), gives 200; any other entry gives its index
// less one, so the third entry (index 2) is player 1.
int chosen_player(const QComboBox* box) {
    return box->currentIndex() <= 0 ? 200 : box->currentIndex() - 1;
}

} // namespace

print_pieces_options_form::print_pieces_options_form(QWidget* parent) : form_base(parent) {
    setObjectName("print_pieces_options_form");
    setWindowTitle("Options for Printing the Piece List ");
    auto* layout = new QVBoxLayout(this);
    // Each row holds a group's title and then its three choices in the order the OK handler's pair
    // reads them: 0 all, 1 the first kind, 2 the other.
    const char* groups[3][4] = {
        {" Location ", "All locations", "In pools only", "On board only"},
        {" Movement ", "All move statuses", "Moved", "Have not moved"},
        {" Combat ", "All combat statuses", "Attacked/defended", "Have not attacked/defended"}};
    for (int g = 0; g < 3; ++g) {
        auto* box = new QGroupBox(groups[g][0], this);
        auto* l = new QVBoxLayout(box);
        for (int k = 0; k < 3; ++k) {
            choices_[g][k] = new QRadioButton(groups[g][k + 1], box);
            l->addWidget(choices_[g][k]);
        }
        // Each group starts on its "All" choice, so a fresh form leaves every location, movement
        // and combat status in the list.
        choices_[g][0]->setChecked(true);
        layout->addWidget(box);
    }
    auto* who = new QGroupBox(" Player ", this);
    auto* wl = new QVBoxLayout(who);
    player_ = new QComboBox(who);
    fill_players(player_);
    wl->addWidget(player_);
    layout->addWidget(who);
    layout->addWidget(
        new QLabel("NOTE:  Only known enemy pieces will be listed (hidden pieces remain hidden).", this));
    ok_ = new QPushButton("OK", this);
    cancel_ = new QPushButton("Cancel", this);
    auto* row = new QHBoxLayout;
    row->addWidget(ok_);
    row->addWidget(cancel_);
    layout->addLayout(row);
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return false; }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  piece_list_filters& f = piece_list_filter;
                                  // Each flag of a pair is true unless the opposite choice is
                                  // picked: "All" leaves both true, choice 1 (such as "In pools
                                  // only") makes the first true and the second false, and choice 2
                                  // does the reverse.
                                  auto pair = [this](int g, bool& first, bool& second) {
                                      first = !choices_[g][2]->isChecked();
                                      second = !choices_[g][1]->isChecked();
                                  };
                                  pair(0, f.pools, f.board);
                                  pair(1, f.moved, f.not_moved);
                                  pair(2, f.fought, f.not_fought);
                                  // The shared piece_list_filter is written only here, when OK is
                                  // clicked.
                                  f.player = chosen_player(player_);
                                  accept();
                                  return true;
                              }}});
    hook_cancel(cancel_);
}

TotalOfUnitsOnMap::TotalOfUnitsOnMap(QWidget* parent) : form_base(parent) {
    setObjectName("TotalOfUnitsOnMap");
    setWindowTitle("Total Quantity of Pieces On Map By Class");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Show Pieces for Player:", this);
    label->setObjectName("label_1");
    players_ = new QComboBox(this);
    players_->setObjectName("PlayerList");
    fill_players(players_);
    valued_ = new QCheckBox("Only show classes with at least one value assigned (i.e., not markers)", this);
    valued_->setObjectName("checkbox_1");
    board_only_ = new QCheckBox("Only show pieces on the map/board.", this);
    board_only_->setObjectName("checkbox_2");
    table_ = new QListWidget(this);
    table_->setObjectName("lb_1");
    table_->setFont(QFont("Courier New", 8));
    close_ = new QPushButton("Close", this);
    for (QWidget* w : std::initializer_list<QWidget*>{label, players_, valued_, board_only_, table_, close_})
        layout->addWidget(w);
    // The table is filled once before the signals are connected, so it shows the default choices
    // on opening; after that, every change of player or of either check box refills it.
    recompute();
    connect(players_, &QComboBox::currentIndexChanged, this, [this] { recompute(); });
    connect(valued_, &QCheckBox::toggled, this, [this] { recompute(); });
    connect(board_only_, &QCheckBox::toggled, this, [this] { recompute(); });
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return false; }}});
    set_event_handlers(close_, {{ClickEvent, [this](QObject*, event_data&) {
                                     accept();
                                     return true;
                                 }}});
}

void TotalOfUnitsOnMap::recompute() {
    // The table is cleared first so that the lines for the earlier choice do not stay above the
    // new ones.
    table_->clear();
    for (const std::string& line :
         piece_totals_lines(chosen_player(players_), valued_->isChecked(), board_only_->isChecked()))
        table_->addItem(mixed_to_qstring(line));
}

std::vector<std::string> printed_lines_of(const std::string& line, const QFont& font, QPrinter& printer) {
    // The font is measured against the printer, not the screen, so text widths come out in the
    // same printer pixels as the page's paintable width.
    const QFontMetrics metrics(font, &printer);
    const int width = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    return wrap_printed_line(line, width, [&metrics](const std::string& text) {
        return metrics.horizontalAdvance(mixed_to_qstring(text));
    });
}

void print_list(const std::vector<std::string>& lines, const std::string& default_name) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(default_name));
    // Cancelling either dialog ends the call with nothing printed or written; page setup always
    // comes first.
    if (!page_setup_dialog(printer) || !print_job_dialog(printer)) return;
    const std::string file = from_qstring(printer.outputFileName());
    // The name must end in ".TXT" in any letter case and have something before it, so "a.txt"
    // qualifies but ".TXT" alone does not. Every line, the last included, is followed by CR LF.
    if (file.size() > 4 && equal_ignoring_case(file.substr(file.size() - 4), ".TXT")) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        if (!write_file_atomic(file, byte_vector(text.begin(), text.end())))
            show_info_box("Information", "Could not open selected file!");
        return;
    }
    long_operation busy; // the printer may let events through
    print_output output(printer);
    QPainter painter;
    if (!output.begin(painter)) return;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    QFont plain("Courier New", 10), bold("Courier New", 10, QFont::Bold);
    painter.setFont(plain);
    const int line_height = QFontMetrics(plain, &printer).height();
    // Two lines of each page are held back for the page-number footer, and at least one line
    // always fits on a page. For example, a page 6000 pixels high with 100-pixel lines gives 58
    // lines per page.
    const int lines_per_page = std::max(1, page.height() / std::max(1, line_height) - 2);
    int page_number = 1, on_page = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first four lines of the list print in bold; the count is over the list's own lines,
        // not over their wrapped parts.
        const QFont& font = i < 4 ? bold : plain;
        painter.setFont(font);
        // A line wider than the page goes on in the next line: nothing is cut at the edge.
        for (const std::string& part : printed_lines_of(lines[i], font, printer)) {
            // A page is closed only when another part needs room, so a list that exactly fills its
            // last page adds no blank page. The footer is drawn in plain type, and the line's font
            // is set again for the new page.
            if (on_page == lines_per_page) {
                painter.setFont(plain);
                painter.drawText(0, page.height() - line_height / 2, QString("Page %1").arg(page_number++));
                printer.newPage();
                painter.setFont(font);
                on_page = 0;
            }
            // Text is drawn at its baseline, so the first line sits one line height below the top
            // of the page.
            painter.drawText(0, (on_page + 1) * line_height, mixed_to_qstring(part));
            ++on_page;
        }
    }
    painter.setFont(plain);
    // The last page, even when only partly filled, gets its footer here; an empty list would still
    // print one page numbered 1.
    painter.drawText(0, page.height() - line_height / 2, QString("Page %1").arg(page_number));
    output.finish(painter);
}

void print_piece_list() {
    // Each pass builds a new options form, so after a "Yes" its controls start again at their
    // defaults while piece_list_filter keeps the choices from the last OK.
    for (;;) {
        print_pieces_options_form options(dialog_parent());
        options.create_form();
        if (options.exec() != QDialog::Accepted) return;
        const std::vector<std::string> lines = piece_list_lines(piece_list_filter);
        // No lines means no piece passed the filter, so print_list is never called from here with
        // an empty list.
        if (lines.empty()) {
            if (message_box(
                    "No Pieces Meet Criteria",
                    "No pieces meet the print selection options.  Would \n\ryou like to adjust the criteria?",
                    box_buttons::yes_no, box_icon::question) == box_answer::yes)
                continue;
            return;
        }
        print_list(lines, "Piece List");
        return;
    }
}

void print_class_list() {
    print_list(class_list_lines(), "Class List");
}

void show_piece_totals() {
    TotalOfUnitsOnMap f(dialog_parent());
    f.create_form();
    f.exec();
}
