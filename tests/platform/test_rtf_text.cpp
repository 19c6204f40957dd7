// The rich-text reader: the words of a file, its breaks and its bold/italic, whatever the file
// holds besides, and no fault on a damaged file.
#include "test_support.h"

#include "platform/rtf_text.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QString shown_text(const std::string& rtf) {
    QTextDocument doc;
    doc.setHtml(QString::fromStdString(rtf_to_html(rtf)));
    return doc.toPlainText();
}

TEST(rtf_text, gives_the_words_with_their_breaks) {
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {R"({\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red0\green0\blue0;}\f0 Hello\par World})",
         "Hello\nWorld"},
        {R"({\rtf1 a\line b\tab c})", "a\nb\tc"},
        {R"({\rtf1 \{x\} back\\slash})", "{x} back\\slash"},
        {"{\\rtf1 caf\\'e9 \\'80}", "caf\xC3\xA9 \xE2\x82\xAC"},          // code page bytes
        {"{\\rtf1 \\u8364?5 \\uc2\\u-4064\\'3f\\'3fx}", "\xE2\x82\xAC" "5 \xEF\x80\xA0x"}, // \u and its stand-ins
        {R"({\rtf1 {\*\generator Writer 1;}{\info{\title T}}seen{\*\unknown hidden}})", "seen"},
        {R"({\rtf1 line one
line two})", "line oneline two"},                                          // source breaks are not text
        {R"({\rtf1 <b>&amp;</b>})", "<b>&amp;</b>"}, // HTML in the text stays text
        {R"({\rtf1 a\emdash b\ldblquote c\rdblquote\bullet})",
         "a\xE2\x80\x94" "b\xE2\x80\x9C" "c\xE2\x80\x9D\xE2\x80\xA2"}, // words for one character
        {R"({\rtf1 \par\par end})", "\n\nend"},                                 // empty paragraphs kept
        // Damaged files end quietly.
        {R"({\rtf1 cut \'4)", "cut "},
        {R"({\rtf1 open {\b group)", "open group"},
        {R"({\rtf1 a}} b})", "a"},
        {R"({\rtf1 x\bin99999999 )", "x"},
        {"", ""},
        {"\\", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(shown_text(c.rtf).toStdString(), std::string(c.text)) << c.rtf;
}

TEST(rtf_text, keeps_bold_italic_and_underline_within_their_groups) {
    QTextDocument doc;
    doc.setHtml(QString::fromStdString(rtf_to_html(R"({\rtf1 a{\b b{\i c}}\ul d\ul0 e\b f\plain g})")));
    const QString text = doc.toPlainText();
    ASSERT_EQ(text, "abcdefg");
    auto format_at = [&doc](int i) {
        QTextCursor cur(&doc);
        cur.setPosition(i + 1);
        return cur.charFormat();
    };
    const struct {
        int at;
        bool bold, italic, underline;
    } expect[] = {{0, false, false, false}, {1, true, false, false}, {2, true, true, false},
                  {3, false, false, true},  {4, false, false, false}, {5, true, false, false},
                  {6, false, false, false}};
    for (const auto& e : expect) {
        const QTextCharFormat f = format_at(e.at);
        EXPECT_EQ(f.fontWeight() >= QFont::Bold, e.bold) << e.at;
        EXPECT_EQ(f.fontItalic(), e.italic) << e.at;
        EXPECT_EQ(f.fontUnderline(), e.underline) << e.at;
    }
}

} // namespace
