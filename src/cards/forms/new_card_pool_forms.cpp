// New decks and hands, and a hand's owning player.
#include "card_forms.h"
#include "card_form_helpers.h"

#include "cards/cards.h"
#include "data/file_journal.h"
#include "data/card_sets.h"
#include "data/current_player.h"
#include "data/encodings.h"
#include "data/game_file.h"
#include "data/game_settings.h"
#include "data/history_stream.h"
#include "data/hooks.h"
#include "data/message_boxes.h"
#include "data/records.h"
#include "mainwin/forms/edit_text_form.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/map_hooks.h"
#include "platform/choosers.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"
#include "platform/progress.h"
#include "platform/qt_text.h"
#include "play/forms/unitactions.h"
#include "play/pools.h"
#include "players/visibility.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

using namespace card_form_helpers;

// Creates deck number decks + 1. It checks the deck limit and that the game has a file, asks for a
// symbol set, copies its files beside the game, then fills a free pool slot and loads the set. It
// returns the new pool, or -1 on any failure or cancel.
int new_card_deck() {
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
    // n is the new deck's 1-based number, so with 2 decks already present n is 3.
    const int n = decks + 1;
    file_chooser_request request;
    request.title = "Select Symbol Set For Deck";
    request.filters = {{"ZEL Symbol Sets (*.SET)", "*.SET"}, {"All Files (*.*)", "*.*"}};
    request.start_folder = folder_of(current_game_path);
    const std::optional<std::string> chosen = choose_file(request);
    if (!chosen) return -1;
    // The first deck takes its base from the game path without its extension, and that base is
    // stored later on. Later decks reuse the stored base, or fall back to the game path if none
    // was stored.
    const std::string base = n == 1 || game_settings.card_set_base_path.empty()
                                 ? without_extension(current_game_path)
                                 : game_settings.card_set_base_path;
    // With base games/war and n = 3, the copies are games/war-C3.SET and games/war-C3.SDX, and the
    // strips become games/war-C31.BMP to games/war-C33.BMP.
    const std::string destination = base + "-C" + std::to_string(n);
    {
        progress_window progress;
        progress.open("File Creation Status", "Copying card symbol files.  Please wait...");
        const std::string from = without_extension(*chosen);
        bool copied = copy_file_reported(*chosen, destination + ".SET");
        // The .SDX file and each -U1 to -U3 strip are copied only when found, with names matched
        // without regard to case. Any failed copy stops the loop and returns -1 before a pool slot
        // is taken.
        if (const auto sdx = find_file_case_blind(from + ".SDX"); copied && sdx)
            copied = copy_file_reported(*sdx, destination + ".SDX");
        progress.set_position(10);
        for (int z = 1; copied && z <= 3; ++z) {
            const auto strip = find_file_case_blind(from + "-U" + std::to_string(z) + ".BMP");
            if (strip) copied = copy_file_reported(*strip, destination + std::to_string(z) + ".BMP");
            // Progress reaches 30, 50 and 70 as the three strips are handled.
            progress.set_position(10 + 20 * z);
        }
        if (!copied) return -1;
    }
    const int pool = allocate_pool_slot();
    // A negative value means there is no free pool slot.
    if (pool < 0) return -1;
    pool_struct& p = game->pool_array[static_cast<std::size_t>(pool)];
    // The deck is named after the chosen set's file name, cut to pool_editor_name_length.
    set_name(p.name, base_name_of(*chosen).substr(0, pool_editor_name_length));
    p.type = pool_type_deck;
    p.location = location_end;
    p.piece_count = 0;
    p.owner = owner_nobody;
    game_modified = 1;
    // Only the first deck records the base, so the files of later decks sit next to it.
    if (n == 1) game_settings.card_set_base_path = base;
    if (!load_card_symbol_set(n)) {
        show_error_box("Loading Error", "The card files were not loaded properly.  \n\rOperation aborted.");
        return -1;
    }
    // The add-cards form takes the 0-based deck number, hence n - 1.
    run_set_num_cards_to_add_form(n - 1, pool);
    return pool;
}

// The owner list has fixed rows: row 0 is open to all, row 1 is hidden to all, and row 2 + i is
// player i.
set_hand_owning_player_form::set_hand_owning_player_form(QWidget* parent, int pool)
    : form_base(parent), pool_(pool) {
    setObjectName("set_hand_owning_player_form");
    setWindowTitle("Select Name and Player for New Hand");
    auto* layout = new QGridLayout(this);
    name_ = new QLineEdit(mixed_to_qstring(pool_name(pool)), this);
    name_->setObjectName("textb_1");
    name_->setMaxLength(static_cast<int>(pool_editor_name_length));
    name_->selectAll();
    owner_ = new QComboBox(this);
    owner_->setObjectName("combo_1");
    owner_->addItem("Open to All");
    owner_->addItem("Hidden to All");
    for (int i = 0; i < players_in_game(); ++i)
        owner_->addItem(mixed_to_qstring(player_display_name(i)));
    const pool_struct* p = pool_record(pool);
    // A missing pool record is treated as open to all.
    const int owner = p ? p->owner : owner_all_players;
    // An owner beyond the listed players is clamped to the last row. Owner 3 would be row 5, but
    // with two players the list has only 4 rows, so row 3 is chosen.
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
                                   name_->setFocus();
                                   return false;
                               }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  pool_struct* q = pool_record(pool_);
                                  // If the pool has no record, the form is rejected without
                                  // changing anything.
                                  if (!q) {
                                      reject();
                                      return true;
                                  }
                                  set_name(q->name, from_qstring(name_->text()).substr(0, pool_editor_name_length));
                                  const int line = owner_->currentIndex();
                                  // This reverses the row mapping: row 0 gives owner_all_players,
                                  // row 1 gives owner_nobody, and row 4 gives player 2.
                                  q->owner = static_cast<std::uint8_t>(line <= 0   ? owner_all_players
                                                                       : line == 1 ? owner_nobody
                                                                                   : line - 2);
                                  result_ = pool_;
                                  // The new hand and its owner are recorded with
                                  // append_hand_added_record before the game is marked as changed.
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

// Takes a free pool slot and fills it as an empty hand, then lets the user name it and choose its
// owner. It returns the pool, or -1 when no slot is free or the form does not finish with OK.
int new_card_hand() {
    const int pool = allocate_pool_slot();
    if (pool < 0) return -1;
    pool_struct& p = game->pool_array[static_cast<std::size_t>(pool)];
    set_name(p.name, "New");
    // The current player owns the new hand by default; any value outside 0 to owner_all_players -
    // 1 makes it open to all.
    p.owner = static_cast<std::uint8_t>(current_player >= 0 && current_player < owner_all_players ? current_player
                                                                                                 : owner_all_players);
    p.piece_count = 0;
    p.location = location_end;
    p.type = pool_type_hand;
    set_hand_owning_player_form f(dialog_parent(), pool);
    f.create_form();
    f.exec();
    // result_pool() is negative after Cancel, and also when OK found no record for the pool.
    if (f.result_pool() < 0) {
        // The slot is free again, and a free slot is neither hand nor deck.
        pool_struct& again = game->pool_array[static_cast<std::size_t>(pool)];
        again.piece_count = class_free;
        again.type = 0;
        return -1;
    }
    return pool;
}
