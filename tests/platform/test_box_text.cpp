// How a box lays out the program's texts: line breaks that end sentences, blank lines and
// indented lines stand; a break laid out in the middle of a sentence becomes a space.
#include "platform/boxes.h"

#include <gtest/gtest.h>

namespace {

TEST(box_text, a_break_inside_a_sentence_goes_and_every_other_stands) {
    struct row {
        const char* text;
        const char* shown;
    } rows[] = {
        // The deck's deletion box, as it is written.
        {"Decks themselves can not be deleted, however all cards in this deck will be permanently  \n\rremoved "
         "from the game if you continue with this delete operation (you can not use UNDO  \n\rto bring them "
         "back).  \n\r\n\rAre you sure you want to delete the cards in this deck?",
         "Decks themselves can not be deleted, however all cards in this deck will be permanently removed from "
         "the game if you continue with this delete operation (you can not use UNDO to bring them back).  \n\n"
         "Are you sure you want to delete the cards in this deck?"},
        {"would you like to \n\rcopy them, \n\rand the bitmaps?", "would you like to copy them, and the bitmaps?"},
        // Sentences ended, a question after an exclamation, a line that starts a new sentence.
        {"That was your first incorrect response!  \n\rDo you want to try again?  ",
         "That was your first incorrect response!  \nDo you want to try again?  "},
        {"(No space left on device)\n\rThe settings hold for this run only.",
         "(No space left on device)\nThe settings hold for this run only."},
        // File names and lists, indented, and the line after them.
        {"The game file\n\r   /games/a.OPS\n\rwas changed by another program.",
         "The game file\n   /games/a.OPS\nwas changed by another program."},
        {"Yes: write it over.\n\rNo: save it under another name.", "Yes: write it over.\nNo: save it under another name."},
        {"These files could not be put back:\n\r   a.OPS\n\r   b.MAP", "These files could not be put back:\n   a.OPS\n   b.MAP"},
        // Every kind of break the program writes.
        {"One\r\nTwo\rThree\n", "One\nTwo\nThree\n"},
        {"", ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(display_text(r.text), r.shown) << r.text;
}

} // namespace
