/*
 * Converts version 1 game, map and symbol-set files to the current formats, asking the player for
 * a name for each new file. Each convert_*_now function reads the version 1 file (for a symbol
 * set, also its .TER and .SYM companions) and converts it with the version1 import code. It then
 * asks for a new path through RenameVersion1FileForm and writes the new file, and only after that
 * renames the old file with "(Conv)" added. The symbol and map conversions then call
 * relink_version1_files with the old folder and the old and new base names.
 * install_version1_converters places the three conversions into version1_conversion.
 */
#include "version1_convert_forms.h"

#include "data/file_journal.h"

#include "data/alliances.h"
#include "data/encodings.h"
#include "data/game_file.h"
#include "data/game_settings.h"
#include "data/history_stream.h"
#include "data/los_settings.h"
#include "data/message_boxes.h"
#include "data/options.h"
#include "data/passwords.h"
#include "data/records.h"
#include "data/saved_game.h"
#include "data/version1_files.h"
#include "data/view_state.h"
#include "import/version1_game.h"
#include "import/version1_map.h"
#include "import/version1_relink.h"
#include "data/map_file.h"
#include "import/version1_replay.h"
#include "import/version1_symbols.h"
#include "data/symbol_set.h"
#include "mainwin/colour_table.h"
#include "platform/progress.h"
#include "platform/boxes.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

// Asks for the name of a converted file: modes 1, 2 and 3 select the game, map and symbol titles,
// and any other mode the generic one.
RenameVersion1FileForm::RenameVersion1FileForm(QWidget* parent, int mode, const std::string& proposed)
    : form_base(parent) {
    setObjectName("RenameVersion1FileForm");
    setWindowTitle(mode == 1   ? "Version 1 Game Conversion"
                   : mode == 2 ? "Version 1 Map/Board Conversion"
                   : mode == 3 ? "Version 1 Symbol Conversion"
                               : "Convert Version 1 File");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("ZEL version 1 files should be renamed from 'xx' to an appropriate game name for easy "
                                 "identification.",
                                 this));
    std::string shown = proposed;
    // Each character that is_prohibited_file_name_char refuses is shown as '-' in the proposal.
    for (char& c : shown)
        if (is_prohibited_file_name_char(c)) c = '-';
    name_ = new QLineEdit(mixed_to_qstring(shown), this);
    name_->setMaxLength(255 - 4); // a file name with its extension
    name_->setObjectName("name_to_edit");
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("ok_button");
    layout->addWidget(name_);
    layout->addWidget(ok_);
    layout->addWidget(new QLabel("The name can contain letters, numbers, dashes, brackets and underscores.  It can NOT "
                                 "include periods, commas, or other characters invalid in a standard DOS/Windows file "
                                 "name.",
                                 this));
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    // OK accepts whatever is typed; ask_version1_new_path does the checking.
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  accept();
                                  return true;
                              }}});
}

std::string RenameVersion1FileForm::chosen() const {
    // At most 50 characters are returned, even though the field takes 251.
    return from_qstring(name_->text()).substr(0, 50);
}

namespace {

// The settings version 1 did not have.
void version1_defaults(int players) {
    // The info page set path is saved around reset_game_settings and put back afterwards.
    const std::string info_pages = game_settings.info_page_set_path;
    reset_game_settings();
    game_settings.info_page_set_path = info_pages;
    game_settings.fast_draw_on = 0;
    game_settings.combat_summary_class_mask = 0;
    combat_options = 1;
    game_settings.dice_count = 1;
    game_settings.die_sides = 6;
    game_settings.auto_reveal_moving_range = 0;
    game_settings.die_sides_reserved = 0;
    game_settings.facing_display_options[0] = 10;
    game_settings.facing_display_options[1] = 6;
    game_settings.facing_display_options[2] = 2;
    for (int k = 0; k < 4; ++k)
        game_settings.draw_options[k] = 1;
    for (auto& n : game_settings.symbols_per_hex)
        n = 4;
    // One facing set with a nonzero direction, followed by an empty record.
    facing_set_struct main_set;
    set_name(main_set.name, "Main: Yellow w/Red Edge");
    main_set.direction = 1;
    main_set.style = 1;
    main_set.fill_colour = 17;
    main_set.outline_colour = 16;
    main_set.size[0] = 0;
    main_set.size[1] = 4;
    main_set.size[2] = 8;
    game->facing_set_array = {main_set, facing_set_struct{}};
    flip_struct flip_end;
    // The flip list holds only its end record, with parent and flip_class both set to class_end.
    flip_end.parent = flip_end.flip_class = class_end;
    game->flip_array = {flip_end};
    for (auto& d : game->status_dots)
        d = status_dot_struct{};
    turn_name set_up;
    set_name(set_up.text, "Set-Up");
    game->turn_names = {set_up, turn_name{}};
    zoom_level = 1;
    sound_on = 1;
    player_logged_in = 0;
    view_origin_hex = 0;
    // players comes from the caller, which computes it from the version 1 player array.
    reset_alliance_table(players);
    // Every player's password empty, before the game is written.
    for (player_struct& p : game->player_array)
        std::memset(p.password, 0, sizeof p.password);
}

// The new name of a converted file beside the old one: asked until it is a file name, is not the
// old file's own (that one stays until the new one is written) and may be written.
std::string ask_version1_new_path(int mode, std::string proposal, const std::string& old_path, const char* extension) {
    // The loop ends only by returning a path; each pass opens a fresh form showing the last name
    // typed, so a refused name can be edited rather than typed again.
    for (;;) {
        RenameVersion1FileForm f(dialog_parent(), mode, proposal);
        f.create_form();
        f.exec();
        const std::string name = f.chosen();
        proposal = name;
        if (name.empty() || check_file_name_chars(name, static_cast<int>(name.size())) != 0) continue;
        const std::string new_path = join_path(folder_of(old_path), name + extension);
        // Compared ignoring case, so the name "XX" beside an old "xx.OPS" is refused and asked for
        // again.
        if (equal_ignoring_case(new_path, old_path)) continue;
        // A nonzero answer leads to another request for a name.
        if (confirm_overwrite_existing_file(new_path) == 0) return new_path; // free, or to be replaced
    }
}

// The old file named "<base>(Conv)" with its extension; a failure is told, not fatal.
void rename_version1_original(const std::string& old_path) {
    // The new name is bare + "(Conv)" + the extension, so "xx.OPS" becomes "xx(Conv).OPS".
    const std::string bare = without_extension(old_path);
    const std::string renamed = bare + "(Conv)" + old_path.substr(bare.size());
    // One step: an earlier "(Conv)" file is replaced by it, never removed first.
    if (!replace_file_by(old_path, renamed))
        show_info_box("File Error", "The version 1 file " + old_path + " could not be renamed to " + renamed + " (" +
                                        last_file_error() + ").");
}

} // namespace

bool convert_version1_game_now() {
    // The version 1 game is the file that current_game_path names.
    const std::string old_path = current_game_path;
    const std::optional<byte_vector> bytes = read_whole_file(old_path);
    if (!bytes) {
        show_game_file_error("Version 1: Could not open selected file!");
        return false;
    }
    std::string failed;
    std::optional<version1_game> v1 = parse_version1_game(*bytes, failed);
    if (!v1) {
        show_game_file_error(failed);
        return false;
    }
    // Asked before the game is touched, and ask_version1_new_path returns only with a usable path.
    const std::string new_path = ask_version1_new_path(1, v1->title, old_path, ".OPS");
    // Read before v1->game is moved into *game below.
    const int players = static_cast<int>(v1->game.player_array.size()) - 1;
    *game = std::move(v1->game);
    game->player_count = static_cast<std::int32_t>(game->player_array.size());
    // This must follow the move, because it overwrites the moved game's facing sets, flips, status
    // dots, turn names and passwords.
    version1_defaults(players);
    const bool clear = message_box("Clear the ZEL-1 Replay",
                                   "If you don't need the replay from your ZEL-1 set, or if you have had  \n\ra problem "
                                   "converting this set before, you should select Yes to \n\rclear the replay file "
                                   "(stored moves will be lost).",
                                   box_buttons::yes_no, box_icon::question) == box_answer::yes;
    convert_version1_history(v1->history, clear);
    reset_los_settings();
    for (const std::string& n : v1->notes)
        show_execution_message(n);
    // The new file first; the old one is renamed only once the new one stands.
    current_game_path = new_path;
    // current_game_path is set to the new path before write_saved_game and restored if that fails,
    // in which case the version 1 file keeps its name.
    if (!write_saved_game()) {
        current_game_path = old_path;
        return false;
    }
    rename_version1_original(old_path);
    show_version1_conversion_notice("ZEL version 1 Game File successfully converted!");
    return true;
}

bool convert_version1_symbol_set_now(symbol_state& into) {
    const std::string old_path = symbol_set_path;
    const std::string bare = without_extension(old_path);
    // Companion files are looked up beside the set, ignoring case; when none is found the expected
    // name is still returned, so the read below fails with its own message.
    const auto companion = [&](const char* extension) {
        auto found = find_file_case_blind(bare + extension);
        return found ? *found : bare + extension;
    };
    const std::string terrain_path = companion(".TER"), pieces_path = companion(".SYM");
    // All three files are read before any conversion, so a missing one stops everything before
    // anything is asked or written.
    const auto set_bytes = read_whole_file(old_path);
    if (!set_bytes) {
        show_symbol_file_error("Could not open V1 set file!");
        return false;
    }
    const auto terrain_bytes = read_whole_file(terrain_path);
    if (!terrain_bytes) {
        show_symbol_file_error("Could not open V1 terrain symbol file!");
        return false;
    }
    const auto piece_bytes = read_whole_file(pieces_path);
    if (!piece_bytes) {
        show_symbol_file_error("Could not open V1 unit symbol file!");
        return false;
    }
    std::string failed;
    std::optional<version1_symbols> v1 = convert_version1_symbols(*set_bytes, *terrain_bytes, *piece_bytes, failed);
    if (!v1) {
        show_symbol_file_error(failed);
        return false;
    }
    const std::string new_path = ask_version1_new_path(3, v1->proposed_name, old_path, ".SET");

    // Every new file is written before any old one is renamed, so that a failure leaves the
    // version-1 set as it was; the nine strips and the set go whole or not at all (a set standing
    // under the new name keeps its own files when one of them cannot be written).
    std::uint8_t default_palette[256][3];
    // The strips are written with the default colour table.
    fill_default_colour_table(default_palette);
    {
        file_journal written("Convert Version 1 File");
        progress_window progress;
        progress.open("", "Converting ZEL version 1 symbol files, please wait...");
        // Ten steps: nine strips (three kinds by three z values) and then the .SET file.
        progress.set_range(0, 10);
        for (int kind = 0; kind < 3; ++kind)
            for (int z = 0; z < 3; ++z) {
                const std::string strip_path = symbol_strip_path(new_path, kind, z);
                // Each path is noted in the journal before it is written, so roll_back_and_say can
                // undo it if a later file fails.
                if (!written.note(strip_path) ||
                    !write_file_atomic(strip_path, strip_bitmap_bytes(v1->strips[kind][z], default_palette))) {
                    // The error text is taken before the progress window closes and the rollback
                    // runs, so it is the failed write's own text.
                    const std::string why = last_file_error();
                    progress.close();
                    roll_back_and_say(written);
                    show_info_box("OUT error!", "Could not write " + strip_path + ": " + why);
                    return false;
                }
                progress.step();
            }
        if (!written.note(new_path) || !write_file_atomic(new_path, symbol_set_file_bytes(v1->set, 1))) {
            progress.close();
            roll_back_and_say(written);
            show_symbol_file_error("Could not create .SET file!");
            return false;
        }
        progress.step();
        // The old files are renamed only after this commit.
        written.commit();
    }
    for (const std::string& note : v1->notes)
        show_info_box("Error loading file", note);
    // Notes are shown only once every file is written, and the three version 1 files are renamed
    // last, with the set file after its two companions.
    rename_version1_original(terrain_path);
    rename_version1_original(pieces_path);
    rename_version1_original(old_path);
    // The new path and the converted set take effect before relinking, which receives the old and
    // new base names.
    symbol_set_path = new_path;
    into = std::move(v1->set);
    show_version1_conversion_notice("ZEL version 1 Symbol Set successfully converted!\n\rZEL will now load the new symbols.");
    relink_version1_files(folder_of(old_path), base_name_of(old_path), base_name_of(new_path), version1_link_kind::map_file);
    return true;
}

bool convert_version1_map_now(board_state& into, int terrain_symbol_count) {
    // The version 1 board is the file that linked_map_path names.
    const std::string old_path = linked_map_path;
    const std::optional<byte_vector> bytes = read_whole_file(old_path);
    if (!bytes) {
        show_map_file_error("Version 1: Could not open selected file!");
        return false;
    }
    std::string failed;
    std::optional<version1_board> v1 = convert_version1_board(*bytes, terrain_symbol_count, failed);
    if (!v1) {
        show_map_file_error(failed);
        return false;
    }
    for (const std::string& note : v1->notes) {
        // Notes starting with "HEX" or "CITIES" are shown as map errors and the rest as messages;
        // rfind at position 0 works as a prefix test.
        if (note.rfind("HEX", 0) == 0 || note.rfind("CITIES", 0) == 0)
            show_map_file_error(note);
        else
            show_execution_message(note);
    }
    const std::string new_path = ask_version1_new_path(2, v1->title, old_path, ".MAP");
    show_version1_conversion_notice("ZEL version 1 Map/Board File successfully converted!\n\rWill now save file to disk.");
    // The new board is written under its new name before the old file is renamed.
    const byte_vector out = map_file_bytes(v1->board, base_name_of(translate_stored_path(symbol_set_path)));
    // An empty result counts as a failed write, and the version 1 map then keeps its name.
    if (out.empty() || !write_file_atomic(new_path, out)) {
        show_map_file_error("Could not create .MAP file!");
        return false;
    }
    rename_version1_original(old_path);
    // linked_map_path points at the new map before files linking to the old one are relinked.
    linked_map_path = new_path;
    relink_version1_files(folder_of(old_path), base_name_of(old_path), base_name_of(new_path),
                          version1_link_kind::game_file);
    into = std::move(v1->board);
    into.background_colour = 13;
    return true;
}

// Fills version1_conversion with the three conversions, each lambda passing its arguments on
// unchanged.
void install_version1_converters() {
    version1_conversion.game = [] { return convert_version1_game_now(); };
    version1_conversion.symbol_set = [](symbol_state& into) { return convert_version1_symbol_set_now(into); };
    version1_conversion.map = [](board_state& into, int terrain_symbol_count) {
        return convert_version1_map_now(into, terrain_symbol_count);
    };
}
