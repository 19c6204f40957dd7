// The info-page index and its pages: records read one after another (written out by hand here),
// replaced in place, left out, a damaged index kept, and only the game's own index taken.
#include "test_support.h"

#include "data/game_file.h"
#include "data/game_settings.h"
#include "data/saved_game.h"
#include "infopages/forms/info_page_form.h"
#include "infopages/info_pages.h"
#include "platform/files.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <fstream>

#include <unistd.h>

namespace {

// A record as the index holds it: ';', slot, name length, x, y, width, height (base-250 pairs), name.
std::vector<std::uint8_t> record(int slot, int x, int y, int w, int h, const std::string& name) {
    // Each value is split into two base-250 digits, high first: 300 becomes 1, 50 and 62,000
    // becomes 248, 0. The name follows with no terminator; its length is the one byte after the
    // slot.
    std::vector<std::uint8_t> v{';', static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(name.size())};
    for (int n : {x, y, w, h}) {
        v.push_back(static_cast<std::uint8_t>(n / 250));
        v.push_back(static_cast<std::uint8_t>(n % 250));
    }
    v.insert(v.end(), name.begin(), name.end());
    return v;
}

// Concatenates the records in the order given, as the index file holds them back to back.
std::vector<std::uint8_t> joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Writes the bytes raw, replacing any file at the path.
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each test works in its own temporary folder with the game named War.OPS there, so the game's own
// index is War.IPX and its pages are War.T<slot> or War.B<slot>. info_page_set_path is cleared at
// both ends so a path found by one test does not reach the next.
class info_pages_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        folder = make_temp_folder();
        current_game_path = folder + "/War.OPS";
        game_settings.info_page_set_path.clear();
    }
    void TearDown() override {
        current_game_path.clear();
        game_settings.info_page_set_path.clear();
    }
    std::string folder;
};

// Slot 3's y of 59 is the byte ';', and its name holds a ';' too, so records must be read by their
// lengths. War.T5 has a page but no record, so it takes the defaults. Slot 1 has neither, so it is
// the first free slot.
TEST_F(info_pages_test, pages_take_their_names_and_places_from_the_index_or_the_defaults) {
    write_bytes(folder + "/War.IPX",
                joined({record(3, 300, 59, 30, 400, "Orders; 1st"), record(0, 10, 20, 640, 480, "Rules")}));
    std::ofstream(folder + "/War.T0") << "Turn sequence";
    std::ofstream(folder + "/War.B3") << "BM";
    std::ofstream(folder + "/War.T5") << "no record";
    load_info_page_set();
    EXPECT_EQ(game_settings.info_page_set_path, folder + "/War.IPX");
    EXPECT_EQ(ip_array[0].type, 'T');
    EXPECT_EQ(ip_array[0].name, "Rules");
    EXPECT_EQ(ip_array[0].width, 640);
    // The page kind comes from the page file's letter, B for War.B3, not from the index.
    EXPECT_EQ(ip_array[3].type, 'B');
    EXPECT_EQ(ip_array[3].name, "Orders; 1st");
    EXPECT_EQ(ip_array[3].y, 59) << "a number byte 59 is a number, not a record start";
    EXPECT_EQ(ip_array[3].width, 50) << "raised to 50";
    EXPECT_EQ(ip_array[5].name, "Not Named");
    EXPECT_EQ(ip_array[5].x, 10);
    EXPECT_EQ(ip_array[5].height, 150);
    EXPECT_EQ(ip_array[1].type, 0);
    EXPECT_EQ(find_free_info_page_slot(), 1);
}

// Its index places a 46,200 x 62,000 window at 30,000, 40,000. open_info_page_window must shrink
// and move it so its frame fits the primary screen's available area.
TEST_F(info_pages_test, a_page_whose_index_asks_for_a_huge_window_opens_whole_on_the_screen) {
    // Three changed bytes of a record: 46,200 x 62,000 pixels far off to the right and below.
    write_bytes(folder + "/War.IPX", record(0, 30000, 40000, 46200, 62000, "Rules"));
    std::ofstream(folder + "/War.T0") << "Turn sequence";
    load_info_page_set();
    open_info_page(0);
    info_page* page = open_info_page_window();
    ASSERT_TRUE(page);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(page->frameGeometry())) << "the window and its frame";
    close_info_page_window();
}

// The page opens at its index size, 200 x 60, and Edit More makes it 60 + 75 = 135 high.
TEST_F(info_pages_test, edit_more_adds_75_pixels_above_the_page_and_the_page_keeps_its_size) {
    write_bytes(folder + "/War.IPX", record(0, 40, 60, 200, 60, "Rules"));
    std::ofstream(folder + "/War.T0") << "Turn sequence";
    load_info_page_set();
    open_info_page(0);
    info_page* page = open_info_page_window();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), QSize(200, 60));
    page->edit_more()->click();
    EXPECT_EQ(page->height(), 135);
    // Wide enough for every caption of the editor (wider than the page's own 200 pixels), also
    // once a caption changes with the page's kind.
    const auto expect_captions_whole = [page] {
        // Each visible button or label must be as wide as its caption in its own font, and a
        // button 4 pixels wider for its frame.
        for (QWidget* w : page->findChildren<QWidget*>()) {
            QString text;
            int padding = 0; // a button's frame about its caption
            if (auto* b = qobject_cast<QPushButton*>(w)) text = b->text(), padding = 4;
            if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
            if (text.isEmpty() || !w->isVisible()) continue;
            EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(text) + padding) << text.toStdString();
        }
    };
    expect_captions_whole();
    // A 30 x 20 picture is saved for the picture kind's file request to pick.
    const std::string chart = folder + "/Chart.BMP";
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(QString::fromStdString(chart), "BMP"));
    // Switching to the picture kind first asks to confirm losing the text, then asks for a file,
    // which is answered with the chart's path.
    responder.answer(box_answer::ok); // "Text Will Be Lost!"
    responder.answer_text(chart);
    page->findChild<QRadioButton*>("pic")->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(page->findChild<QPushButton*>("loadpic")->text(), "Load A Picture");
    expect_captions_whole();
    // Switching back to text is confirmed the same way before the name is changed and the page is
    // saved.
    responder.answer(box_answer::ok);
    page->findChild<QRadioButton*>("text")->click();
    QCoreApplication::processEvents();
    page->pagename()->setText("Rules of Play");
    page->ok_button()->click();
    // The saved record keeps 200 x 60; the 75 pixels of the editor are not written to the index.
    const auto index = parse_info_page_index(*read_whole_file(folder + "/War.IPX"));
    ASSERT_TRUE(index && index->size() == 1u);
    EXPECT_EQ(index->front().width, 200);
    EXPECT_EQ(index->front().height, 60);
    close_info_page_window();
}

// A BMP whose header announces width x height pixels (24 bits), with no pixels behind it.
std::vector<std::uint8_t> announced_bmp(std::uint32_t width, std::uint32_t height) {
    // The header is 14 file bytes plus 40 info bytes, followed by 16 zero bytes. At 9000 x 9000
    // and 3 bytes a pixel it announces 243,000,000 bytes of pixels.
    std::vector<std::uint8_t> b = {'B', 'M'};
    auto le32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto le16 = [&b](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    le32(54 + 16); // file size
    le32(0);
    le32(54); // pixels start
    le32(40); // info header size
    le32(width);
    le32(height);
    le16(1);  // planes
    le16(24); // bits per pixel
    for (int i = 0; i < 6; ++i)
        le32(0);
    b.resize(b.size() + 16, 0);
    return b;
}

// Each row rewrites slot 2's record and its War.B2 picture, then reloads the set. The responder is
// cleared before opening, so only messages from the open are counted. A refused page shows exactly
// one message naming the file and the reason.
TEST_F(info_pages_test, a_picture_page_is_refused_only_when_unreadable_or_too_big_for_memory_and_says_which) {
    struct row {
        const char* what;
        std::function<void(const std::string&)> write;
        const char* reason; // nullptr: the page opens
    };
    const row rows[] = {
        {"not a picture", [](const std::string& p) { std::ofstream(p) << "not a picture"; },
         "Not a picture this program can read"},
        {"more pixels than memory allows",
         [](const std::string& p) { write_bytes(p, announced_bmp(9000, 9000)); },
         "A picture larger than the program can hold"},
        {"a file over the read limit (sparse: it costs no disk)",
         [](const std::string& p) {
             std::ofstream(p) << "BM";
             // truncate extends the two-byte file to one byte past max_file_bytes without writing
             // its content.
             ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(max_file_bytes) + 1), 0);
         },
         "File too large"},
        {"40,000 pixels wide and 2 high",
         [](const std::string& p) {
             // A very wide but thin picture is small in memory and must open without a message.
             QImage wide(40000, 2, QImage::Format_RGB32);
             wide.fill(Qt::darkGreen);
             ASSERT_TRUE(wide.save(QString::fromStdString(p), "BMP"));
         },
         nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        write_bytes(folder + "/War.IPX", record(2, 40, 60, 200, 200, "Chart"));
        const std::string picture = folder + "/War.B2";
        r.write(picture);
        load_info_page_set();
        responder.clear();
        open_info_page(2);
        info_page* page = open_info_page_window();
        if (!r.reason) {
            EXPECT_TRUE(page);
            EXPECT_TRUE(responder.shown().empty());
            close_info_page_window();
            continue;
        }
        EXPECT_FALSE(page);
        ASSERT_EQ(responder.shown().size(), 1u);
        const std::string& text = responder.shown()[0].text;
        EXPECT_EQ(text.rfind("Could not open Info-Page picture file", 0), 0u) << text;
        EXPECT_NE(text.find(picture), std::string::npos) << text;
        EXPECT_NE(text.find(r.reason), std::string::npos) << text;
    }
}

// Replacing slot 0 with a longer name keeps it between the same neighbours. A slot with no record
// is appended at the end. Deleting slot 0 leaves the others in order.
TEST_F(info_pages_test, a_record_is_replaced_in_place_and_left_out_alone) {
    const auto first = record(3, 300, 59, 80, 400, "Orders");
    const auto second = record(0, 10, 20, 640, 480, "Rules");
    const auto third = record(7, 1, 2, 100, 100, "Map");
    write_bytes(folder + "/War.IPX", joined({first, second, third}));
    ASSERT_TRUE(write_info_page_index_record({0, "Rules of Play", 59, 59, 700, 500}));
    EXPECT_EQ(*read_whole_file(folder + "/War.IPX"),
              joined({first, record(0, 59, 59, 700, 500, "Rules of Play"), third}));
    // An x of -5 is stored as 0, and a y of 70,000 as 62,499, the largest pair 249, 249 (249 x 250
    // + 249).
    ASSERT_TRUE(write_info_page_index_record({9, "New", -5, 70000, 150, 150}));
    EXPECT_EQ(*read_whole_file(folder + "/War.IPX"),
              joined({first, record(0, 59, 59, 700, 500, "Rules of Play"), third,
                      record(9, 0, 62499, 150, 150, "New")}))
        << "added at the end; a negative place as 0, a large one as the largest";
    ASSERT_TRUE(delete_info_page_index_record(0));
    EXPECT_EQ(*read_whole_file(folder + "/War.IPX"),
              joined({first, third, record(9, 0, 62499, 150, 150, "New")}));
}

// Dropping the last byte leaves the name one byte short of its length byte. Loading warns, yet
// War.T0 still loads under the default name. The next record write saves the damaged bytes as
// War.BAD and starts the index over with only that record.
TEST_F(info_pages_test, a_damaged_index_loses_nothing) {
    auto bytes = joined({record(0, 10, 20, 640, 480, "Rules")});
    bytes.pop_back(); // the name cut short
    write_bytes(folder + "/War.IPX", bytes);
    std::ofstream(folder + "/War.T0") << "Turn sequence";
    load_info_page_set();
    EXPECT_TRUE(responder.saw("Info-Page Index Damaged"));
    EXPECT_EQ(ip_array[0].type, 'T') << "the page is still there";
    EXPECT_EQ(ip_array[0].name, "Not Named");
    ASSERT_TRUE(write_info_page_index_record({0, "Rules", 10, 20, 640, 480}));
    EXPECT_EQ(*read_whole_file(folder + "/War.BAD"), bytes) << "the damaged index is kept";
    EXPECT_EQ(*read_whole_file(folder + "/War.IPX"), joined({record(0, 10, 20, 640, 480, "Rules")}));
    // Each of these is refused: the first lacks a leading ';' and the last stops after its slot
    // byte.
    const std::vector<std::vector<std::uint8_t>> not_records = {
        {'x'}, {';', 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {';', 1}};
    for (const auto& b : not_records)
        EXPECT_FALSE(parse_info_page_index(b));
}

// With no stored path, only War.IPX, named after the game file, would be taken, and none is there.
TEST_F(info_pages_test, only_the_games_own_index_is_taken) {
    // Another game's index in the folder: this game, with no stored set, has no pages and asks nothing.
    write_bytes(folder + "/Other.IPX", record(0, 10, 20, 640, 480, "Their rules"));
    std::ofstream(folder + "/Other.T0") << "theirs";
    load_info_page_set();
    EXPECT_EQ(ip_array[0].type, 0);
    EXPECT_TRUE(game_settings.info_page_set_path.empty());
    EXPECT_EQ(responder.unanswered(), 0);
    // A stored set that moved with the game is found beside it by its name.
    write_bytes(folder + "/Pages.IPX", record(2, 10, 20, 640, 480, "Ours"));
    std::ofstream(folder + "/Pages.T2") << "ours";
    // A stored path whose folder is gone is tried by its file name, Pages.IPX, in the game's
    // folder, and the stored path is updated to where it was found.
    game_settings.info_page_set_path = "/gone/Pages.IPX";
    load_info_page_set();
    EXPECT_EQ(ip_array[2].name, "Ours");
    EXPECT_EQ(game_settings.info_page_set_path, folder + "/Pages.IPX");
    // One that is nowhere is asked for; cancel leaves the game without pages.
    game_settings.info_page_set_path = "/gone/Missing.IPX";
    // An empty answer stands for Cancel in the file request.
    responder.answer_text(std::nullopt);
    load_info_page_set();
    EXPECT_TRUE(responder.saw("Info-Pages Not Found"));
    EXPECT_TRUE(game_settings.info_page_set_path.empty());
}

// The set's path is written into the saved game, cleared by new_game and then by hand, and
// restored by reading the saved game. Loading from it gives slot 4 its name and text kind.
TEST_F(info_pages_test, the_games_index_is_kept_with_the_saved_game) {
    write_bytes(folder + "/Notes.IPX", record(4, 10, 20, 300, 200, "Scenario"));
    std::ofstream(folder + "/Notes.T4") << "Hold the bridge";
    game_settings.info_page_set_path = folder + "/Notes.IPX";
    ASSERT_TRUE(write_saved_game());
    new_game();
    game_settings.info_page_set_path.clear();
    ASSERT_TRUE(read_saved_game());
    EXPECT_EQ(game_settings.info_page_set_path, folder + "/Notes.IPX");
    load_info_page_set();
    EXPECT_EQ(ip_array[4].name, "Scenario");
    EXPECT_EQ(ip_array[4].type, 'T');
}

} // namespace
