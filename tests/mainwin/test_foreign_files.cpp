// Files of other programs given to this one (a linker's .map, a note named .ops, a picture named
// .set): each is said to be no game or board of this program in one box that names it, and
// nothing else is asked, opened or written.
#include "window_fixture.h"

#include "data/records.h"
#include "platform/files.h"

#include <QBuffer>
#include <QImage>

#include <random>

namespace {

class foreign_files_test : public main_window_test {};

// Runs every pairing of four contents, five extensions and two ways of opening, 40 cases in all,
// each expecting exactly one box that names the file.
TEST_F(foreign_files_test, a_file_of_another_program_is_said_to_be_none_of_ours_in_one_box) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    byte_vector random_bytes(2000);
    // A fixed seed gives the same "random" bytes on every run, so a failing case can be repeated.
    std::mt19937 random(5);
    for (auto& b : random_bytes)
        b = static_cast<std::uint8_t>(random());
    const std::string text = "Memory map of the linker\n.text 0x0000 0x1200\n";
    const std::pair<const char*, byte_vector> contents[] = {
        {"a text", byte_vector(text.begin(), text.end())},
        {"an empty file", {}},
        {"a PNG picture", byte_vector(png.begin(), png.end())},
        {"random bytes", random_bytes},
    };
    enum class way { command_line, open };
    for (const auto& [what, bytes] : contents)
        for (const char* extension : {".map", ".ops", ".set", ".MAP", ".OPS"})
            for (const way how : {way::command_line, way::open}) {
                SCOPED_TRACE(std::string(what) + " named " + extension +
                             (how == way::command_line ? ", on the command line" : ", through Open"));
                // A fresh folder for each case, so the listing taken before the open holds only
                // this case's file.
                const std::string here = make_temp_folder();
                const std::string path = here + "/given" + extension;
                ASSERT_TRUE(write_file_atomic(path, bytes));
                const auto listing = list_files(here, "*");
                responder.clear();
                if (how == way::command_line) {
                    make_form(path);
                } else {
                    auto f = make_form();
                    // Cleared again after the window is made, so that only dialogs of the open
                    // itself are counted; the queued path answers the chooser that the triggered
                    // menu item shows.
                    responder.clear();
                    responder.answer_text(path);
                    f->menu_item(1003)->trigger();
                    QCoreApplication::processEvents();
                }
                std::vector<std::string> boxes;
                // Only dialogs of kind "box" count; the chooser answered above is not one.
                for (const shown_dialog& d : responder.shown())
                    if (d.kind == "box") boxes.push_back(d.caption + ": " + d.text);
                // On failure, prints every box shown, one per line.
                ASSERT_EQ(boxes.size(), 1u) << [&] {
                    std::string all;
                    for (const std::string& b : boxes)
                        all += b + "\n";
                    return all;
                }();
                EXPECT_NE(boxes.front().find(path), std::string::npos) << "the file is named: " << boxes.front();
                EXPECT_EQ(list_files(here, "*"), listing) << "nothing is written";
                // The given file keeps its bytes: the open rewrote nothing.
                EXPECT_EQ(read_whole_file(path), bytes);
            }
}

} // namespace
