// The LOS characteristics and terrain values forms: what they store, what they refuse, and that
// the values come back from a saved game; the LOS check form's captions by their fields.
#include "test_support.h"

#include <QTest>

#include "data/game_settings.h"
#include "data/los_settings.h"
#include "data/saved_game.h"
#include "los/forms/get_los_check_values_form.h"
#include "los/forms/los_settings_forms.h"
#include "platform/files.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

namespace {

// Resets the LOS settings and a three-terrain table; use_elevations starts at 0 so that the test
// can see OK on the terrain form set it to 1.
class los_forms_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        los_settings = los_settings_struct{};
        terrain_los_array.assign(3, terrain_los_struct{});
        game_settings.use_elevations = 0;
    }
    void TearDown() override {
        terrain_los_array.clear();
        los_settings = los_settings_struct{};
        game_settings.use_elevations = 0;
    }
    // Writes the game to a temporary file, wipes the settings and the terrain table, then reads
    // the file back, so the values checked afterwards can only come from the file.
    static void reopen() {
        const std::string path = make_temp_folder() + "/Los.OPS";
        ASSERT_TRUE(write_saved_game_file(path, false));
        los_settings = los_settings_struct{};
        terrain_los_array.assign(3, terrain_los_struct{});
        const auto bytes = read_whole_file(path);
        ASSERT_TRUE(bytes && read_saved_game_bytes(*bytes));
    }
};

TEST_F(los_forms_test, settings_are_stored_checked_against_their_fields_and_kept_by_the_file) {
    {
        los_settings_form f(nullptr);
        f.create_form();
        // Range 0 shows "Unlimited" and is stored as -1.
        f.range_ud()->setValue(0);
        EXPECT_EQ(f.range_text()->text().toStdString(), "Unlimited");
        // A points to block of 0 is stored as 1.
        f.points_to_block_ud()->setValue(0);
        // The texts take what the file's fields hold, as they are typed.
        QTest::keyClicks(f.hex_units_text(), "kilometres."); // eleven characters: one more than the field holds
        EXPECT_EQ(f.hex_units_text()->text().toStdString(), "kilometres") << "ten: the field full, no closing 0";
        QTest::keyClicks(f.hex_size_text(), "700001");
        EXPECT_EQ(f.hex_size_text()->text().toStdString(), "70000");
        EXPECT_FALSE(f.apply_los_settings()) << "more than the file's field holds";
        EXPECT_TRUE(responder.saw("Hex Size Error"));
        // The refused apply stores no field, not even those before the bad one.
        EXPECT_EQ(los_settings.points_to_block, 100) << "nothing stored";
        f.hex_size_text()->setText("250");
        f.elev_text()->setText("10 metres");
        f.cliff_ud()->setValue(4);
        f.smoothing()->setChecked(false);
        EXPECT_TRUE(f.apply_los_settings());
    }
    EXPECT_EQ(los_settings.maximum_range, -1);
    EXPECT_EQ(los_settings.points_to_block, 1);
    reopen();
    EXPECT_EQ(los_settings.hex_size, 250);
    EXPECT_EQ(name_of(los_settings.hex_units), "kilometres");
    EXPECT_EQ(name_of(los_settings.elevation_level_text), "10 metres");
    EXPECT_EQ(los_settings.cliff_elevation, 4);
    EXPECT_EQ(los_settings.ground_smoothing, 0);
    EXPECT_EQ(los_settings.maximum_range, -1);
    // A new form reads -1 back as "Unlimited".
    los_settings_form again(nullptr);
    again.create_form();
    EXPECT_EQ(again.range_text()->text().toStdString(), "Unlimited");
}

TEST_F(los_forms_test,
       terrain_values_are_edited_on_a_copy_and_ground_levels_ask_before_they_replace_the_map) {
    {
        los_terrain_vals_form f(nullptr);
        f.create_form();
        // One list item for each of the three terrain entries.
        ASSERT_EQ(f.terrain_list()->count(), 3);
        f.blockpts_ud()->setValue(40);
        f.agl_ud()->setValue(2);
        // The form moves on to terrain 1, so the spotting percent goes to that terrain.
        f.next()->click();
        f.spot_percent_ud()->setValue(10);
        EXPECT_EQ(terrain_los_array[0].block_points, 0) << "a copy until OK";
        f.ok_button()->click();
    }
    EXPECT_EQ(terrain_los_array[0].block_points, 40);
    EXPECT_EQ(terrain_los_array[0].height_above_ground, 2);
    EXPECT_EQ(terrain_los_array[1].percent_when_spotting, 10);
    // No ground level changed, so no question is asked and terrain ground levels stay off.
    EXPECT_FALSE(responder.saw("Replace Map Elevations with Terrain?"));
    EXPECT_EQ(los_settings.terrain_ground_levels_in_use, 0);
    EXPECT_EQ(game_settings.use_elevations, 1);
    {
        los_terrain_vals_form f(nullptr);
        f.create_form();
        // A ground level changed on terrain 0 makes OK ask before replacing the map's elevations.
        f.gl_ud()->setValue(3);
        responder.answer(box_answer::cancel);
        f.ok_button()->click();
        EXPECT_EQ(terrain_los_array[0].ground_level, 0) << "Cancel saves nothing";
        responder.answer(box_answer::ok);
        f.ok_button()->click();
    }
    EXPECT_EQ(terrain_los_array[0].ground_level, 3);
    // Accepting turns terrain ground levels on.
    EXPECT_EQ(los_settings.terrain_ground_levels_in_use, 1);
    reopen();
    EXPECT_EQ(terrain_los_array[0].ground_level, 3);
    EXPECT_EQ(terrain_los_array[1].percent_when_spotting, 10);
}

// A caption stands just above or beside the field it names, not half a list's height away.
TEST(los_check_form, each_caption_stands_by_the_field_it_names) {
    get_los_check_values_form f(nullptr);
    f.show();
    QApplication::processEvents();
    // A label can be wider than its text, so the text's box is placed inside the label's contents
    // by its alignment, then mapped to form coordinates.
    const auto text_box = [&f](QLabel* l) {
        // The text's own box within the label, as its alignment puts it.
        QRect box = QStyle::alignedRect(l->layoutDirection(), l->alignment(), l->sizeHint(), l->contentsRect());
        return QRect(l->mapTo(&f, box.topLeft()), box.size());
    };
    const std::pair<const char*, const char*> captions[] = {
        {"Radius (hexes):", "radius_ud"}, {"Spotter:", "spot_agl_ud"}, {"Target:", "tgt_agl_ud"}};
    for (const auto& [caption, field_name] : captions) {
        SCOPED_TRACE(caption);
        QLabel* label = nullptr;
        // Keeps the last label whose text matches the caption.
        for (QLabel* l : f.findChildren<QLabel*>())
            if (l->text() == caption) label = l;
        auto* field = f.findChild<QSpinBox*>(field_name);
        ASSERT_TRUE(label && field);
        const QRect text = text_box(label);
        const QRect box(field->mapTo(&f, QPoint(0, 0)), field->size());
        // Beside it (the same line) or just above it.
        const bool beside = text.center().y() >= box.top() && text.center().y() <= box.bottom();
        // Above means the text ends at or above the field's top, at most 12 pixels over it.
        const bool above = text.bottom() <= box.top() && box.top() - text.bottom() <= 12;
        EXPECT_TRUE(beside || above) << "text " << text.y() << "+" << text.height() << ", field at " << box.y();
    }
}

} // namespace
