/*
 * Builds the dialog that imports classes and pieces from another saved game and runs that import.
 * Eight radio buttons in two button groups choose one class option and one piece option. A spin
 * box beside the third class option holds the first symbol number, and double-clicking the symbol
 * list fills it in. Choosing a source file reads it into source_, and only then is Import Now
 * enabled. import_records maps the checked buttons to the options of import_game_records, reports
 * the counts and notes it returns, and closes the dialog.
 */
#include "import_from_another_game_form.h"

#include "data/game_file.h"
#include "data/message_boxes.h"
#include "data/symbols.h"
#include "import/game_import.h"
#include "platform/boxes.h"
#include "platform/choosers.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

import_from_another_game_form::import_from_another_game_form(QWidget* parent) : form_base(parent) {
    setObjectName("import_from_another_game_form");
    setWindowTitle("Import Class and Piece Data From Another Game File");
    auto* layout = new QGridLayout(this);
    // Indices 0 to 3 are the class options and 4 to 7 the piece options, and import_records reads
    // the buttons by these indices.
    const char* texts[8] = {"Do Not Import Any Classes", "Keep Symbol Numbers Unchanged From Old Set.",
                            "Symbol Numbers Start At:", "Re-Set All Symbol Numbers to Default (Zero)",
                            "Do Not Import Any Pieces", "Keep Class Link Vales Unchanged From Old Set.",
                            "Convert Classs Links to New Order After Classes Imported.",
                            "Re-Set All Piece Class Links to Default (Zero)"};
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(g == 0 ? "Class Importing Options" : "Piece Importing Options", this);
        auto* bl = new QVBoxLayout(box);
        // One button group per box, so checking an option unchecks the others in its box.
        auto* group = new QButtonGroup(box);
        for (int k = 0; k < 4; ++k) {
            const int n = 4 * g + k;
            options_[n] = new QRadioButton(texts[n], box);
            // The names run from optb_1 to optb_8, one more than the index, as optb(n) in the
            // header expects.
            options_[n]->setObjectName(QString("optb_%1").arg(n + 1));
            group->addButton(options_[n]);
            bl->addWidget(options_[n]);
            // The spin box sits right after the third class option, which is the option it belongs
            // to.
            if (g == 0 && k == 2) {
                start_ = new QSpinBox(box);
                start_->setObjectName("updown_1");
                // The range runs from 0 to the last piece symbol, and with no symbols std::max
                // keeps it at 0 to 0.
                start_->setRange(0, std::max(0, symbols->piece_symbol_count - 1));
                bl->addWidget(start_);
            }
        }
        layout->addWidget(box, 0, g);
    }
    // By default symbol numbers are kept and piece links follow the new class order.
    options_[1]->setChecked(true);
    options_[6]->setChecked(true);
    show_symbols_ = new QPushButton("Show Symbols", this);
    show_symbols_->setObjectName("cb_1");
    symbols_ = new QListWidget(this);
    symbols_->setObjectName("lb_1");
    choose_ = new QPushButton("Change Source Game File", this);
    choose_->setObjectName("cb_2");
    source_label_ = new QLabel("No Source File Selected", this);
    source_label_->setObjectName("label_2");
    auto* note = new QLabel("Note:  Classes and symbols are based on a 'zero index', i.e., the first symbol is number 0, "
                            "the second is 1, etc.",
                            this);
    note->setObjectName("label_1");
    note->setWordWrap(true);
    import_ = new QPushButton("Import Now", this);
    import_->setEnabled(false); // nothing to import until a source game is read
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cancel");
    layout->addWidget(show_symbols_, 1, 0);
    layout->addWidget(symbols_, 2, 0, 1, 2);
    layout->addWidget(choose_, 3, 0);
    layout->addWidget(source_label_, 3, 1);
    layout->addWidget(note, 4, 0, 1, 2);
    layout->addWidget(import_, 5, 0);
    layout->addWidget(cancel_, 5, 1);
    // List rows follow piece_symbols in order, so a row number is that symbol's number.
    connect(symbols_, &QListWidget::itemDoubleClicked, this, [this] { start_->setValue(symbols_->currentRow()); });
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    set_event_handlers(show_symbols_, {{ClickEvent, [this](QObject*, event_data&) {
                                            // The list is rebuilt from the current symbol set on
                                            // every click.
                                            symbols_->clear();
                                            for (const symbol_struct& s : symbols->piece_symbols)
                                                symbols_->addItem(mixed_to_qstring(name_of(s.name)));
                                            return true;
                                        }}});
    set_event_handlers(choose_, {{ClickEvent, [this](QObject*, event_data&) {
                                      file_chooser_request request;
                                      request.title = "Select Source Game File";
                                      request.filters = {{"ZEL Saved Games (*.OPS)", "*.OPS"}, {"All Files (*.*)", "*.*"}};
                                      request.start_folder = folder_of(current_game_path);
                                      const auto chosen = choose_file(request);
                                      // A cancelled chooser keeps the earlier source and label.
                                      if (!chosen) return true;
                                      // Cleared before reading, so a failed read leaves no source
                                      // and Import Now disabled, rather than keeping the previous
                                      // game.
                                      source_.reset();
                                      const std::optional<byte_vector> bytes = read_whole_file(*chosen);
                                      if (!bytes)
                                          show_info_box("Information", "Could not open selected file!");
                                      else
                                          source_ = read_game_records(*bytes);
                                      source_label_->setText(source_ ? path_to_qstring(*chosen)
                                                                     : QString("No Source File Selected"));
                                      import_->setEnabled(source_.has_value());
                                      return true;
                                  }}});
    set_event_handlers(import_, {{ClickEvent, [this](QObject*, event_data&) {
                                      import_records();
                                      return true;
                                  }}});
    hook_cancel(cancel_);
}

void import_from_another_game_form::import_records() {
    // Returns at once when there is no source; the button is enabled only once one has been read.
    if (!source_) return;
    // Anything not checked falls to the last branch, which gives keep_symbols for the class box
    // (option 1) and follow_classes for the piece box (option 6), the two defaults.
    const class_import_option classes = options_[0]->isChecked()   ? class_import_option::none
                                        : options_[2]->isChecked() ? class_import_option::symbols_from
                                        : options_[3]->isChecked() ? class_import_option::zero_symbols
                                                                   : class_import_option::keep_symbols;
    const piece_import_option pieces = options_[4]->isChecked()   ? piece_import_option::none
                                       : options_[5]->isChecked() ? piece_import_option::keep_links
                                       : options_[7]->isChecked() ? piece_import_option::zero_links
                                                                  : piece_import_option::follow_classes;
    // start_->value() is passed whichever class option is chosen.
    const game_import_report r = import_game_records(*source_, classes, start_->value(), pieces);
    std::string text = std::to_string(r.classes) + " classes and " + std::to_string(r.pieces) + " pieces were imported.";
    for (const std::string& n : r.notes)
        text += "\n\r" + n;
    message_box("Import Completed.", text, box_buttons::ok, box_icon::information);
    accept();
}

void run_import_from_another_game_form() {
    import_from_another_game_form f(dialog_parent());
    f.create_form();
    f.exec();
}
