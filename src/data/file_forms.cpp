/*
 * Runs the program's file choosers for opening and saving games, maps and symbol sets. Each public
 * entry point hands one fixed form_spec to run_form. run_form fills a file_chooser_request and
 * shows the chooser again until a path passes its form's checks or the form gives up, reporting
 * each failure through the error box for that kind of file. It also sets the shared load_for_game
 * and dialog_result: it clears them on entry and sets them to true and 1 only when it returns a
 * path. with_extension completes a chosen name with a save form's extension.
 */
#include "file_forms.h"

#include "board.h"
#include "data/folders.h"
#include "dialog_globals.h"
#include "encodings.h"
#include "message_boxes.h"
#include "platform/boxes.h"
#include "platform/choosers.h"
#include "platform/files.h"

#include <cctype>

namespace {
// What a form asks of the chosen name; the only test on it is in run_form, where a save form with
// name_given shows the dialog again on an empty name.
enum class check { exists, name_given };
// Picks the error box file_error shows; for game forms it also lets run_form fall back to the
// default games folder.
enum class file_kind { game, map, symbols };

// One chooser's fixed settings. Each constant below holds one, and run_form reads nothing else
// about its form.
struct form_spec {
    const char* name;
    const char* title;
    const char* description;
    const char* pattern;
    bool save;
    check on_ok;
    file_kind kind;
    const char* extension; // set on the chosen path, or null
    bool confirm_cancel;   // the link forms ask before giving up
};

// Sends the message to the error box of the kind of file being chosen, so a map failure and a game
// failure read differently.
void file_error(file_kind kind, const std::string& text) {
    switch (kind) {
    case file_kind::game:
        show_game_file_error(text);
        break;
    case file_kind::map:
        show_map_file_error(text);
        break;
    case file_kind::symbols:
        show_symbol_file_error(text);
        break;
    }
}

// Returns the chosen path, or nullopt when the user cancels or a check fails; `current` gives the
// folder and name the chooser opens on. The two shared results are cleared first, so every early
// return leaves them at false and 0.
std::optional<std::string> run_form(const form_spec& f, const std::string& current) {
    load_for_game = false;
    dialog_result = 0;

    file_chooser_request r;
    r.name = f.name;
    r.title = f.title;
    // The form's own filter comes first, so it is the one offered at the start; the second lets
    // any file be picked.
    r.filters = {{f.description, f.pattern}, {"All Files (*.*)", "*.*"}};
    r.start_folder = folder_of(current);
    r.start_name = file_name_of(current);
    // A game form without a folder to start from starts in the default games folder, when set.
    if (r.start_folder.empty() && f.kind == file_kind::game) r.start_folder = default_paths.games;
    // Nothing to start from: the user's own folder, not wherever the program was started.
    if (r.start_folder.empty()) r.start_folder = home_folder();
    r.save = f.save;

    // Loops so that a refused cancel, an empty name on a save form or a declined overwrite brings
    // the chooser back with the same request.
    for (;;) {
        std::optional<std::string> chosen = choose_file(r);
        if (!chosen) {
            // Only the two link forms ask this; answering No shows the chooser again instead of
            // cancelling.
            if (f.confirm_cancel && message_box("Confirmation", "Really want to cancel file converion?",
                                                box_buttons::yes_no, box_icon::question) == box_answer::no)
                continue;
            return std::nullopt;
        }
        std::string path = *chosen;
        // A path whose name part is empty, such as a folder, counts as no name at all.
        if (path.empty() || file_name_of(path).empty()) {
            // Only a save form shows the dialog again here; every other form reports the error and
            // gives up.
            if (f.on_ok == check::name_given && f.save) {
                file_error(f.kind, "File or path can not be created.");
                continue; // the dialog again
            }
            file_error(f.kind, "File or Path does not exist.");
            return std::nullopt;
        }
        // For ops_save, "d/game" becomes "d/game.OPS", while "d/game.ops" stays as chosen, since
        // with_extension compares without regard to case.
        if (f.extension) path = with_extension(path, f.extension);
        // The chooser asked about the name it gave; a name the extension completed is asked
        // about here before another file there is written over (Yes: another name).
        if (f.save && path != *chosen && confirm_overwrite_existing_file(path) == 1) continue;
        if (!f.save && !path_is_readable_file(path)) {
            // There, but no file to read (no permission, a folder, a pipe): the reading says why.
            const bool there = stamp_of_file(path).exists;
            if (there) (void)read_whole_file(path);
            file_error(f.kind, there ? "The file " + path + " can not be read:  " + last_file_error() + "."
                                     : std::string("File or Path does not exist."));
            return std::nullopt;
        }
        // A file the program already holds is refused for opening and for saving alike.
        if (chosen_file_is_held_open(path, f.save)) {
            show_error_box("File Sharing Error!", "The selected file is already loaded into ZEL");
            return std::nullopt;
        }
        // Only this path sets the shared results, so callers can read them as "a file was chosen".
        load_for_game = true;
        dialog_result = 1;
        return path;
    }
}

// The open forms keep the chosen name unchanged and give up on cancel without asking.
const form_spec open_ops{"OpenOpsForm",
                         "Select an ZEL Saved Game to Load",
                         "ZEL Saved Games (*.OPS)",
                         "*.OPS",
                         false,
                         check::exists,
                         file_kind::game,
                         nullptr,
                         false};
// The save forms force their extension onto the chosen name.
const form_spec ops_save{"OpsSaveFileName",
                         "Save Game File As",
                         "ZEL Saved Games (*.OPS)",
                         "*.OPS",
                         true,
                         check::name_given,
                         file_kind::game,
                         ".OPS",
                         false};
// The map link form takes the name as chosen, while the symbol link form below completes it with
// its extension.
const form_spec map_link{"GetMapFileToLink",
                         "Select The Map/Game Board To Use With This Game",
                         "ZEL Maps/Game Boards (*.MAP)",
                         "*.MAP",
                         false,
                         check::name_given,
                         file_kind::map,
                         nullptr,
                         true};
const form_spec sym_link{"GetSymFileToLink",
                         "Select The Symbol Set To Use With This Map",
                         "ZEL Symbols Sets (*.SET)",
                         "*.SET",
                         false,
                         check::name_given,
                         file_kind::symbols,
                         ".SET",
                         true};
const form_spec map_save{"MapSaveFileName",
                         "Save Map/Board File As",
                         "ZEL Map/Boards (*.MAP)",
                         "*.MAP",
                         true,
                         check::name_given,
                         file_kind::map,
                         ".MAP",
                         false};
const form_spec open_map{"OpenMapForm",
                         "Select an ZEL Map/Board to Load",
                         "ZEL Saved Maps (*.MAP)",
                         "*.MAP",
                         false,
                         check::exists,
                         file_kind::map,
                         nullptr,
                         false};
const form_spec open_sym{"OpenSymForm",
                         "Select an ZEL Symbol Set to Load",
                         "ZEL Symbol Sets (*.SET)",
                         "*.SET",
                         false,
                         check::exists,
                         file_kind::symbols,
                         nullptr,
                         false};
} // namespace

// Searches only the name part for a dot, so a dot in a folder name is never taken as the
// extension. For example, "d/game.txt" with ".OPS" gives "d/game.OPS", "d/game" gives
// "d/game.OPS", and "d/game.ops" is returned unchanged.
std::string with_extension(const std::string& path, const std::string& extension) {
    std::string name = file_name_of(path);
    std::string stem = path;
    auto dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        std::string old = name.substr(dot);
        if (equal_ignoring_case(old, extension)) return path;
        stem = path.substr(0, path.size() - old.size());
    }
    return stem + extension;
}

// Each entry point runs its one form; `c` is the current path of that kind, from which the chooser
// starts.
std::optional<std::string> OpenOpsForm(const std::string& c) {
    return run_form(open_ops, c);
}
std::optional<std::string> OpsSaveFileName(const std::string& c) {
    return run_form(ops_save, c);
}
std::optional<std::string> GetMapFileToLink(const std::string& c) {
    return run_form(map_link, c);
}
std::optional<std::string> GetSymFileToLink(const std::string& c) {
    return run_form(sym_link, c);
}
std::optional<std::string> MapSaveFileName(const std::string& c) {
    return run_form(map_save, c);
}
std::optional<std::string> OpenMapForm(const std::string& c) {
    return run_form(open_map, c);
}
std::optional<std::string> OpenSymForm(const std::string& c) {
    return run_form(open_sym, c);
}
