/*
 * Sets the application up on start and takes it down on end. On start it settles the command-line
 * argument, starts a new game, installs the demo-game hook and the extra forms, and creates the
 * main window. On end it frees that window and clears the hook.
 */
#include "application_class.h"
#include "demo_game.h"

#include "data/records.h"
#include "data/encodings.h"
#include "platform/files.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/form_colour.h"
#include "mainwin/forms/generic_list_display_form.h"
#include "mainwin/forms/map_hooks.h"
#include "mainwin/forms/preference_forms.h"

void ApplicationClass::on_start() {
    startup_command_line = command_line();
    // A file named on the command line, from the folder the program was started in.
    if (!startup_command_line.empty() && !(startup_command_line.size() == 1 && startup_command_line[0] >= '0' &&
                                           startup_command_line[0] <= '4')) {
        const std::string path = absolute_path_of(startup_command_line);
        const char c = startup_command_line[0];
        // An argument of one digit from 0 to 4 is kept as given. A longer one starting with such a
        // digit, such as "3x", becomes its absolute path only when that file exists. Any other
        // argument always becomes its absolute path.
        if (file_exists(path) || c < '0' || c > '4') startup_command_line = path;
    }
    new_game();
    first_start_game_hook = first_start_demo_game;
    install_form_colour();
    install_generic_list_display_form();
    install_preference_forms();
    auto* form = new main_form();
    // Without a window the program quits with exit code -1, and main_form_instance is not set.
    if (!form->create_window()) {
        delete form;
        set_exit_code(-1);
        quit();
        return;
    }
    main_form_instance = form;
}

void ApplicationClass::on_end() {
    delete main_form_instance;
    main_form_instance = nullptr;
    first_start_game_hook = nullptr;
}
