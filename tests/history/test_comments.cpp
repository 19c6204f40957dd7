// Comments: written through their forms, recorded by name, saved with the game and shown again
// by the replay, asking once for a file that is not where comments are looked for.
#include "history_fixture.h"

#include "data/history_records.h"
#include "data/saved_game.h"
#include "history/comments.h"
#include "history/forms/comment_forms.h"
#include "history/replay.h"
#include "platform/app_services.h"
#include "platform/files.h"
#include "play/forms/replay_forms.h"
#include "players/modal_driver.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <fstream>

namespace {

// Builds on the demo game with a fresh history, empties comment_folder before and after each test,
// and swaps the sound player for one that only appends each path it is given to played.
class comments_test : public demo_history_test {
protected:
    void SetUp() override {
        demo_history_test::SetUp();
        comment_folder.clear();
        set_wave_player([this](const std::string& path) { played.push_back(path); });
    }
    void TearDown() override {
        // The player's lambda captures this fixture, so it is cleared before the base TearDown and
        // is not left pointing at a finished test.
        set_wave_player(nullptr);
        comment_folder.clear();
        demo_history_test::TearDown();
    }
    // One comment record as the tests compare it: player number, comment kind, and the text or
    // file name; the defaulted == lets whole lists be compared at once.
    struct comment {
        std::int64_t player, kind;
        std::string text;
        bool operator==(const comment&) const = default;
    };
    // Walks the whole history and keeps only comment records, in history order, reading their
    // player, kind and text fields by name.
    static std::vector<comment> comments() {
        std::vector<comment> out;
        const auto records = walk_history(game->history_stream);
        for (const auto& r : *records) {
            if (r.code != history_code_comment) continue;
            record_fields f;
            read_record_fields(game->history_stream, r, f);
            out.push_back({f.number("player"), f.number("kind"), f.bytes("text")});
        }
        return out;
    }
    // Queues a handler for the next comment text form that types the text and presses cb_1, so it
    // must be called before the click that opens that form.
    static void write_text(const std::string& text) {
        when_modal<comment_text_form>([text](comment_text_form& f) {
            f.enter_text_box()->setPlainText(QString::fromStdString(text));
            f.cb_1()->click();
        });
    }
    std::vector<std::string> played;
};

TEST_F(comments_test, texts_and_a_sound_are_recorded_one_after_another_and_an_empty_text_is_not) {
    const std::string folder = make_temp_folder();
    const std::string sound = folder + "/horn.wav";
    // A file holding only "RIFF" is enough here, since the replaced player only notes the path and
    // never reads the file.
    std::ofstream(sound) << "RIFF";
    when_modal<add_comment_form>([&](add_comment_form& f) {
        write_text("Advance at dawn");
        f.add_text_button()->click();
        // The empty text goes through the same form, yet the expected list has only two records:
        // it adds nothing.
        write_text("");
        f.add_text_button()->click();
        // The sound is heard, then kept.
        responder.answer_text(sound).answer(box_answer::yes);
        f.sound_button()->click();
        f.done_button()->click();
    });
    run_add_comment_form();
    // Both comments carry player 250, and the sound is stored by its bare file name, which
    // comment_file_path resolves back to the folder it was picked from.
    EXPECT_EQ(comments(), (std::vector<comment>{{250, comment_text, "Advance at dawn"},
                                                {250, comment_sound, "horn.wav"}}));
    EXPECT_EQ(played, std::vector<std::string>{sound});
    EXPECT_EQ(comment_file_path("horn.wav"), folder + "/horn.wav");
    EXPECT_EQ(comment_author(250), "Visitor");
    EXPECT_EQ(comment_author(255), "Visitor");
}

TEST_F(comments_test, enter_takes_the_text_and_shift_or_ctrl_enter_starts_a_new_line) {
    when_modal<add_comment_form>([](add_comment_form& f) {
        when_modal<comment_text_form>([](comment_text_form& t) {
            QTextEdit* box = t.enter_text_box();
            QTest::keyClicks(box, "Hold");
            QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClicks(box, "the");
            QTest::keyClick(box, Qt::Key_Enter, Qt::ControlModifier);
            QTest::keyClicks(box, "bridge");
            QTest::keyClick(box, Qt::Key_Return);
            // The expected text "Hold\nthe\nbridge" shows that Shift+Return and Ctrl+Enter each
            // add a line break, while plain Return ends the entry.
            if (t.isVisible()) t.cb_2()->click(); // Enter did not close it: nothing to record
        });
        f.add_text_button()->click();
        f.done_button()->click();
    });
    run_add_comment_form();
    EXPECT_EQ(comments(), (std::vector<comment>{{250, comment_text, "Hold\nthe\nbridge"}}));
}

TEST_F(comments_test, the_four_kinds_have_pictures_of_their_own_and_a_preview_names_its_author) {
    add_comment_form f(nullptr);
    f.create_form();
    std::vector<QImage> pictures;
    // The buttons are found by object name, pictbttn_1 to pictbttn_4, and each icon drawn at 20 by
    // 20 must differ from every earlier one, so two kinds sharing a picture fail with the button's
    // number.
    for (int i = 1; i <= 4; ++i) {
        auto* b = f.findChild<QPushButton*>(QString("pictbttn_%1").arg(i));
        ASSERT_TRUE(b);
        const QImage image = b->icon().pixmap(20, 20).toImage();
        ASSERT_FALSE(image.isNull());
        for (const QImage& other : pictures)
            EXPECT_NE(image, other) << "pictbttn_" << i;
        pictures.push_back(image);
    }
    // A picture being chosen: its caption names who is commenting, and it may be picked again.
    const std::string folder = make_temp_folder();
    // A real 8 by 8 BMP gives the picture form something it can load, so the form opens and its
    // caption can be read.
    QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(folder + "/map.bmp"), "BMP");
    std::string caption;
    when_modal<comment_pic_form>([&caption](comment_pic_form& p) {
        caption = p.windowTitle().toStdString();
        EXPECT_TRUE(p.pick_again()->isVisible());
        p.cancel()->click();
    });
    responder.answer_text(folder + "/map.bmp");
    f.picture_button()->click();
    // The caption was read inside the handler, before cancel closed the form, and a cancelled
    // picture records nothing.
    EXPECT_EQ(caption, "Visitor Player Picture Comment");
    EXPECT_TRUE(comments().empty());
}

TEST_F(comments_test, a_comment_saved_and_reopened_is_shown_by_the_replay_as_its_author_wrote_it) {
    ASSERT_TRUE(record_text_comment("Hold the bridge"));
    const std::string path = make_temp_folder() + "/Comments.OPS";
    // The false argument writes the file as a copy; reading its bytes back replaces the game in
    // memory, so the replay runs on the reopened history.
    ASSERT_TRUE(write_saved_game_file(path, false));
    const auto bytes = read_whole_file(path);
    ASSERT_TRUE(bytes && read_saved_game_bytes(*bytes));
    std::string shown, label;
    // The replay asks for its delay first; no delay and OK let it go straight to the comment.
    when_modal<set_replay_delay_form>([](set_replay_delay_form& f) {
        f.no_delay_button()->click();
        f.ok_button()->click();
    });
    when_modal<comment_text_form>([&](comment_text_form& f) {
        shown = f.rtb_1()->toPlainText().toStdString();
        label = f.label()->text().toStdString();
        EXPECT_TRUE(f.rtb_1()->isReadOnly());
        f.cb_1()->click();
    });
    view_replay();
    EXPECT_EQ(shown, "Hold the bridge");
    EXPECT_EQ(label, "Comment from Visitor player:");
}

TEST_F(comments_test, a_missing_file_is_asked_for_once_and_cancel_skips_only_that_comment) {
    comment_folder = make_temp_folder();
    ASSERT_TRUE(record_file_comment(comment_sound, "/elsewhere/gone.wav"));
    ASSERT_TRUE(record_text_comment("after the sound"));
    // nullopt answers the file search as cancelled.
    responder.answer_text(std::nullopt); // the search is cancelled
    bool text_shown = false;
    when_modal<set_replay_delay_form>([](set_replay_delay_form& f) {
        f.no_delay_button()->click();
        f.ok_button()->click();
    });
    when_modal<comment_text_form>([&text_shown](comment_text_form& f) {
        text_shown = true;
        f.cb_1()->click();
    });
    view_replay();
    // The not-found box is shown once, the missing sound is never played, and the replay still
    // reaches the text comment after it.
    EXPECT_EQ(responder.count("'gone.wav' Not Found!  You may search or cancel now."), 1);
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(text_shown);
}

TEST_F(comments_test, a_damaged_clip_says_it_could_not_be_opened) {
    const std::string clip = make_temp_folder() + "/broken.avi";
    std::ofstream(clip) << "not a clip at all";
    // The form gets the clip path and author directly, with no history record; either error
    // caption is accepted, and the answer must be cancel.
    comment_video_form f(nullptr, clip, "Visitor");
    f.create_form();
    f.exec();
    EXPECT_EQ(f.answer(), preview_answer::cancel);
    EXPECT_TRUE(responder.saw("File Error!  Aborting Operation.") ||
                responder.saw("Play Error!  Aborting Operation."));
}

TEST_F(comments_test, a_picture_that_cannot_be_shown_is_named_with_the_reason_and_no_empty_window_opens) {
    comment_folder = make_temp_folder();
    const std::string picture = comment_folder + "/torn.bmp";
    // Text in place of image data gives the replay a picture it cannot load: an information box
    // must name the path and the reason, and the picture form must never open.
    std::ofstream(picture) << "not a picture";
    ASSERT_TRUE(record_file_comment(comment_picture, picture));
    bool window = false;
    when_modal<set_replay_delay_form>([](set_replay_delay_form& f) {
        f.no_delay_button()->click();
        f.ok_button()->click();
    });
    when_modal<comment_pic_form>([&window](comment_pic_form& p) {
        window = true;
        p.cancel()->click();
    });
    view_replay();
    EXPECT_FALSE(window);
    EXPECT_TRUE(responder.saw("Information", picture));
    EXPECT_TRUE(responder.saw("Information", "Not a picture this program can read"));
}

} // namespace
