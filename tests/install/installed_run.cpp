// Stands in for the program in an installed prefix: the installed_program test copies it into the
// prefix's bin folder beside the program. It runs the program's own start-up there, with the game
// named on its command line, then acts as the user would and says on its output what it found:
//
//   ZEL_INSTALLED_RUN=first  installed_run <game>   changes a preference and the window's place,
//                                                    then exits
//   ZEL_INSTALLED_RUN=again  installed_run <game>   exits at once
//   ZEL_INSTALLED_RUN=types  installed_run <file>... prints "<file>=<type>" for each file, as the
//                                                    desktop's database types it, and starts nothing
//
// Each run prints the folders, the game open, the preference, the window's place, the file type
// the desktop's database gives the game, and every box shown (none is expected).
#include "app/application_class.h"
#include "data/folders.h"
#include "data/options.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/main_menu.h"
#include "mainwin/game_open.h"
#include "mainwin/settings_files.h"
#include "platform/files.h"
#include "platform/responder.h"
#include "players/log_on.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class installed_run : public ApplicationClass {
public:
    void on_start() override {
        // Nobody at the keyboard: the demo's players are logged on as a visitor, exit is confirmed.
        answers_ = std::make_unique<scripted_responder>();
        answers_->answer_caption("Confirmation", box_answer::ok);
        log_on_form_hook = [] { log_in_as_visitor(); };
        ApplicationClass::on_start();
        if (!main_form_instance) return;
        QTimer::singleShot(0, main_form_instance, [this] { act(); });
    }

private:
    void act() {
        main_form& f = *main_form_instance;
        const char* mode = std::getenv("ZEL_INSTALLED_RUN");
        if (mode && std::string(mode) == "first") {
            f.menu_item(cmd::sort_classes_alphabetically)->trigger();
            f.setGeometry(QRect(QPoint(137, 91), f.size()));
            QCoreApplication::processEvents();
        }
        std::printf("program_folder=%s\n", program_folder.c_str());
        std::printf("settings_folder=%s\n", settings_folder.c_str());
        std::printf("guide=%d\n", path_is_readable_file(program_folder + user_guide_file_name) ? 1 : 0);
        std::printf("game=%s\n", current_game_path.c_str());
        std::printf("sort_classes=%d\n", int(sort_classes_alphabetically));
        std::printf("place=%d,%d\n", f.geometry().x(), f.geometry().y());
        std::printf("type=%s\n",
                    qPrintable(QMimeDatabase().mimeTypeForFile(QString::fromStdString(current_game_path)).name()));
        std::fflush(stdout);
        f.close();
        for (const shown_dialog& d : answers_->shown())
            if (d.caption != "Confirmation") std::printf("box=%s: %s\n", d.caption.c_str(), d.text.c_str());
        std::fflush(stdout);
    }
    std::unique_ptr<scripted_responder> answers_;
};

installed_run the_run;

} // namespace

int main(int argc, char** argv) {
    const char* mode = std::getenv("ZEL_INSTALLED_RUN");
    if (mode && std::string(mode) == "types") {
        QCoreApplication app(argc, argv);
        for (int i = 1; i < argc; ++i)
            std::printf("%s=%s\n", argv[i], qPrintable(QMimeDatabase().mimeTypeForFile(QString::fromLocal8Bit(argv[i])).name()));
        return 0;
    }
    return run_application(argc, argv, the_run);
}
