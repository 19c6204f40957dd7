/*
 * Runs the card dialogs and windows on the game's pool and piece records: a picker that chooses a
 * deck, a hand or one of their cards; the forms that create decks and hands, fill a deck and deal
 * it; and the order forms for decks and hands. Deck and hand windows live in the deck_windows and
 * hand_windows slots, indexed by deck or hand number. Playing a card is split in two: the window
 * stores pending_card and operation_mode, hides itself and posts to the main window, and the map
 * click hook installed here finishes the play and shows the window again. Every change sets
 * game_modified.
 */
#include "card_forms.h"

#include "cards/cards.h"
#include "data/command_state.h"
#include "data/board.h"
#include "data/card_sets.h"
#include "data/current_player.h"
#include "data/encodings.h"
#include "data/game_file.h"
#include "data/game_settings.h"
#include "data/history_stream.h"
#include "data/hooks.h"
#include "data/message_boxes.h"
#include "data/options.h"
#include "data/records.h"
#include "mainwin/forms/edit_text_form.h"
#include "mainwin/forms/form_colour.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/symbol_box.h"
#include "mainwin/forms/map_hooks.h"
#include "platform/boxes.h"
#include "platform/choosers.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"
#include "platform/progress.h"
#include "platform/qt_text.h"
#include "play/forms/unitactions.h"
#include "play/piece_actions.h"
#include "play/movement.h"
#include "play/piece_order.h"
#include "play/pools.h"
#include "players/visibility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

pool_struct* pool_record(int pool) {
    auto& a = game->pool_array;
    // The last array element is never returned, and slots whose piece count holds class_end or
    // class_free are no pool, so callers get null for free or closing entries.
    if (pool < 0 || static_cast<std::size_t>(pool) + 1 >= a.size()) return nullptr;
    pool_struct& p = a[static_cast<std::size_t>(pool)];
    return p.piece_count == class_end || p.piece_count == class_free ? nullptr : &p;
}

std::string pool_name(int pool) {
    const pool_struct* p = pool_record(pool);
    return p ? name_of(p->name) : std::string();
}

// "Open to All", "Hidden to All" or the owner's name.
std::string owner_text(int owner) {
    // Owner values above owner_all_players, such as owner_nobody in the hand form, all read as
    // "Hidden to All".
    if (owner == owner_all_players) return "Open to All";
    if (owner >= owner_all_players) return "Hidden to All";
    return player_display_name(owner);
}

std::string pool_line(int pool) {
    const pool_struct* p = pool_record(pool);
    if (!p) return {};
    // An example line: "Spades (Open to All - 13 Cards)".
    return name_of(p->name) + " (" + owner_text(p->owner) + " - " + std::to_string(p->piece_count) + " Cards)";
}

QPushButton* make_button(QWidget* parent, const char* name, const char* text, const char* tip = nullptr) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    if (tip) b->setToolTip(QString::fromUtf8(tip));
    return b;
}

// The lowest bit of the location word carries the face-up setting of a deck or hand; a missing
// pool reads as face down.
bool location_word_odd(int pool) {
    const pool_struct* p = pool_record(pool);
    return p && (p->location & 1) != 0;
}

// Only the lowest bit is flipped, by adding or subtracting one: a word of 6 becomes 7 when set and
// 7 becomes 6 when cleared. The other bits keep their value. game_modified is set even when the
// bit was already right.
void set_location_word_odd(int pool, bool on) {
    pool_struct* p = pool_record(pool);
    if (!p) return;
    if (on && (p->location & 1) == 0) ++p->location;
    if (!on && (p->location & 1) != 0) --p->location;
    game_modified = 1;
}

// Renames a pool through the text form: at most 25 characters, nothing when cancelled.
bool rename_card_pool(int pool) {
    pool_struct* p = pool_record(pool);
    if (!p) return false;
    // An empty answer from the text form counts as cancelled, so a pool can't be given an empty
    // name.
    const std::string text = run_edit_text_form(name_of(p->name));
    if (text.empty()) return false;
    set_name(p->name, text.substr(0, 25));
    game_modified = 1;
    return true;
}

void post_to_main_window(int value) {
    if (main_window) main_window->post_user_event(value);
}

// The window of a deck or hand, when it is open, is asked to show its cards again.
void refresh_window_of(int pool) {
    const pool_struct* p = pool_record(pool);
    if (!p) return;
    const int n = pool_number(pool);
    // Only numbers 0..19 have window slots. The deck or hand table is picked by the pool's type.
    if (n < 0 || n >= 20) return;
    QPointer<QWidget>& w = p->type == pool_type_deck ? deck_windows[n] : hand_windows[n];
    if (auto* f = qobject_cast<form_base*>(w.data())) f->post_user_event(1);
}

// remembered_deal is indexed by deck number, so it needs one entry per possible deck.
static_assert(remembered_deal_decks == max_decks, "a remembered deal for every deck number");

} // namespace

// ---------------------------------------------------------------------------------------------
// The picker.

generic_list_form::generic_list_form(QWidget* parent, int mode) : form_base(parent), mode_(mode) {
    setObjectName("generic_list_form");
    // Modes 1 and 2 list hands; 3 and 4 list decks. Modes 2 and 4 then go on to list the chosen
    // pool's cards as modes 5 and 6.
    const bool hands = mode == 1 || mode == 2;
    setWindowTitle(hands ? "Select Hand" : "Select Deck");
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel("Double-click or highlight and click OK", this);
    label_->setObjectName("label_1");
    list_ = new QListWidget(this);
    list_->setObjectName("list");
    ok_ = make_button(this, "ok_button", "OK");
    cancel_ = make_button(this, "cancel", "Cancel");
    random_ = make_button(this, "random_button", "Random");
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {ok_, random_, cancel_})
        row->addWidget(b);
    layout->addWidget(label_);
    layout->addWidget(list_);
    layout->addLayout(row);
    fill_pools();
    ok_->setEnabled(false);
    // OK stays off until a row is current.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int r) { ok_->setEnabled(r >= 0); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { take(list_->currentRow()); });
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   apply_form_colour(this);
                                   return false;
                               }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  take(list_->currentRow());
                                  return true;
                              }}});
    set_event_handlers(cancel_, {{ClickEvent, [this](QObject*, event_data&) {
                                      result_ = -1;
                                      decided_ = true;
                                      reject();
                                      return true;
                                  }}});
    set_event_handlers(random_, {{ClickEvent, [this](QObject*, event_data&) {
                                      if (lines_.empty()) {
                                          result_ = -1;
                                          decided_ = true;
                                          reject();
                                          return true;
                                      }
                                      // A random line is chosen and taken at once, the same way as
                                      // a double-click.
                                      const int r = random_below(static_cast<int>(lines_.size()));
                                      list_->setCurrentRow(r);
                                      take(r);
                                      return true;
                                  }}});
    // With fewer than two lines there is nothing to choose.
    if (lines_.size() < 2) {
        if (lines_.empty()) {
            decided_ = true;
        } else {
            list_->setCurrentRow(0);
            take(0);
        }
    } else {
        random_->setEnabled(false);
    }
}

void generic_list_form::fill_pools() {
    const bool hands = mode_ == 1 || mode_ == 2;
    list_->clear();
    lines_.clear();
    for (int pool : pools_of_type(hands ? pool_type_hand : pool_type_deck)) {
        // The list is capped at 1000 lines, and lines_ keeps the pool index of each row in the
        // same order.
        if (lines_.size() >= 1000) break;
        const pool_struct* p = pool_record(pool);
        std::string line = name_of(p->name);
        if (hands) {
            // The owner of a hand shows as "All", "None" or the player's display name.
            const std::string who = p->owner == owner_all_players ? "All"
                                    : p->owner == owner_nobody    ? "None"
                                                                  : player_display_name(p->owner);
            line += " (" + who + ")  ";
        } else {
            line += "  ";
        }
        line += std::to_string(p->piece_count) + " cards";
        list_->addItem(mixed_to_qstring(line));
        lines_.push_back(pool);
    }
}

void generic_list_form::take(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= lines_.size()) return;
    // picked_ records where the row sat: 0 for the first row, 2 for the last, 1 for any other.
    // With 5 lines, row 4 gives 2 and row 2 gives 1. A single line gives 0. Callers pass this on
    // as the position in their card records.
    picked_ = row == 0 ? 0 : row + 1 == static_cast<int>(lines_.size()) ? 2 : 1;
    // Modes 1 and 3 return the chosen pool; modes 5 and 6 return the chosen card's piece index.
    if (mode_ == 1 || mode_ == 3 || mode_ == 5 || mode_ == 6) {
        result_ = lines_[static_cast<std::size_t>(row)];
        decided_ = true;
        accept();
        return;
    }
    // A hand or deck was chosen: now one of its cards.
    const int pool = lines_[static_cast<std::size_t>(row)];
    // Mode 2 (hand, then card) becomes 5 and mode 4 (deck, then card) becomes 6. lines_ is then
    // filled with piece indexes in pool order.
    mode_ = mode_ == 2 ? 5 : 6;
    setWindowTitle(mode_ == 5 ? "Select Card From Hand" : "Select Card From Deck");
    list_->clear();
    lines_.clear();
    for (int card : pool_cards(pool)) {
        if (lines_.size() >= 1000) break;
        list_->addItem(mixed_to_qstring(get_card_name_for_player(card)));
        lines_.push_back(card);
    }
    // Random is only offered with two or more cards. OK waits for a new selection.
    random_->setEnabled(lines_.size() >= 2);
    ok_->setEnabled(false);
}

// Returns a pool or piece index, or -1 when cancelled or when there was nothing to choose.
// picked_position receives picked_position(), which is 0, 1 or 2 by the rule in take.
int run_generic_list_form(int mode, int* picked_position) {
    generic_list_form f(dialog_parent(), mode);
    f.create_form();
    if (!f.decided()) f.exec();
    if (picked_position) *picked_position = f.picked_position();
    return f.result_value();
}

// ---------------------------------------------------------------------------------------------
// The cards of a deck.

set_num_cards_to_add_form::set_num_cards_to_add_form(QWidget* parent, int deck_number, int pool)
    : form_base(parent), deck_(deck_number), pool_(pool) {
    setObjectName("set_num_cards_to_add_form");
    setWindowTitle("Add Cards to the New Deck");
    auto* layout = new QVBoxLayout(this);
    auto* name_row = new QHBoxLayout;
    auto* name_label = new QLabel(" Deck Name:", this);
    name_label->setObjectName("label_2");
    name_ = new QLineEdit(mixed_to_qstring(pool_name(pool)), this);
    name_->setObjectName("textb_2");
    // The 25-character cap matches the substr(0, 25) applied when OK stores the name.
    name_->setMaxLength(25);
    name_row->addWidget(name_label);
    name_row->addWidget(name_);
    standard_ = new QRadioButton("Standard: Add this number of each card to the deck:", this);
    standard_->setObjectName("standard");
    standard_->setChecked(true);
    quantity_ = new QSpinBox(this);
    quantity_->setObjectName("updown_1");
    // Standard fill adds 1..999 cards of every card type.
    quantity_->setRange(1, 999);
    custom_ = new QRadioButton("Custom:  Add different numbers of each card", this);
    custom_->setObjectName("optb_1");
    hidden_ = new QRadioButton("Cards in this deck start face-down (hidden) for all players.", this);
    hidden_->setObjectName("all_hidden");
    player_ = new QRadioButton("Cards in this deck start face-up (known) for the current player only.", this);
    player_->setObjectName("known_to_player");
    all_ = new QRadioButton("Cards in this deck start face-up (known) to all players.", this);
    all_->setObjectName("known_to_all");
    auto* modes = new QWidget(this); // the two groups of radio buttons are apart
    auto* modes_layout = new QVBoxLayout(modes);
    modes_layout->addWidget(standard_);
    modes_layout->addWidget(quantity_);
    modes_layout->addWidget(custom_);
    auto* starts = new QWidget(this);
    auto* starts_layout = new QVBoxLayout(starts);
    for (QRadioButton* b : {hidden_, player_, all_}) {
        b->setParent(starts);
        starts_layout->addWidget(b);
    }
    hidden_->setChecked(true);
    // n is the number of symbols in the deck's loaded set, or 0 for a deck number out of range.
    // Symbol 0 is the back, so 14 symbols show as "13 card types + card back". The value never
    // goes below 0.
    const auto n = static_cast<int>(deck_number >= 0 && deck_number < max_decks
                                        ? card_symbol_tables[deck_number].size()
                                        : 0);
    count_ = new QLabel(QString("(%1 card types + card back)").arg(std::max(n - 1, 0)), this);
    count_->setObjectName("label_1");
    ok_ = make_button(this, "mainok", "OK");
    cancel_ = make_button(this, "cancel", "Cancel");
    custom_part_ = new QWidget(this);
    auto* custom_layout = new QGridLayout(custom_part_);
    auto* l3 = new QLabel("Add Cards to Deck:", custom_part_);
    l3->setObjectName("label_3");
    card_name_ = new QLabel(custom_part_);
    card_name_->setObjectName("card_name");
    auto* l4 = new QLabel("Number of this card to Add to Deck:", custom_part_);
    l4->setObjectName("label_4");
    custom_quantity_ = new QSpinBox(custom_part_);
    custom_quantity_->setObjectName("qty_to_add");
    // Custom allows 0, so a card type can be passed over with no cards added.
    custom_quantity_->setRange(0, 999);
    custom_quantity_->setValue(1);
    add_ = make_button(custom_part_, "add_this_card", "Add Card ");
    add_->setEnabled(false);
    picture_ = new QLabel(custom_part_);
    picture_->setObjectName("frame_4");
    picture_->setFixedSize(60, 84);
    custom_layout->addWidget(picture_, 0, 2, 3, 1);
    custom_layout->addWidget(l3, 0, 0);
    custom_layout->addWidget(card_name_, 0, 1);
    custom_layout->addWidget(l4, 1, 0);
    custom_layout->addWidget(custom_quantity_, 1, 1);
    custom_layout->addWidget(add_, 2, 1);
    // The custom part stays hidden until start_custom shows it.
    custom_part_->hide();
    layout->addLayout(name_row);
    layout->addWidget(modes);
    layout->addWidget(starts);
    layout->addWidget(count_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    layout->addWidget(custom_part_);
    // adding_ is true when any existing class already belongs to this deck number. The custom pass
    // then walks those classes instead of creating new ones.
    for (std::size_t i = 0; i < game->class_array.size(); ++i)
        if (card_class_deck(static_cast<int>(i)) == deck_) adding_ = true;

    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   apply_form_colour(this);
                                   return false;
                               }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  // Checked when OK is clicked, not when the form opens, so the
                                  // form can be opened for an unloaded set but nothing can be
                                  // added.
                                  if (deck_ < 0 || deck_ >= max_decks || card_symbol_tables[deck_].empty()) {
                                      show_error_box("Deck Not Loaded", "The card symbol set of this deck is not "
                                                                        "loaded: no cards can be added to it.");
                                      reject();
                                      return true;
                                  }
                                  // Cleared before the pool check, so a missing pool rejects the
                                  // form with cancelled_ false.
                                  cancelled_ = false;
                                  pool_struct* p = pool_record(pool_);
                                  if (!p) {
                                      reject();
                                      return true;
                                  }
                                  // The name and owner are written to the pool record at once,
                                  // before any card is added.
                                  set_name(p->name, from_qstring(name_->text()).substr(0, 25));
                                  const card_start start = hidden_->isChecked()   ? card_start::hidden_to_all
                                                           : player_->isChecked() ? card_start::known_to_player
                                                                                  : card_start::known_to_all;
                                  p->owner = deck_owner_for(start);
                                  // The start is kept as its enum value (0, 1 or 3) for the Add
                                  // Card handler, which casts it back.
                                  mode_byte_ = static_cast<int>(start);
                                  // Standard fills the deck and closes the form. Custom keeps the
                                  // form open for the per-card pass.
                                  if (standard_->isChecked()) {
                                      fill_deck(deck_, pool_, quantity_->value(), start);
                                      accept();
                                  } else {
                                      start_custom();
                                  }
                                  return true;
                              }}});
    set_event_handlers(cancel_, {{ClickEvent, [this](QObject*, event_data&) {
                                      cancelled_ = true;
                                      reject();
                                      return true;
                                  }}});
    set_event_handlers(add_, {{ClickEvent, [this](QObject*, event_data&) {
                                   const card_start start = static_cast<card_start>(mode_byte_);
                                   // Adds custom_quantity_ cards of the offered class one at a
                                   // time. A value of 0 adds none.
                                   for (int q = 0; q < custom_quantity_->value(); ++q)
                                       add_card_to_pool(offered_class_, pool_, start);
                                   // Each Add moves on to the next class; the last one accepts the
                                   // form.
                                   offer_next();
                                   return true;
                               }}});
}

void set_num_cards_to_add_form::start_custom() {
    custom_part_->show();
    // With OK, Cancel and every option disabled, the custom pass can only end by offering every
    // class or by closing the window.
    for (QWidget* w : std::initializer_list<QWidget*>{quantity_, standard_, custom_, hidden_, player_, all_,
                                                      cancel_, ok_})
        w->setEnabled(false);
    add_->setEnabled(true);
    // For a deck that already has classes, the search in offer_next starts after the back's class
    // index, so the back itself is not offered.
    if (adding_) {
        offered_class_ = card_back_class_table[deck_];
        offer_next();
        return;
    }
    // For a new deck, symbol 0 becomes the card back class. If it can't be made, the table keeps
    // its earlier entry. Card types then start from symbol 1.
    const int back = create_card_class(deck_, 0);
    if (back >= 0) card_back_class_table[deck_] = back;
    next_symbol_ = 1;
    offered_class_ = -1;
    offer_next();
}

void set_num_cards_to_add_form::offer_next() {
    int next = -1;
    if (adding_) {
        // The next card class of this deck after the one offered, in class order.
        for (std::size_t i = static_cast<std::size_t>(std::max(offered_class_ + 1, 0)); i < game->class_array.size(); ++i)
            if (card_class_deck(static_cast<int>(i)) == deck_) {
                next = static_cast<int>(i);
                break;
            }
    } else if (static_cast<std::size_t>(next_symbol_) < card_symbol_tables[deck_].size()) {
        next = create_card_class(deck_, next_symbol_++);
    }
    if (next < 0) {
        accept(); // every card type offered (a set with only a back has none)
        return;
    }
    offered_class_ = next;
    // offered_class_ is what the Add Card handler fills. The label and picture show that class's
    // name and symbol.
    card_name_->setText(mixed_to_qstring(name_of(game->class_array[static_cast<std::size_t>(next)].name)));
    picture_->setPixmap(QPixmap::fromImage(draw_class_symbol_in_box(next, picture_->width(), picture_->height())));
}

bool run_set_num_cards_to_add_form(int deck_number, int pool) {
    set_num_cards_to_add_form f(dialog_parent(), deck_number, pool);
    f.create_form();
    f.exec();
    // A cancelled form writes no record. Cards already added in custom mode stay in the pool.
    if (f.cancelled()) return false;
    // Maps the checked start back to the mode byte: 3 known to all, 1 known to the player, 0
    // hidden. These are the same values as card_start.
    const int mode = f.known_to_all()->isChecked() ? 3 : f.known_to_player()->isChecked() ? 1 : 0;
    // The count is recounted first so the record carries the number of cards the pool now holds.
    append_deck_added_record(pool, recount_pool_cards(pool), mode);
    game_modified = 1;
    return true;
}

// ---------------------------------------------------------------------------------------------
// New decks and hands.

int new_card_deck() {
    // Checked before any file is chosen or copied.
    const int decks = static_cast<int>(pools_of_type(pool_type_deck).size());
    if (decks >= max_decks) {
        show_error_box("Creation Error", "The maximum number (20) decks have already been created.");
        return -1;
    }
    // The card files are kept beside the saved game: a game that has no file yet has no place.
    if (current_game_path.empty()) {
        show_error_box("Game Not Saved", "Please save the game first: a deck's card files are kept beside the "
                                         "saved game.");
        return -1;
    }
    // The new deck gets number n, one past the decks that exist. It is used both in the file names
    // and to load the set.
    const int n = decks + 1;
    file_chooser_request request;
    request.title = "Select Symbol Set For Deck";
    request.filters = {{"ZEL Symbol Sets (*.SET)", "*.SET"}, {"All Files (*.*)", "*.*"}};
    request.start_folder = folder_of(current_game_path);
    const std::optional<std::string> chosen = choose_file(request);
    if (!chosen) return -1;
    // The first deck takes its base from the game file name and stores it in game_settings. Later
    // decks use that stored base. For a game saved as "war", deck 2 is copied to "war-C2.SET".
    const std::string base = n == 1 || game_settings.card_set_base_path.empty()
                                 ? without_extension(current_game_path)
                                 : game_settings.card_set_base_path;
    const std::string destination = base + "-C" + std::to_string(n);
    {
        progress_window progress;
        progress.open("File Creation Status", "Copying card symbol files.  Please wait...");
        const std::string from = without_extension(*chosen);
        bool copied = copy_file_reported(*chosen, destination + ".SET");
        // The .SDX file is copied only when one is found next to the chosen set, with any letter
        // case, and only while every earlier copy has worked.
        if (const auto sdx = find_file_case_blind(from + ".SDX"); copied && sdx)
            copied = copy_file_reported(*sdx, destination + ".SDX");
        progress.set_position(10);
        // Up to three strips named "<set>-U1.BMP" to "-U3.BMP" are copied as "<destination>1.BMP"
        // to "3.BMP". Missing strips are skipped, and the progress bar moves 30, 50, 70.
        for (int z = 1; copied && z <= 3; ++z) {
            const auto strip = find_file_case_blind(from + "-U" + std::to_string(z) + ".BMP");
            if (strip) copied = copy_file_reported(*strip, destination + std::to_string(z) + ".BMP");
            progress.set_position(10 + 20 * z);
        }
        // Leaving the block closes the progress window. Any failed copy stops here, before a pool
        // slot is taken.
        if (!copied) return -1;
    }
    const int pool = allocate_pool_slot();
    if (pool < 0) return -1;
    pool_struct& p = game->pool_array[static_cast<std::size_t>(pool)];
    // The deck is named after the chosen set file, cut to 25 characters. It starts empty and owned
    // by nobody until the add form gives it an owner.
    set_name(p.name, base_name_of(*chosen).substr(0, 25));
    p.type = pool_type_deck;
    p.location = location_end;
    p.piece_count = 0;
    p.owner = owner_nobody;
    game_modified = 1;
    if (n == 1) game_settings.card_set_base_path = base;
    // The set is loaded under number n; the add form below takes the 0-based deck number n - 1.
    if (!load_card_symbol_set(n)) {
        show_error_box("Loading Error", "The card files were not loaded properly.  \n\rOperation aborted.");
        return -1;
    }
    run_set_num_cards_to_add_form(n - 1, pool);
    return pool;
}

set_hand_owning_player_form::set_hand_owning_player_form(QWidget* parent, int pool)
    : form_base(parent), pool_(pool) {
    setObjectName("set_hand_owning_player_form");
    setWindowTitle("Select Name and Player for New Hand");
    auto* layout = new QGridLayout(this);
    name_ = new QLineEdit(mixed_to_qstring(pool_name(pool)), this);
    name_->setObjectName("textb_1");
    name_->setMaxLength(25);
    name_->selectAll();
    owner_ = new QComboBox(this);
    owner_->setObjectName("combo_1");
    owner_->addItem("Open to All");
    owner_->addItem("Hidden to All");
    for (int i = 0; i < players_in_game(); ++i)
        owner_->addItem(mixed_to_qstring(player_display_name(i)));
    const pool_struct* p = pool_record(pool);
    const int owner = p ? p->owner : owner_all_players;
    // Row 0 means all players and row 1 means nobody. Player i sits on row i + 2, and an owner
    // past the listed players falls back to the last row.
    owner_->setCurrentIndex(owner == owner_all_players ? 0 : owner == owner_nobody ? 1 : std::min(owner + 2, owner_->count() - 1));
    ok_ = make_button(this, "ok_button", "OK");
    cancel_ = make_button(this, "cancel", "Cancel");
    layout->addWidget(new QLabel("Hand Name:", this), 0, 0);
    layout->addWidget(name_, 0, 1);
    layout->addWidget(new QLabel("Player:", this), 1, 0);
    layout->addWidget(owner_, 1, 1);
    layout->addWidget(ok_, 2, 0);
    layout->addWidget(cancel_, 2, 1);
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   apply_form_colour(this);
                                   name_->setFocus();
                                   return false;
                               }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  pool_struct* q = pool_record(pool_);
                                  if (!q) {
                                      reject();
                                      return true;
                                  }
                                  set_name(q->name, from_qstring(name_->text()).substr(0, 25));
                                  const int line = owner_->currentIndex();
                                  // The reverse of the row mapping: row 2 gives player 0 and row 3
                                  // gives player 1.
                                  q->owner = static_cast<std::uint8_t>(line <= 0   ? owner_all_players
                                                                       : line == 1 ? owner_nobody
                                                                                   : line - 2);
                                  result_ = pool_;
                                  // The hand is recorded only when OK is clicked; a cancelled form
                                  // writes no record.
                                  append_hand_added_record(pool_, q->owner);
                                  game_modified = 1;
                                  accept();
                                  return true;
                              }}});
    set_event_handlers(cancel_, {{ClickEvent, [this](QObject*, event_data&) {
                                      result_ = -1;
                                      reject();
                                      return true;
                                  }}});
}

int new_card_hand() {
    const int pool = allocate_pool_slot();
    if (pool < 0) return -1;
    pool_struct& p = game->pool_array[static_cast<std::size_t>(pool)];
    set_name(p.name, "New");
    // A new hand belongs to the current player when that value is a valid player, and to all
    // players otherwise.
    p.owner = static_cast<std::uint8_t>(current_player >= 0 && current_player < owner_all_players ? current_player
                                                                                                 : owner_all_players);
    p.piece_count = 0;
    p.location = location_end;
    p.type = pool_type_hand;
    set_hand_owning_player_form f(dialog_parent(), pool);
    f.create_form();
    f.exec();
    // On cancel the slot goes back to the free state that pool_record and pools_of_type skip.
    if (f.result_pool() < 0) {
        // The slot is free again, and a free slot is neither hand nor deck.
        pool_struct& again = game->pool_array[static_cast<std::size_t>(pool)];
        again.piece_count = class_free;
        again.type = 0;
        return -1;
    }
    return pool;
}

// ---------------------------------------------------------------------------------------------
// The deck and hand lists.

card_pool_list_form::card_pool_list_form(QWidget* parent, const list_kind& kind) : form_base(parent), kind_(kind) {
    setObjectName(kind.form_name);
    setWindowTitle(kind.caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(kind.label, this);
    label->setObjectName("label_1");
    list_ = new QListWidget(this);
    list_->setObjectName(kind.list_name);
    done_ = make_button(this, "cb_1", "Done");
    add_ = make_button(this, "cb_2", kind.add_text);
    open_all_ = make_button(this, "cb_3", "Open All");
    layout->addWidget(label);
    layout->addWidget(list_);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {done_, add_, open_all_})
        row->addWidget(b);
    layout->addLayout(row);
    // fill runs before the handlers are set. It decides whether Add and Open All start enabled.
    fill();
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   apply_form_colour(this);
                                   return false;
                               }}});
    set_event_handlers(done_, {{ClickEvent, [this](QObject*, event_data&) {
                                    accept();
                                    return true;
                                }}});
    set_event_handlers(add_, {{ClickEvent, [this](QObject*, event_data&) {
                                   // kind_.add is new_card_deck or new_card_hand. A result of -1
                                   // means nothing was made and the list is left as it was.
                                   if (kind_.add() >= 0) fill();
                                   raise();
                                   return true;
                               }}});
    set_event_handlers(open_all_, {{ClickEvent, [this](QObject*, event_data&) {
                                        // The count is taken before accept closes this form. Then
                                        // windows for numbers 0..n-1 are opened, because row i of
                                        // the list is number i among the pools of that type.
                                        const std::size_t n = pools_.size();
                                        accept();
                                        for (std::size_t i = 0; i < n; ++i)
                                            kind_.open(static_cast<int>(i));
                                        return true;
                                    }}});
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        const int picked_row = list_->currentRow();
        accept();
        // The row is read before accept; the row number is used as the deck or hand number.
        if (picked_row >= 0) kind_.open(picked_row);
    });
}

void card_pool_list_form::fill() {
    list_->clear();
    pools_ = pools_of_type(kind_.type);
    // At most 20 entries, matching the 20 window slots. Add is disabled once 20 exist.
    if (pools_.size() > 20) pools_.resize(20);
    for (int pool : pools_)
        list_->addItem(mixed_to_qstring(pool_line(pool)));
    add_->setEnabled(pools_.size() < 20);
    open_all_->setEnabled(!pools_.empty());
}

card_deck_form::card_deck_form(QWidget* parent)
    : card_pool_list_form(parent, {pool_type_deck, "card_deck_form", "Card Decks",
                                   "Double Click on the deck list to open the window for an existing deck:",
                                   "decklist", "Add New Deck", new_card_deck, open_deck_window}) {}

hands_form::hands_form(QWidget* parent)
    : card_pool_list_form(parent, {pool_type_hand, "hands_form", "Card Hands",
                                   "Double Click on the card hand list to open the window for an existing card hand:",
                                   "handlist", "Add New Hand", new_card_hand, open_hand_window}) {}

void run_card_deck_form() {
    card_deck_form f(dialog_parent());
    f.create_form();
    f.exec();
}

void run_hands_form() {
    hands_form f(dialog_parent());
    f.create_form();
    f.exec();
}

namespace {
// The window for a number is made once and then reused. With WA_DeleteOnClose off, closing only
// hides it and the slot keeps its pointer; close_card_windows is what deletes it.
template <class Form> void open_card_window(QPointer<QWidget>* windows, int n) {
    if (n < 0 || n >= 20) return;
    if (!windows[n]) {
        auto* f = new Form(main_window ? static_cast<QWidget*>(main_window) : nullptr, n);
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->create_form();
        windows[n] = f;
    }
    QWidget* w = windows[n];
    // Every show reloads the window's contents from the records and restores it if minimised.
    if (auto* f = qobject_cast<Form*>(w)) f->refresh();
    w->showNormal();
    w->raise();
    w->activateWindow();
}
} // namespace

void open_deck_window(int deck_number) {
    // Nothing opens for a number that has no pool.
    if (deck_pool(deck_number) < 0) return;
    open_card_window<deck_form>(deck_windows, deck_number);
}

void open_hand_window(int hand_number) {
    if (hand_pool(hand_number) < 0) return;
    open_card_window<card_hand_form>(hand_windows, hand_number);
}

// ---------------------------------------------------------------------------------------------
// A deck's window.

card_pool_window::card_pool_window(QWidget* parent, const char* object_name) : form_base(parent) {
    setObjectName(object_name);
    setModal(false);
    // The windows stay open without blocking the main window.
    hold_while_long_operation();
    faceup_ = new QCheckBox("Place cards on board FACE-UP", this);
    faceup_->setObjectName("faceup");
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   apply_form_colour(this);
                                   refresh();
                                   return false;
                               }},
                              {UserEvent, [this](QObject*, event_data&) {
                                   refresh();
                                   show();
                                   return false;
                               }}});
    // A click writes the setting straight into the pool's location word.
    connect(faceup_, &QCheckBox::clicked, this, [this](bool on) { set_location_word_odd(pool(), on); });
}

void card_pool_window::add_buttons(QVBoxLayout* layout, std::initializer_list<button_row> rows, int per_row) {
    auto* grid = new QGridLayout;
    int i = 0;
    for (const button_row& b : rows) {
        QPushButton* made = make_button(this, b.name, b.text, b.tip);
        buttons_.push_back(made);
        // Buttons fill the grid row by row, per_row to a row. With 4 per row, the fifth button
        // starts row 1. The face-up box goes under the grid.
        grid->addWidget(made, i / per_row, i % per_row);
        ++i;
    }
    layout->addLayout(grid);
    layout->addWidget(faceup_);
}

void card_pool_window::wire_shared_buttons(const char* rename_button, int slot) {
    set_event_handlers(button(rename_button), {{ClickEvent, [this](QObject*, event_data&) {
                                                   rename_card_pool(pool());
                                                   refresh();
                                                   return true;
                                               }}});
    // The main window gathers the cards (user event 10 for a deck, 11 for a hand), then shows
    // this window again.
    set_event_handlers(button("pick_up_all"), {{ClickEvent, [this, slot](QObject*, event_data&) {
                                                    pending_card_pool = pool();
                                                    pending_card_windows[slot] = this;
                                                    post_to_main_window(10 + slot);
                                                    return true;
                                                }}});
}

// Finds the button by its object name; returns null for a name that was never added.
QPushButton* card_pool_window::button(const std::string& name) const {
    for (QPushButton* b : buttons_)
        if (b->objectName().toStdString() == name) return b;
    return nullptr;
}

deck_form::deck_form(QWidget* parent, int deck_number) : card_pool_window(parent, "deck_form"), deck_(deck_number) {
    auto* layout = new QVBoxLayout(this);
    count_ = new QLabel(this);
    count_->setObjectName("label_1");
    back_ = new QLabel(this);
    back_->setObjectName("frame_1");
    back_->setFixedSize(60, 84);
    layout->addWidget(back_);
    layout->addWidget(count_);
    add_buttons(layout,
                {
                    {"deal", "Deal", "Deal cards to one or more hands."},
                    {"shuffle", "Shuffle", "Shuffle cards randomly."},
                    {"sort_cards", "Sort", "Place specific cards on the top or bottom of the deck."},
                    {"play_top_card", "Play Top Card", "Place the top card onto the table/board."},
                    {"delete_cards", "Delete Cards", "Permanently remove the cards in this deck from the game."},
                    {"pick_up_all", "Pick Up All", "Pick up all cards on the table/board."},
                    {"rename_this_deck", "Rename", "Rename this deck."},
                    {"add_new_cards", "Add Cards", "Add cards to this deck."},
                },
                4);
    set_event_handlers(button("sort_cards"), {{ClickEvent, [this](QObject*, event_data&) {
                                                   run_set_card_order_in_deck_form(deck_, pool());
                                                   refresh();
                                                   return true;
                                               }}});
    set_event_handlers(button("shuffle"), {{ClickEvent, [this](QObject*, event_data&) {
                                                shuffle_deck(pool());
                                                refresh();
                                                return true;
                                            }}});
    set_event_handlers(button("play_top_card"), {{ClickEvent, [this](QObject*, event_data&) {
                                                      // cards.front() is the top of the deck.
                                                      const std::vector<int> cards = pool_cards(pool());
                                                      if (cards.empty()) {
                                                          show_error_box("Top Card Not Found!",
                                                                         "An unidentified error has prevented the top card "
                                                                         "from being accessed.  Operation aborted.");
                                                          return true;
                                                      }
                                                      refresh();
                                                      // The card's hidden state is set from the face-up
                                                      // box before the play, so it lands face up (0) or
                                                      // face down (2).
                                                      game->piece_array[static_cast<std::size_t>(cards.front())].hidden =
                                                          faceup()->isChecked() ? 0 : 2;
                                                      pending_card = cards.front();
                                                      pending_card_windows[0] = this;
                                                      // Mode 10 with window slot 0 is the deck play that
                                                      // the map click hook finishes. The window hides
                                                      // until the hook shows it again.
                                                      operation_mode = 10;
                                                      hide();
                                                      post_to_main_window(1);
                                                      return true;
                                                  }}});
    set_event_handlers(button("delete_cards"), {{ClickEvent, [this](QObject*, event_data&) {
                                                     if (message_box("Confirm Deletion",
                                                                     "Decks themselves can not be deleted, however all cards in "
                                                                     "this deck will be permanently  \n\rremoved from the game "
                                                                     "if you continue with this delete operation (you can not "
                                                                     "use UNDO  \n\rto bring them back).  \n\r\n\rAre you sure "
                                                                     "you want to delete the cards in this deck?",
                                                                     box_buttons::yes_no, box_icon::exclamation) ==
                                                         box_answer::yes)
                                                         delete_pool_cards(pool());
                                                     refresh();
                                                     return true;
                                                 }}});
    wire_shared_buttons("rename_this_deck", 0);
    set_event_handlers(button("deal"), {{ClickEvent, [this](QObject*, event_data&) {
                                             // Dealing writes its own record; refreshing
                                             // afterwards shows the new count.
                                             run_deal_cards_form(deck_, pool());
                                             refresh();
                                             return true;
                                         }}});
    set_event_handlers(button("add_new_cards"), {{ClickEvent, [this](QObject*, event_data&) {
                                                      run_set_num_cards_to_add_form(deck_, pool());
                                                      refresh();
                                                      return true;
                                                  }}});
}

int deck_form::pool() const {
    // The pool is looked up again by deck number each time, so it stays right when pools move down
    // after a hand is deleted.
    return deck_pool(deck_);
}

void deck_form::refresh() {
    const int p = pool();
    // The window closes itself once its deck no longer exists.
    if (p < 0) {
        close();
        return;
    }
    const pool_struct& rec = game->pool_array[static_cast<std::size_t>(p)];
    setWindowTitle(mixed_to_qstring("Deck " + std::to_string(deck_ + 1) + ": " + name_of(rec.name) + "  (" +
                                    owner_text(rec.owner) + ")"));
    // Recounting also stores the count in the pool record.
    const int n = recount_pool_cards(p);
    count_->setText(QString("This deck currently contains %1 cards.").arg(n));
    faceup()->setChecked(location_word_odd(p));
    // The back is drawn from the deck's card back class.
    back_->setPixmap(QPixmap::fromImage(draw_class_symbol_in_box(card_back_class_table[deck_], back_->width(), back_->height())));
}

// ---------------------------------------------------------------------------------------------
// A hand's window.

card_hand_form::card_hand_form(QWidget* parent, int hand_number)
    : card_pool_window(parent, "card_hand_form"), hand_(hand_number) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Double-Click to place a card on the board; or select a card for action:", this);
    label->setObjectName("label_1");
    list_ = new QListWidget(this);
    list_->setObjectName("cardlist");
    layout->addWidget(label);
    layout->addWidget(list_);
    add_buttons(layout,
                {
                    {"return_card_to_deck", "Return", "Return a card to a deck."},
                    {"take_card_from_deck", "Take", "Take cards from a deck."},
                    {"sort_cards_in_hand", "Sort", "Sort cards in the hand."},
                    {"give_card_to_other_hand", "Give", "Give a card to another hand."},
                    {"play_card_to_board", "Play", "Play a card to the board/table."},
                    {"take_card_from_other_hand", "Take From Hand", "Take cards from another hand."},
                    {"rename_hand", "Rename", "Rename this hand."},
                    {"delete_hand", "Delete", "Permanently remove the cards in this hand from the game."},
                    {"pick_up_all", "Pick Up All", "Pick up all cards on the table/board."},
                },
                5);
    set_event_handlers(button("sort_cards_in_hand"), {{ClickEvent, [this](QObject*, event_data&) {
                                                           run_set_card_order_in_hand_form(hand_, pool());
                                                           refresh();
                                                           return true;
                                                       }}});
    auto play = [this] {
        const int card = selected_card();
        if (card < 0) return;
        // 0 is face up and 2 face down, the same as the deck's Play Top Card.
        game->piece_array[static_cast<std::size_t>(card)].hidden = faceup()->isChecked() ? 0 : 2;
        pending_card = card;
        pending_card_windows[1] = this;
        // Mode 11 with window slot 1 is a hand play, which the map click hook finishes on the next
        // hex clicked.
        operation_mode = 11;
        hide();
        post_to_main_window(1);
    };
    connect(list_, &QListWidget::itemDoubleClicked, this, play);
    set_event_handlers(button("play_card_to_board"), {{ClickEvent, [play](QObject*, event_data&) {
                                                           play();
                                                           return true;
                                                       }}});
    set_event_handlers(button("return_card_to_deck"), {{ClickEvent, [this](QObject*, event_data&) {
                                                            const int card = selected_card();
                                                            if (card < 0) return true;
                                                            int loaded = 0;
                                                            // Counts how many deck sets are loaded, stopping at
                                                            // the first empty table.
                                                            while (loaded < max_decks && !card_symbol_tables[loaded].empty())
                                                                ++loaded;
                                                            int position = 0;
                                                            // With fewer than two loaded sets the card goes to
                                                            // deck 0 without asking, and position stays 0.
                                                            // Otherwise the picker chooses the deck and gives
                                                            // its row position.
                                                            const int deck = loaded < 2 ? deck_pool(0)
                                                                                        : run_generic_list_form(3, &position);
                                                            if (deck < 0) {
                                                                if (loaded < 2)
                                                                    show_error_box("No Deck", "There is no deck to return the card to.");
                                                                return true;
                                                            }
                                                            // Whether the card was fully known is read before
                                                            // the move, because the move changes its hidden
                                                            // state.
                                                            const int known = get_piece_visibility(card) == visibility_full ? 1 : 0;
                                                            const int hand = pool();
                                                            // The move comes first and the record second. Both
                                                            // pools' windows are refreshed afterwards.
                                                            move_card_to_pool(card, deck);
                                                            append_card_returned_to_deck_record(hand, deck, position, known, card);
                                                            after_move(deck);
                                                            return true;
                                                        }}});
    set_event_handlers(button("take_card_from_deck"), {{ClickEvent, [this](QObject*, event_data&) {
                                                            int position = 0;
                                                            // Mode 4 lists decks and then the chosen deck's
                                                            // cards, so the result is a piece index.
                                                            const int card = run_generic_list_form(4, &position);
                                                            if (card < 0) return true;
                                                            // The source deck is read from the card's location
                                                            // before the move changes it.
                                                            const int deck = game->piece_array[static_cast<std::size_t>(card)].location;
                                                            const int known = get_piece_visibility(card) == visibility_full ? 1 : 0;
                                                            move_card_to_pool(card, pool());
                                                            append_card_taken_from_deck_record(pool(), deck, position, known, card);
                                                            after_move(deck);
                                                            return true;
                                                        }}});
    set_event_handlers(button("give_card_to_other_hand"), {{ClickEvent, [this](QObject*, event_data&) {
                                                                const int card = selected_card();
                                                                if (card < 0) return true;
                                                                int position = 0;
                                                                const int other = run_generic_list_form(1, &position);
                                                                // Picking this same hand does nothing.
                                                                if (other < 0 || other == pool()) return true;
                                                                const int known = get_piece_visibility(card) == visibility_full ? 1 : 0;
                                                                move_card_to_pool(card, other);
                                                                append_card_given_record(pool(), other, position, known, card);
                                                                after_move(other);
                                                                return true;
                                                            }}});
    set_event_handlers(button("take_card_from_other_hand"), {{ClickEvent, [this](QObject*, event_data&) {
                                                                  int position = 0;
                                                                  // Mode 2 lists hands and then the cards of the hand
                                                                  // picked.
                                                                  const int card = run_generic_list_form(2, &position);
                                                                  if (card < 0) return true;
                                                                  const int other =
                                                                      game->piece_array[static_cast<std::size_t>(card)].location;
                                                                  // A card from this same hand is ignored.
                                                                  if (other == pool()) return true;
                                                                  const int known = get_piece_visibility(card) == visibility_full ? 1 : 0;
                                                                  move_card_to_pool(card, pool());
                                                                  append_card_taken_from_hand_record(pool(), other, position, known, card);
                                                                  after_move(other);
                                                                  return true;
                                                              }}});
    wire_shared_buttons("rename_hand", 1);
    set_event_handlers(button("delete_hand"), {{ClickEvent, [this](QObject*, event_data&) {
                                                    if (message_box("Confirm Deletion",
                                                                    "When a hand is deleted it has serveral effects.  First, all "
                                                                    "the cards in this hand will be permanently  \n\rremoved from "
                                                                    "the game.  Secondly, the turn replay file will be cleared, "
                                                                    "and all stored actions will be \n\rlost (which also means you "
                                                                    "will not be able to UNDO any operation prior to this "
                                                                    "deletion).  \n\r\n\rAre you sure you want to delete this hand?",
                                                                    box_buttons::yes_no, box_icon::exclamation) != box_answer::yes ||
                                                        message_box("Confirm Deletion Again",
                                                                    "Are you DARN sure you want to delete this hand?",
                                                                    box_buttons::yes_no, box_icon::exclamation) != box_answer::yes)
                                                        return true;
                                                    const int p = pool();
                                                    if (p < 0) return true;
                                                    // The cards are freed first. Then the pool record is
                                                    // erased, so every later pool moves down one index.
                                                    delete_pool_cards(p);
                                                    auto& pools = game->pool_array;
                                                    pools.erase(pools.begin() + p);
                                                    // Cards in later pools get their location lowered by
                                                    // one to follow their pool. Other locations are left
                                                    // alone. A card in pool 5 becomes pool 4 when pool 3
                                                    // is deleted.
                                                    for (piece_struct& piece : game->piece_array)
                                                        if (piece.in_pool() && piece.location > p && piece.location < location_end)
                                                            --piece.location;
                                                    // The replay names pools by index, so it can't
                                                    // survive the renumbering and is cleared.
                                                    clear_history();
                                                    game_modified = 1;
                                                    hide();
                                                    // Every card window is closed because deck and hand
                                                    // numbers may now point to different pools.
                                                    post_to_main_window(5); // every card window goes: their numbers changed
                                                    return true;
                                                }}});
}

int card_hand_form::pool() const {
    return hand_pool(hand_);
}

int card_hand_form::selected_card() {
    const std::vector<int> cards = pool_cards(pool());
    // With exactly one card it is taken without a selection. Otherwise the list row must be
    // chosen.
    int row = cards.size() == 1 ? 0 : list_->currentRow();
    if (row < 0) {
        show_error_box("No Card Selected", "You must first pick a card to transfer.");
        return -1;
    }
    // The list can hold a different number of entries than the pool if it wasn't refreshed after a
    // change elsewhere.
    if (static_cast<std::size_t>(row) >= cards.size()) {
        show_error_box("Top Card Not Found!",
                       "An unidentified error has prevented the top card from being accessed.  Operation aborted.");
        return -1;
    }
    return cards[static_cast<std::size_t>(row)];
}

void card_hand_form::after_move(int other_pool) {
    refresh_window_of(other_pool);
    refresh();
}

void card_hand_form::refresh() {
    const int p = pool();
    if (p < 0) {
        close();
        return;
    }
    const pool_struct& rec = game->pool_array[static_cast<std::size_t>(p)];
    // The selected row is kept through the rebuild when it still exists.
    const int row = list_->currentRow();
    list_->clear();
    for (int card : pool_cards(p)) {
        piece_struct& c = game->piece_array[static_cast<std::size_t>(card)];
        // Refreshing rewrites each card's hidden state: 0 when the hand is open to all, 1
        // otherwise.
        c.hidden = rec.owner == owner_all_players ? 0 : 1;
        // A fully visible card shows its class name. Any other card shows the name the current
        // player may see.
        const std::string name = get_piece_visibility(card) == visibility_full
                                     ? name_of(game->class_array[static_cast<std::size_t>(c.class_index)].name)
                                     : get_card_name_for_player(card);
        list_->addItem(mixed_to_qstring(name));
    }
    if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
    const int n = recount_pool_cards(p);
    setWindowTitle(mixed_to_qstring("Hand: " + name_of(rec.name) + " (" + owner_text(rec.owner) + ") " +
                                    std::to_string(n) + " Cards"));
    faceup()->setChecked(location_word_odd(p));
}

// ---------------------------------------------------------------------------------------------
// Dealing.

deal_cards_form::deal_cards_form(QWidget* parent, int deck_number, int pool)
    : form_base(parent), deck_(deck_number), pool_(pool) {
    setObjectName("deal_cards_form");
    setWindowTitle("Deal Cards");
    auto* layout = new QVBoxLayout(this);
    all_ = new QRadioButton("ALL: Deal entire deck evenly (extra cards kept in deck)", this);
    all_->setObjectName("deal_all");
    some_ = new QRadioButton("Deal this number of cards to each hand:", this);
    some_->setObjectName("deal_some");
    number_ = new QSpinBox(this);
    number_->setObjectName("num_to_deal");
    // Up to 255 cards per hand, matching the one byte kept in remembered_deal.
    number_->setRange(0, 255);
    layout->addWidget(all_);
    layout->addWidget(some_);
    layout->addWidget(number_);
    auto* grid = new QGridLayout;
    hands_ = pools_of_type(pool_type_hand);
    // At most 20 hands are offered, two checkboxes per row, all checked at the start.
    if (hands_.size() > 20) hands_.resize(20);
    for (std::size_t i = 0; i < hands_.size(); ++i) {
        auto* c = new QCheckBox(mixed_to_qstring(pool_name(hands_[i])), this);
        c->setObjectName(QString("check_%1").arg(i + 1));
        c->setChecked(true);
        checks_.push_back(c);
        grid->addWidget(c, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    layout->addLayout(grid);
    deal_ = make_button(this, "deal_now", "Deal Now");
    cancel_ = make_button(this, "cancel", "Cancel");
    auto* row = new QHBoxLayout;
    row->addWidget(deal_);
    row->addWidget(cancel_);
    layout->addLayout(row);
    // The last amount dealt from this deck is remembered. 0 stands for a deal of all, so the All
    // option is selected.
    const int remembered =
        deck_number >= 0 && deck_number < remembered_deal_decks ? remembered_deal[deck_number] : 0;
    number_->setValue(remembered);
    (remembered == 0 ? all_ : some_)->setChecked(true);
    // Editing the number switches to "Deal this number".
    connect(number_, &QSpinBox::valueChanged, this, [this] { some_->setChecked(true); });
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   apply_form_colour(this);
                                   return false;
                               }}});
    set_event_handlers(deal_, {{ClickEvent, [this](QObject*, event_data&) {
                                    deal();
                                    return true;
                                }}});
    set_event_handlers(cancel_, {{ClickEvent, [this](QObject*, event_data&) {
                                      reject();
                                      return true;
                                  }}});
}

QCheckBox* deal_cards_form::check(int n) const {
    // n counts from 1, matching the "check_N" object names. Out-of-range values give null.
    return n >= 1 && static_cast<std::size_t>(n) <= checks_.size() ? checks_[static_cast<std::size_t>(n - 1)] : nullptr;
}

void deal_cards_form::deal() {
    std::vector<int> chosen;
    for (std::size_t i = 0; i < checks_.size(); ++i)
        if (checks_[i]->isChecked()) chosen.push_back(hands_[i]);
    if (chosen.empty()) {
        show_error_box("No Hands Chosen", "Please check one or more hands to receive the cards.");
        return;
    }
    const int h = static_cast<int>(chosen.size());
    // The current count is stored in the pool record before planning.
    const int n = recount_pool_cards(pool_);
    const bool all = all_->isChecked();
    // The quantity is passed as 0 when dealing all, since plan_deal ignores it then.
    const deal_plan plan = plan_deal(n, h, all ? 0 : number_->value(), all);
    // too_few is set when quantity times hands is more than the deck holds. Then each hand gets
    // the count divided by the hands: 10 cards, 4 hands, 3 asked gives 2 each.
    if (plan.too_few &&
        message_box("Not Enough Cards in Deck",
                    "The deck does not have enough cards to deal out the selected quantity to each hand.  \n\rIf you "
                    "continue, ZEL will evenly deal out as many cards as are in the deck,  \n\r(any extra cards will be "
                    "kept in the deck), \n\r\n\rDeal out cards now?",
                    box_buttons::ok_cancel, box_icon::question) != box_answer::ok)
        return;
    // Dealing all may leave a remainder in the deck. The user confirms before any card moves.
    if (all && plan.widow != 0 &&
        message_box("Widow Will Remain",
                    "After dealing out all of the cards, a widow of " + std::to_string(plan.widow) +
                        "will remain.  \n\r\n\rDo you want to continue?",
                    box_buttons::ok_cancel, box_icon::question) != box_answer::ok)
        return;
    deal_cards(pool_, chosen, plan.per_hand, all);
    // A deal of all is remembered as 0, and any other deal as its per-hand count in one byte.
    if (deck_ >= 0 && deck_ < remembered_deal_decks) remembered_deal[deck_] = all ? 0 : (plan.per_hand & 0xFF);
    for (int hand : chosen)
        refresh_window_of(hand);
    accept();
}

void run_deal_cards_form(int deck_number, int pool) {
    deal_cards_form f(dialog_parent(), deck_number, pool);
    // has_hands can be asked before create_form because the constructor already gathered the
    // hands.
    if (!f.has_hands()) {
        show_error_box("No Card Hands Defined",
                       "You must first create one or more card hands to receive cards dealt from a deck.");
        return;
    }
    f.create_form();
    f.exec();
}

// ---------------------------------------------------------------------------------------------
// Card order.

set_card_order_in_deck_form::set_card_order_in_deck_form(QWidget* parent, int deck_number, int pool)
    : form_base(parent), pool_(pool) {
    setObjectName("set_card_order_in_deck_form");
    setWindowTitle(mixed_to_qstring("Deck " + std::to_string(deck_number + 1) + ": " + pool_name(pool)));
    recount_pool_cards(pool);
    current_ = pool_cards(pool);
    // placed_ has one place per card, -1 meaning open. current_ keeps -1 holes where cards have
    // been placed, so the two always hold the same cards between them.
    placed_.assign(current_.size(), -1);
    auto* layout = new QGridLayout(this);
    old_ = new QListWidget(this);
    old_->setObjectName("oldlist");
    new_ = new QListWidget(this);
    new_->setObjectName("newlist");
    top_ = new QRadioButton("Put on TOP", this);
    top_->setObjectName("top");
    top_->setChecked(true);
    bottom_ = new QRadioButton("Put on BOTTOM", this);
    bottom_->setObjectName("bottom");
    save_ = make_button(this, "save_button", "Save New Order");
    cancel_ = make_button(this, "cancel", "Cancel");
    layout->addWidget(new QLabel("Current Deck Order", this), 0, 0);
    layout->addWidget(new QLabel("New Deck Order", this), 0, 1);
    layout->addWidget(new QLabel("Double Click to move a card to top/bottom of new order.", this), 1, 0);
    layout->addWidget(new QLabel("Double Click to return card to its original order.", this), 1, 1);
    layout->addWidget(old_, 2, 0);
    layout->addWidget(new_, 2, 1);
    layout->addWidget(top_, 3, 0);
    layout->addWidget(bottom_, 3, 1);
    layout->addWidget(new QLabel("NOTE:  Un-selected Cards will be shuffled randomly into the \"open\" positions in the "
                                 "new deck order.",
                                 this),
                      4, 0, 1, 2);
    layout->addWidget(save_, 5, 0);
    layout->addWidget(cancel_, 5, 1);
    // Both lists are filled before the handlers are connected.
    rebuild();
    connect(old_, &QListWidget::itemDoubleClicked, this, [this] { place(old_->currentRow()); });
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   apply_form_colour(this);
                                   return false;
                               }}});
    set_event_handlers(save_, {{ClickEvent, [this](QObject*, event_data&) {
                                    // Only Save marks the order as kept; finish reads saved_ after
                                    // the dialog closes.
                                    saved_ = true;
                                    accept();
                                    return true;
                                }}});
    set_event_handlers(cancel_, {{ClickEvent, [this](QObject*, event_data&) {
                                      reject();
                                      return true;
                                  }}});
}

// row counts only the cards still in current_, skipping holes. So the loop walks to the row-th
// non-negative entry: with current_ {A,-1,C}, row 1 finds C at index 2.
void set_card_order_in_deck_form::place(int row) {
    // The row-th card still in the current order.
    int seen = -1;
    std::size_t at = current_.size();
    for (std::size_t i = 0; i < current_.size(); ++i)
        if (current_[i] >= 0 && ++seen == row) {
            at = i;
            break;
        }
    if (at == current_.size()) return;
    const int card = current_[at];
    if (bottom_->isChecked()) {
        // The last open place is rotated to the end, and the card fills it. The cards already put
        // at the bottom each move up one: [-1,-1,-1,B] becomes [-1,-1,B,Y].
        const auto open = std::find(placed_.rbegin(), placed_.rend(), -1);
        if (open == placed_.rend()) return;
        const auto i = static_cast<std::size_t>(placed_.rend() - open - 1);
        std::rotate(placed_.begin() + static_cast<std::ptrdiff_t>(i), placed_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    placed_.end());
        placed_.back() = card;
    } else {
        // The first open place is rotated to the front, and the card fills it. The cards already
        // put on top each move down one: [A,-1,-1,-1] becomes [X,A,-1,-1].
        const auto open = std::find(placed_.begin(), placed_.end(), -1);
        if (open == placed_.end()) return;
        std::rotate(placed_.begin(), open, open + 1);
        placed_.front() = card;
    }
    // The card leaves the current order only after a place was found; with no open place the
    // double-click does nothing.
    current_[at] = -1;
    rebuild();
    old_->setCurrentRow(std::min(row, old_->count() - 1));
    new_->setCurrentRow(bottom_->isChecked() ? new_->count() - 1 : 0);
}

void set_card_order_in_deck_form::rebuild() {
    old_->clear();
    for (int c : current_)
        if (c >= 0) old_->addItem(mixed_to_qstring(get_card_name_for_player(c)));
    new_->clear();
    for (int c : placed_)
        new_->addItem(c < 0 ? QString("Open") : mixed_to_qstring(get_card_name_for_player(c)));
}

// Called once after the dialog closes; finished_ stops a second run.
void set_card_order_in_deck_form::finish() {
    if (finished_) return;
    finished_ = true;
    if (!saved_) {
        // The order has been seen: every card, placed or not, is shuffled.
        show_info_box("Mandatory Deck Shuffle", "Because this deck's current card order has been revealed, \n\rthe "
                                                "entire deck will now be automatically shuffled.");
        // Without Save, every card goes back into the left list and every place opens.
        // apply_deck_order then puts them all at random, which is a full shuffle.
        current_ = pool_cards(pool_);
        placed_.assign(current_.size(), -1);
    }
    std::vector<int> left;
    for (int c : current_)
        if (c >= 0) left.push_back(c);
    // The left cards keep their current order; apply_deck_order spreads a deck's left cards at
    // random into the open places.
    apply_deck_order(pool_, placed_, left);
}

void run_set_card_order_in_deck_form(int deck_number, int pool) {
    set_card_order_in_deck_form f(dialog_parent(), deck_number, pool);
    f.create_form();
    f.exec();
    // finish runs whether the dialog was saved, cancelled or closed, so looking at the order
    // always ends in a reorder or a shuffle.
    f.finish();
}

set_card_order_in_hand_form::set_card_order_in_hand_form(QWidget* parent, int hand_number, int pool)
    : form_base(parent) {
    setObjectName("set_card_order_in_hand_form");
    setWindowTitle(mixed_to_qstring("Hand " + std::to_string(hand_number + 1) + ": " + pool_name(pool)));
    recount_pool_cards(pool);
    current_ = pool_cards(pool);
    placed_.assign(current_.size(), -1);
    auto* layout = new QGridLayout(this);
    old_ = new QListWidget(this);
    old_->setObjectName("oldlist");
    new_ = new QListWidget(this);
    new_->setObjectName("newlist");
    save_ = make_button(this, "save_button", "Save New Order");
    cancel_ = make_button(this, "cancel", "Cancel");
    layout->addWidget(new QLabel("Current Card Order", this), 0, 0);
    layout->addWidget(new QLabel("New Card Order", this), 0, 1);
    layout->addWidget(new QLabel("Double Click to move a card to top/bottom of new order.", this), 1, 0);
    layout->addWidget(new QLabel("Double Click to return card to the Current (unsorted) order list.", this), 1, 1);
    layout->addWidget(old_, 2, 0);
    layout->addWidget(new_, 2, 1);
    layout->addWidget(new QLabel("NOTE:  Un-selected Cards will be placed into the \"open\" positions in their current "
                                 "order.",
                                 this),
                      3, 0, 1, 2);
    layout->addWidget(save_, 4, 0);
    layout->addWidget(cancel_, 4, 1);
    rebuild();
    connect(old_, &QListWidget::itemDoubleClicked, this, [this] {
        const int row = old_->currentRow();
        // Rows match current_ indexes because placed cards are erased and a -1 is added at the
        // end, keeping the real cards at the front.
        if (row < 0 || static_cast<std::size_t>(row) >= current_.size() || current_[static_cast<std::size_t>(row)] < 0)
            return;
        // Cards go into the first open place, so double-clicks build the new order from the top
        // down.
        const auto open = std::find(placed_.begin(), placed_.end(), -1);
        if (open == placed_.end()) return;
        *open = current_[static_cast<std::size_t>(row)];
        current_.erase(current_.begin() + row);
        current_.push_back(-1);
        rebuild();
        const int place = static_cast<int>(open - placed_.begin());
        // The list scrolls so the filled place stays in view. Places before 8 scroll to the top;
        // place 10 puts row 4 at the top.
        new_->scrollToItem(new_->item(place < 8 ? 0 : place - 6), QAbstractItemView::PositionAtTop);
    });
    connect(new_, &QListWidget::itemDoubleClicked, this, [this] {
        const int row = new_->currentRow();
        if (row < 0 || static_cast<std::size_t>(row) >= placed_.size() || placed_[static_cast<std::size_t>(row)] < 0)
            return;
        const int card = placed_[static_cast<std::size_t>(row)];
        // Erasing a place closes the gap: later cards each move up one, and an open place goes on
        // the end.
        placed_.erase(placed_.begin() + row);
        placed_.push_back(-1);
        *std::find(current_.begin(), current_.end(), -1) = card;
        rebuild();
    });
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   apply_form_colour(this);
                                   return false;
                               }}});
    set_event_handlers(save_, {{ClickEvent, [this](QObject*, event_data&) {
                                    std::vector<int> left;
                                    for (int c : current_)
                                        if (c >= 0) left.push_back(c);
                                    // Cards not placed fill the open places in their current
                                    // order.
                                    apply_hand_order(placed_, left);
                                    accept();
                                    return true;
                                }}});
    set_event_handlers(cancel_, {{ClickEvent, [this](QObject*, event_data&) {
                                      reject();
                                      return true;
                                  }}});
}

void set_card_order_in_hand_form::rebuild() {
    old_->clear();
    for (int c : current_)
        if (c >= 0) old_->addItem(mixed_to_qstring(get_card_name_for_player(c)));
    new_->clear();
    // Only the first open place is marked as the one the next card fills.
    bool first_open = true;
    for (int c : placed_) {
        if (c >= 0) {
            new_->addItem(mixed_to_qstring(get_card_name_for_player(c)));
        } else {
            new_->addItem(first_open ? "** PLACE CARD HERE **" : "Open");
            first_open = false;
        }
    }
}

void run_set_card_order_in_hand_form(int hand_number, int pool) {
    set_card_order_in_hand_form f(dialog_parent(), hand_number, pool);
    f.create_form();
    f.exec();
}

// ---------------------------------------------------------------------------------------------
// The menu command and the main window's card work.

void close_card_windows() {
    // Each of the 20 slots in both tables is closed, deleted and cleared. Opening a window later
    // then builds a new one.
    for (QPointer<QWidget>* windows : {deck_windows, hand_windows})
        for (int i = 0; i < 20; ++i) {
            if (windows[i]) {
                windows[i]->close();
                delete windows[i].data();
            }
            windows[i] = nullptr;
        }
}

void remove_hands_and_decks() {
    if (message_box("Confirm Deletion",
                    "Every card, deck and hand will be removed from the game, and the turn replay will be "
                    "cleared.\n\rContinue?",
                    box_buttons::ok_cancel, box_icon::exclamation) != box_answer::ok)
        return;
    close_card_windows();
    // game_modified is set only when remove_all_cards reports a change.
    if (remove_all_cards()) game_modified = 1;
    // The whole view is redrawn because cards may have left many hexes.
    redraw_whole_view();
}

int top_card_in_hex(int hex) {
    const auto& a = game->piece_array;
    // The scan goes down from the end of the piece order, so the card with the highest index, the
    // last drawn and on top, is found first.
    const int end = std::min<int>(game->piece_end_index, static_cast<int>(a.size()));
    for (int i = end - 1; i >= 0; --i) {
        const piece_struct& p = a[static_cast<std::size_t>(i)];
        if (p.is_card() && !p.in_pool() && p.location == hex) return i;
    }
    return -1;
}

namespace {

// The card the popup menu was opened on, and its hex.
int popup_card = -1;
std::int32_t popup_hex = -1;
QPointer<QMenu> card_menu;

// The popup's card, when it still lies where the menu was opened.
piece_struct* popup_card_record() {
    auto& a = game->piece_array;
    // The card's location is checked again on each use, because a dialog shown in between can let
    // the card be moved, pooled or removed.
    if (popup_card < 0 || static_cast<std::size_t>(popup_card) >= a.size()) return nullptr;
    piece_struct& p = a[static_cast<std::size_t>(popup_card)];
    return p.is_card() && !p.in_pool() && p.location == popup_hex ? &p : nullptr;
}

void lower_hex_count(std::int32_t hex) {
    auto& counts = board->hex_piece_counts;
    // Hexes outside the count table are ignored, and a count never drops below zero.
    if (hex >= 0 && static_cast<std::size_t>(hex) < counts.size() && counts[static_cast<std::size_t>(hex)] > 0)
        --counts[static_cast<std::size_t>(hex)];
}

void flip_popup_card() {
    piece_struct* p = popup_card_record();
    if (!p) return;
    // The old and new states go into the record as 0 for face up and 1 for face down. The card
    // turns between 0 and 2.
    const int before = p->hidden == 0 ? 0 : 1;
    p->hidden = p->hidden == 0 ? 2 : 0;
    append_board_card_flip_record(popup_card, before, p->hidden == 0 ? 0 : 1);
    game_modified = 1;
    redraw_map_hex(popup_hex);
}

// Into a deck (picker mode 3) or a hand (mode 1), recorded as a card gathered from the board.
void popup_card_to_pool(int picker_mode) {
    if (!popup_card_record()) return;
    // The picker runs first and the card is checked again afterwards, since the picker is a
    // dialog.
    const int target = run_generic_list_form(picker_mode);
    piece_struct* p = popup_card_record();
    if (target < 0 || !p) return;
    // The record is written while the card still holds its board state: its hex and hidden value.
    append_board_card_to_deck_record(target, popup_card, popup_hex, p->hidden);
    // The card joins the pool by its location, the in-pool flag and the pool's count. Its
    // visibility is then set for that pool and the hex loses one piece.
    p->location = target;
    p->flags |= piece_flag_in_pool;
    ++game->pool_array[static_cast<std::size_t>(target)].piece_count;
    set_card_visibility_in_pool(popup_card, target);
    lower_hex_count(popup_hex);
    refresh_window_of(target);
    game_modified = 1;
    redraw_map_hex(popup_hex);
}

void move_popup_card() {
    if (!popup_card_record()) return;
    // The list ends with -1. The map operation is ended only when something was taken up.
    const std::int32_t pieces[] = {popup_card, -1};
    if (take_up_for_move(pieces) > 0) end_map_operation_hook();
}

// Removed from the game like any piece, with the removal record, so that the replay and the
// saved game agree.
void remove_popup_card() {
    if (!popup_card_record()) return;
    if (message_box("Confirm Deletion", "Permanently remove this card from the game?", box_buttons::ok_cancel,
                    box_icon::question) != box_answer::ok)
        return;
    // Checked again after the confirmation box, before the removal is recorded.
    piece_struct* p = popup_card_record();
    if (!p) return;
    append_remove_piece_record(popup_card, popup_hex, 0, 0);
    lower_hex_count(popup_hex);
    p->location = location_free;
    game_modified = 1;
    redraw_map_hex(popup_hex);
}

} // namespace

QMenu* card_popup_menu() {
    // The menu is made once, when a main window exists. Each action carries its id in data(), and
    // the triggered handler switches on it.
    if (!card_menu && main_window) {
        card_menu = new QMenu(main_window);
        card_menu->setObjectName("ID_main_form_card_menu");
        // The position of each item is used by the popup hook: 0 flip, 1 return, 2 hand, 3 move, 4
        // remove, 5 piece form.
        const std::pair<int, const char*> items[] = {
            {10000, "&Flip This Card"},      {10002, "Return This Card to &Deck"},
            {10003, "Put in &Hand"},         {10005, "&Move This Card on Board"},
            {10007, "&Remove This Card From Game"}, {10009, "&Standard Piece Form"}};
        for (const auto& [id, text] : items)
            card_menu->addAction(text)->setData(id);
        QObject::connect(card_menu, &QMenu::triggered, [](QAction* a) {
            switch (a->data().toInt()) {
            case 10000: flip_popup_card(); break;
            case 10002: popup_card_to_pool(3); break;
            case 10003: popup_card_to_pool(1); break;
            case 10005: move_popup_card(); break;
            case 10007: remove_popup_card(); break;
            case 10009: open_piece_actions(popup_hex); break;
            default: break;
            }
        });
    }
    return card_menu;
}

void install_card_hooks() {
    map_mode_click_hook = [](int mode, std::int32_t hex) {
        const int card = pending_card;
        // Only modes 10 (deck) and 11 (hand) with a pending card play here. Any other click in
        // this hook is ignored.
        if ((mode != 10 && mode != 11) || card < 0) return;
        // The card's pool is read before the play moves it onto the hex, so that pool's window can
        // be refreshed afterwards.
        const int pool = game->piece_array[static_cast<std::size_t>(card)].location;
        // A failed play keeps the mode and the pending card, so the next hex click tries again.
        if (!play_card_to_hex(card, hex)) return;
        play_game_sound(game_sound::card);
        // Moving the card to the end of the piece order makes it the top card that top_card_in_hex
        // finds.
        move_piece_in_order(card, game->piece_end_index - 1, true);
        operation_mode = 0;
        pending_card = -1;
        end_map_operation_hook();
        refresh_window_of(pool);
        // Mode 10 shows window slot 0 again, the deck window; mode 11 shows slot 1, the hand
        // window.
        if (QPointer<QWidget>& w = pending_card_windows[mode - 10]) w->show();
    };
    card_popup_hook = [](std::int32_t hex) {
        const int card = top_card_in_hex(hex);
        QMenu* menu = card_popup_menu();
        // The popup opens only over a hex that has a board card.
        if (card < 0 || !menu) return;
        popup_card = card;
        popup_hex = hex;
        // With more than one card in the hex, the texts name the top card. "Put in Hand" and
        // "Standard Piece Form" keep the same text either way.
        const bool several = count_cards_in_hex(hex) > 1;
        const QList<QAction*> items = menu->actions();
        items[0]->setText(several ? "&Flip Top Card" : "&Flip This Card");
        items[1]->setText(several ? "Return Top Card to &Deck" : "Return This Card to &Deck");
        items[3]->setText(several ? "&Move Top Card on Board" : "&Move This Card on Board");
        items[4]->setText(several ? "&Remove Top Card From Game" : "&Remove This Card From Game");
        menu->popup(QCursor::pos());
    };
}
