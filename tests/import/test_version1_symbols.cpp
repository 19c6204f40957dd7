// A version-1 symbol set written out by hand (.SET, .TER, .SYM), converted into today's tables and
// strips, and its 8-bit strip bitmaps.
#include "test_support.h"

#include "data/file_journal.h"
#include "data/symbol_set.h"
#include "data/symbols.h"
#include "import/forms/version1_convert_forms.h"
#include "import/version1_files.h"
#include "import/version1_relink.h"
#include "import/version1_symbols.h"
#include "mainwin/game_open.h"
#include "platform/files.h"
#include "players/modal_driver.h"
#include "platform/canvas.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <csignal>

#include <fstream>
#include <map>
#include <set>

namespace {

using namespace version1_files;

// tiles_set's .TER puts ':' bytes inside Wood's 4-pixel cell, so counting ':' bytes would find
// more symbols than the two it holds. Its .SYM holds Inf with all three images and Art, which
// stops after one image with no '['. Art is therefore left out and a note is recorded.
TEST(version1_symbols_test, terrain_pieces_and_masks_by_their_own_structure) {
    const auto [set, ter, sym] = tiles_set();
    std::string failed;
    const auto v1 = convert_version1_symbols(set, ter, sym, failed);
    ASSERT_TRUE(v1) << failed;
    EXPECT_EQ(v1->proposed_name, "Tiles");
    const symbol_state& s = v1->set;
    ASSERT_EQ(s.terrain_symbol_count, 2) << "counted by structure, not by ':' bytes";
    EXPECT_EQ(s.mask_symbol_count, 2);
    ASSERT_EQ(s.piece_symbol_count, 1);
    EXPECT_EQ(name_of(s.terrain_symbols[1].name), "Wood");
    // Wood is the second symbol of each strip, so in the 8-pixel strip it follows Clear's columns
    // 0 to 7 and takes columns 8 to 15.
    EXPECT_EQ(s.terrain_symbols[1].left[2], 8);
    EXPECT_EQ(s.terrain_symbols[1].right[2], 15);
    EXPECT_EQ(s.terrain_symbols[0].mask, 1) << "mask numbers count from 1";
    EXPECT_EQ(s.terrain_symbols[1].mask, 2);
    // Inf's images are given as width and height, then the pixels: first 3 x 2, then 5 x 3 after
    // '[', then 7 x 4 after '('. The 5-wide image therefore ends at column 4 and the 4-high one at
    // row 3.
    EXPECT_EQ(s.piece_symbols[0].right[1], 4);
    EXPECT_EQ(s.piece_symbols[0].bottom[2], 3);
    EXPECT_EQ(s.display_flag_2, 1);
    EXPECT_FALSE(v1->notes.empty()) << "the symbol without its '['";
    // Strips: widths rounded up to 4; pixels as colour-table indices; the mask white where
    // the terrain was colour 0.
    const version1_strip& t0 = v1->strips[symbol_kind_terrain][0];
    // The 4-pixel terrain strip lays Clear and Wood side by side, 2 x 4 = 8 columns by 4 rows. Row
    // 0 reads Clear's colour 2 at column 1 and Wood's first pixel, colour 0, at column 4.
    EXPECT_EQ(t0.width, 8);
    EXPECT_EQ(t0.height, 4);
    EXPECT_EQ(t0.pixels[1], convert_version1_colour(2));
    EXPECT_EQ(t0.pixels[4], convert_version1_colour(0));
    // In the mask strip, column 4 is that colour-0 pixel, while column 5 is one of Wood's ':'
    // pixels.
    EXPECT_EQ(v1->strips[symbol_kind_mask][0].pixels[4], 14);
    EXPECT_EQ(v1->strips[symbol_kind_mask][0].pixels[5], 0);
    // Inf's first image is 3 x 2, so its strip is widened to 4 and column 3 of row 0 is padding.
    EXPECT_EQ(v1->strips[symbol_kind_piece][0].width, 4);
    EXPECT_EQ(v1->strips[symbol_kind_piece][0].height, 2);
    EXPECT_EQ(v1->strips[symbol_kind_piece][0].pixels[3], 0) << "not covered by a symbol";

    // A .SET header whose middle cell size is 0 makes the conversion fail.
    EXPECT_FALSE(convert_version1_symbols({2, 0, 4}, ter, sym, failed));
    // These are the converted values of colour codes 0 to 16 in order; codes 15 and 16 give the
    // same value.
    const int colours[] = {15, 14, 13, 19, 127, 17, 138, 18, 1, 16, 20, 21, 4, 69, 13, 29, 29};
    for (int v = 0; v < 17; ++v)
        EXPECT_EQ(convert_version1_colour(v), colours[v]) << v;
    EXPECT_EQ(convert_version1_colour(-3), 29) << "a hexside code of 17 reduced by 20";
}

// A 3 x 2 strip comes out as a 54-byte header, then 256 palette entries of four bytes each (1,078
// bytes up to the pixels, which is 0x0436 at offsets 10 and 11), then two rows of 3 pixels, each
// padded to 4 bytes.
TEST(version1_symbols_test, strips_are_8_bit_bitmaps_with_the_palette_bottom_row_first) {
    version1_strip strip;
    strip.width = 3;
    strip.height = 2;
    strip.pixels = {1, 2, 3, 4, 5, 6};
    std::uint8_t palette[256][3];
    for (int i = 0; i < 256; ++i) {
        palette[i][0] = static_cast<std::uint8_t>(i);
        palette[i][1] = static_cast<std::uint8_t>(255 - i);
        palette[i][2] = 7;
    }
    const byte_vector b = strip_bitmap_bytes(strip, palette);
    ASSERT_EQ(b.size(), 1078u + 4u * 2u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[2], b.size() & 0xFF);
    EXPECT_EQ(b[10], 0x36);
    EXPECT_EQ(b[11], 0x04);
    EXPECT_EQ(b[28], 8) << "bits per pixel";
    EXPECT_EQ(b[38], 640 & 0xFF);
    // Palette entries are stored blue, green, red, spare, so entry 5 reads 7 first and its red
    // value, 5, sits two bytes on.
    EXPECT_EQ(b[54 + 4 * 5], 7) << "palette entry 5: blue first";
    EXPECT_EQ(b[54 + 4 * 5 + 2], 5);
    // Pixel rows are stored bottom first, so the data starts with row 1 (4, 5, 6), and the fourth
    // byte of that row is padding.
    EXPECT_EQ(b[1078], 4) << "the bottom row first";
    EXPECT_EQ(b[1081], 0) << "padded to four";
    // The picture loads back with the palette's colours.
    const std::string path = make_temp_folder() + "/strip.bmp";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    // Column 2 of the top row holds index 3, which the palette maps to red 3, green 252, blue 7.
    const QImage img(QString::fromStdString(path));
    ASSERT_EQ(img.size(), QSize(3, 2));
    EXPECT_EQ(img.pixel(2, 0) & 0xFFFFFF, qRgb(3, 252, 7) & 0xFFFFFFu);
}

// relinked_version1_bytes looks after the 0xFE for the old name, matched without regard to letter
// case ("xx" against "XX"). A map link must be followed by ".SYM:" and a game link by ".MAP" and
// 0xFE. No bytes are given when nothing is rewritten, and the bytes around the link are kept as
// they were.
TEST(version1_symbols_test, links_are_rewritten_only_where_they_name_the_old_file) {
    const auto bytes = [](const std::string& head, const std::string& tail) {
        byte_vector v(head.begin(), head.end());
        v.push_back(0xFE);
        v.insert(v.end(), tail.begin(), tail.end());
        return v;
    };
    // A refused rewrite is shown as "(none)" so each row's outcome compares as one string.
    const auto as_text = [](const std::optional<byte_vector>& v) {
        return v ? std::string(v->begin(), v->end()) : std::string("(none)");
    };
    const std::string fe = "\xFE";
    struct row {
        byte_vector in;
        version1_link_kind kind;
        std::string out;
    } rows[] = {
        {bytes("Map{\x05\x04", "xx.SYM:rest"), version1_link_kind::map_file, "Map{\x05\x04" + fe + "New.SYM:rest"},
        {bytes("T", "XX.MAP" + fe + "rest"), version1_link_kind::game_file, "T" + fe + "New.MAP" + fe + "rest"},
        {bytes("Map", "YY.SYM:rest"), version1_link_kind::map_file, "(none)"},           // another link
        {bytes("Map", "XX.SYM rest"), version1_link_kind::map_file, "(none)"},           // no ':' ends it
        {bytes("Map", "XXXXXXXXXXXXXXXXXXXXX.SYM:"), version1_link_kind::map_file, "(none)"}, // too long
        {byte_vector{'M', 'a', 'p'}, version1_link_kind::map_file, "(none)"},            // no 0xFE
        {byte_vector{0xFD, 0xFE, 'X', 'X', '.', ':'}, version1_link_kind::map_file, "(none)"}, // of today
    };
    for (const row& r : rows)
        EXPECT_EQ(as_text(relinked_version1_bytes(r.in, "XX", "New", r.kind)), r.out) << std::string(r.in.begin(), r.in.end());
}

// Conversions here go through load_symbol_set on an XX.SET path with load_for_game set, after
// install_version1_converters. The rename form is answered by a watcher set up before the load
// starts.
class version1_symbol_conversion_test : public fresh_game_test {
protected:
    // Converts the version-1 set in `folder` under the name it proposes, over a set that may stand
    // there.
    bool convert(const std::string& folder) {
        responder.answer_caption("File Name Warning", box_answer::no); // write over the set standing there
        symbol_set_path = folder + "/XX.SET";
        load_for_game = true;
        install_version1_converters();
        // The form is accepted with its proposed name, which for tiles_set is Tiles.
        when_modal<RenameVersion1FileForm>([](RenameVersion1FileForm& f) { f.ok_button()->click(); });
        const bool loaded = load_symbol_set();
        // Watchers still waiting, for example when no form appeared, are dropped so they do not
        // carry into the next call.
        drop_waiting_modal_watchers();
        return loaded;
    }
};

// The companions are written as XX.SET, xx.ter and XX.SYM, and two maps link to XX.SYM. The rename
// form's watcher checks the proposed name and replaces it with Tiles2.
TEST_F(version1_symbol_conversion_test, the_set_is_written_under_its_new_name_loaded_and_the_maps_relinked) {
    const std::string folder = make_temp_folder();
    const auto files = tiles_set();
    ASSERT_TRUE(write_file_atomic(folder + "/XX.SET", files.set));
    ASSERT_TRUE(write_file_atomic(folder + "/xx.ter", files.ter)); // the companions in any letter case
    ASSERT_TRUE(write_file_atomic(folder + "/XX.SYM", files.sym));
    const std::string map_head = std::string("Board{\x05\x04\xFE");
    const auto text_bytes = [](const std::string& t) { return byte_vector(t.begin(), t.end()); };
    ASSERT_TRUE(write_file_atomic(folder + "/BOARD.MAP", text_bytes(map_head + "XX.SYM:\x01\x02")));
    ASSERT_TRUE(write_file_atomic(folder + "/OLD(Conv).MAP", text_bytes(map_head + "XX.SYM:")));
    symbol_set_path = folder + "/XX.SET";
    load_for_game = true;
    install_version1_converters();
    when_modal<RenameVersion1FileForm>([](RenameVersion1FileForm& f) {
        EXPECT_EQ(f.windowTitle(), "Version 1 Symbol Conversion");
        EXPECT_EQ(f.name_to_edit()->text(), "Tiles");
        f.name_to_edit()->setText("Tiles2");
        f.ok_button()->click();
    });
    const bool loaded = load_symbol_set();
    ASSERT_TRUE(loaded);
    // symbol_set_path follows the new name, and the strips are written beside it as Tiles2 plus a
    // suffix, with the extension .BMP.
    EXPECT_EQ(symbol_set_path, folder + "/Tiles2.SET");
    EXPECT_EQ(symbols->terrain_symbol_count, 2);
    EXPECT_EQ(symbols->piece_symbol_count, 1);
    for (const char* strip : {"-T1", "-T3", "-U2", "-M1", "-M3"})
        EXPECT_TRUE(path_is_readable_file(folder + "/Tiles2" + strip + ".BMP")) << strip;
    // Each old file is renamed with "(Conv)" before its extension, keeping its own letter case,
    // and XX.SET itself is gone.
    EXPECT_EQ(*read_whole_file(folder + "/XX(Conv).SET"), files.set) << "the old files kept whole";
    EXPECT_EQ(*read_whole_file(folder + "/xx(Conv).ter"), files.ter);
    EXPECT_TRUE(path_is_readable_file(folder + "/XX(Conv).SYM"));
    EXPECT_FALSE(path_is_readable_file(folder + "/XX.SET"));
    // BOARD.MAP's link is rewritten and the bytes after it are kept. OLD(Conv).MAP, whose name
    // carries "(Conv)", is left as it was.
    EXPECT_EQ(*read_whole_file(folder + "/BOARD.MAP"), text_bytes(map_head + "Tiles2.SYM:\x01\x02"));
    EXPECT_EQ(*read_whole_file(folder + "/OLD(Conv).MAP"), text_bytes(map_head + "XX.SYM:")) << "never relinked";
    // Relinking a map raises an "Additional File Modification" message.
    EXPECT_TRUE(responder.saw("Additional File Modification"));
    // What was written reads back as a set of today.
    symbol_state again;
    // parse_symbol_set reads the written Tiles2.SET back with the same two terrain symbols.
    ASSERT_TRUE(parse_symbol_set(*read_whole_file(folder + "/Tiles2.SET"), again));
    EXPECT_EQ(again.terrain_symbol_count, 2);
}

// With writes cut after 100 bytes, the strip write fails and "OUT error!" is shown.
// symbol_set_path stays on XX.SET, the three old files keep their names, and no Tiles.SET appears.
TEST_F(version1_symbol_conversion_test, a_strip_that_cannot_be_written_leaves_the_old_set_whole) {
    const std::string folder = make_temp_folder();
    ASSERT_TRUE(write_tiles_set(folder));
    symbol_set_path = folder + "/XX.SET";
    load_for_game = true;
    install_version1_converters();
    when_modal<RenameVersion1FileForm>([](RenameVersion1FileForm& f) { f.ok_button()->click(); });
    set_write_failure_after(100); // the first strip is cut short
    const bool loaded = load_symbol_set();
    set_write_failure_after(-1);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(responder.saw("OUT error!"));
    EXPECT_EQ(symbol_set_path, folder + "/XX.SET");
    for (const char* name : {"/XX.SET", "/XX.TER", "/XX.SYM"})
        EXPECT_TRUE(path_is_readable_file(folder + name)) << name << " not renamed";
    EXPECT_FALSE(path_is_readable_file(folder + "/Tiles.SET"));
}

// A set of today standing under the new name keeps every one of its files whenever the
// conversion cannot write one of its own (the strips and the set go whole or not at all).
TEST_F(version1_symbol_conversion_test, a_write_that_fails_anywhere_leaves_a_set_standing_under_the_new_name_whole) {
    // The files a conversion writes, and their sizes.
    const std::string first = make_temp_folder();
    // A first conversion in its own folder lists the ten Tiles files it writes and collects their
    // distinct sizes.
    ASSERT_TRUE(write_tiles_set(first));
    ASSERT_TRUE(convert(first));
    std::set<std::size_t> sizes;
    std::vector<std::string> written;
    for (const std::string& name : list_files(first, "Tiles*")) {
        written.push_back(name);
        sizes.insert(read_whole_file(first + "/" + name)->size());
    }
    ASSERT_EQ(written.size(), 10u) << "nine strips and the set";
    // For each size, writes are cut after size - 1 bytes, so every file at least that large fails
    // to write. Ten "old" files stand under the new names beforehand, each told apart by a byte
    // holding its name length.
    for (const std::size_t size : sizes) {
        SCOPED_TRACE("writes of " + std::to_string(size) + " bytes or more fail");
        const std::string folder = make_temp_folder();
        ASSERT_TRUE(write_tiles_set(folder));
        std::map<std::string, byte_vector> standing;
        for (const std::string& name : written) {
            standing[name] = byte_vector{'o', 'l', 'd', static_cast<std::uint8_t>(name.size())};
            ASSERT_TRUE(write_file_atomic(folder + "/" + name, standing[name]));
        }
        set_write_failure_after(static_cast<long long>(size) - 1);
        const bool loaded = convert(folder);
        set_write_failure_after(-1);
        EXPECT_FALSE(loaded);
        // Every standing file must read back byte for byte, and the folder must hold only them and
        // the three XX files.
        for (const auto& [name, bytes] : standing)
            EXPECT_EQ(read_whole_file(folder + "/" + name), bytes) << name;
        EXPECT_EQ(list_files(folder, "*").size(), standing.size() + 3) << "nothing else is left";
    }
}


// Killed at any step of its files, a conversion over a set standing under the new name leaves each
// file old or new; the next open in the folder names the stopped command with the files it kept,
// and Yes puts the standing set back whole.
TEST_F(version1_symbol_conversion_test, a_conversion_killed_at_any_step_over_a_standing_set_is_offered_back_whole) {
    // What a whole conversion writes.
    const std::string first = make_temp_folder();
    // The ten files of a whole conversion are recorded, to compare against after each stopped run.
    ASSERT_TRUE(write_tiles_set(first));
    ASSERT_TRUE(convert(first));
    std::map<std::string, byte_vector> converted;
    for (const std::string& name : list_files(first, "Tiles*"))
        converted[name] = *read_whole_file(first + "/" + name);
    ASSERT_EQ(converted.size(), 10u);
    int finished_at = 0, offered = 0;
    // Each pass kills the conversion at one journal step later than the pass before. The first
    // pass whose conversion ends before its kill step sets finished_at and stops the loop.
    for (int kill_at = 1; kill_at < 200 && !finished_at; ++kill_at) {
        SCOPED_TRACE("killed at step " + std::to_string(kill_at));
        const std::string folder = make_temp_folder();
        ASSERT_TRUE(write_tiles_set(folder));
        std::map<std::string, byte_vector> standing;
        for (const auto& entry : converted) {
            standing[entry.first] = byte_vector{'o', 'l', 'd', static_cast<std::uint8_t>(entry.first.size())};
            ASSERT_TRUE(write_file_atomic(folder + "/" + entry.first, standing[entry.first]));
        }
        // The conversion runs under run_with_time_limit, where the hook raises SIGKILL at the
        // kill_at-th journal step. A code of 0 means it finished; -1 means it was killed.
        const int code = run_with_time_limit(60, [&, this] {
            int steps = 0;
            file_journal_step_hook = [&steps, kill_at] {
                if (++steps == kill_at) ::raise(SIGKILL);
            };
            return convert(folder) ? 0 : 1;
        });
        if (code == 0)
            finished_at = kill_at;
        else
            ASSERT_EQ(code, -1) << "the child was killed";
        // Every new-named file must be whole, holding either the standing bytes or the converted
        // ones; all_new records whether all of them were converted.
        bool all_new = true;
        for (const auto& [name, bytes] : converted) {
            const auto now = read_whole_file(folder + "/" + name);
            ASSERT_TRUE(now) << name;
            EXPECT_TRUE(*now == bytes || *now == standing[name]) << name << " is old or new";
            all_new = all_new && *now == bytes;
        }
        // offer_left_kept_files is answered Yes. When it asks, its message names "Convert Version
        // 1 File" and every standing file must be back. When it does not ask after a finished run,
        // the conversion's files must all be in place.
        scripted_responder answers;
        answers.answer_caption("Files Kept by a Stopped Command", box_answer::yes);
        offer_left_kept_files(folder);
        offered += answers.count("Files Kept by a Stopped Command");
        if (answers.saw("Files Kept by a Stopped Command")) {
            EXPECT_TRUE(answers.saw("Files Kept by a Stopped Command", "\"Convert Version 1 File\""));
            for (const auto& [name, bytes] : standing)
                EXPECT_EQ(read_whole_file(folder + "/" + name), bytes) << name << " is put back";
        } else if (code == 0) {
            EXPECT_TRUE(all_new) << "the conversion went through";
        }
        EXPECT_TRUE(list_files(folder, "*.zel-kept-*").empty() && list_files(folder, ".zel2-command-*").empty())
            << "something of the command is left";
    }
    // Runs that went more than 20 steps before finishing, and more than five stopped runs being
    // offered back, show the kill points fell across the whole conversion.
    EXPECT_GT(finished_at, 20) << "the conversion ran to its end";
    EXPECT_GT(offered, 5);
}

} // namespace
