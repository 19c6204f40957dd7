// The class import driven as a user drives it: a class list written in the fixed-width form,
// then New File in the import form, the fixed form and Replace chosen, OK.
#pragma once

#include "data/encodings.h"
#include "import/forms/import_form.h"
#include "platform/files.h"
#include "platform/responder.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

struct class_line {
    std::string name;
    int symbol = 0;
    std::vector<std::pair<int, int>> values; // type and number of the first values; the rest unused
    int owner = 0, hidden_symbol = 30000, facing_set = 0;
};

// One line of the fixed form: 25 + 5 + 8 x (1 + 5) + 5 + 5 + 3 characters.
inline std::string fixed_class_line(const class_line& c) {
    const auto right = [](int v, std::size_t width) {
        const std::string s = std::to_string(v);
        return std::string(width - std::min(width, s.size()), ' ') + s;
    };
    std::string line = c.name;
    line.resize(25, ' ');
    line += right(c.symbol, 5);
    for (std::size_t k = 0; k < 8; ++k)
        line += k < c.values.size() ? std::to_string(c.values[k].first) + right(c.values[k].second, 5) : "0     ";
    return line + right(c.owner, 5) + right(c.hidden_symbol, 5) + right(c.facing_set, 3);
}

// Replaces the game's class list by these classes, the list file written in the folder.
inline void import_classes_replacing(const std::vector<class_line>& classes, const std::string& folder,
                                     scripted_responder& answers) {
    std::string text;
    for (const class_line& c : classes)
        text += fixed_class_line(c) + "\n";
    const std::string path = folder + "/classes.txt";
    ASSERT_TRUE(write_file_atomic(path, byte_vector(text.begin(), text.end())));
    answers.answer_text(path);
    import_form f(nullptr);
    f.create_form();
    f.new_file()->click();
    f.fixed()->setChecked(true);
    f.replace()->setChecked(true);
    f.ok_button()->click();
}
