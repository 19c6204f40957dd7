/*
 * Implements the byte encodings that game files and the history stream share, along with small
 * file, random-number and file-name helpers. byte_writer appends and byte_reader consumes; long4
 * on both sides passes through the shared int_byte_slots via split_int_into_bytes and
 * join_bytes_into_int. A writer refuses values outside their range and remembers the failure; a
 * reader fails on short or damaged data and then stays failed.
 */
#include "encodings.h"

#include "platform/boxes.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

std::uint8_t int_byte_slots[4] = {};

bool byte_writer::num2(std::int64_t v) {
    // For example, 1234 is written as 4, 234, and 63999 as 255, 249.
    if (v < 0 || v > num2_max) {
        ok_ = false;
        return false;
    }
    out_.push_back(static_cast<std::uint8_t>(v / 250));
    out_.push_back(static_cast<std::uint8_t>(v % 250));
    return true;
}

bool byte_writer::num4(std::int64_t v) {
    if (v < 0 || v > num4_max) {
        ok_ = false;
        return false;
    }
    // For example, 70000 is written as 0, 1, 30, 0 (62500 + 30 × 250). The writer accepts values
    // up to 250^4 - 1, which is more than a reader's num4 takes.
    out_.push_back(static_cast<std::uint8_t>(v / 15625000));
    out_.push_back(static_cast<std::uint8_t>((v % 15625000) / 62500));
    out_.push_back(static_cast<std::uint8_t>((v % 62500) / 250));
    out_.push_back(static_cast<std::uint8_t>(v % 250));
    return true;
}

void byte_writer::long4(std::int32_t v) {
    split_int_into_bytes(v);
    raw(int_byte_slots, 4);
}

bool byte_writer::sbyte2(int v) {
    if (v < -255 || v > 255) {
        ok_ = false;
        return false;
    }
    // The sign byte is 1 for zero and up and 0 for a negative value: -7 is written as 0, 7.
    out_.push_back(v >= 0 ? 1 : 0);
    out_.push_back(static_cast<std::uint8_t>(v >= 0 ? v : -v));
    return true;
}

void byte_writer::name(const char* field, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        out_.push_back(static_cast<std::uint8_t>(field[i]));
        // The 0 is written before stopping; a name that fills its whole width is written without a
        // 0.
        if (field[i] == 0) break;
    }
}

void byte_writer::name_text(const std::string& text, std::size_t width) {
    std::size_t i = 0;
    for (; i < text.size() && i < width && text[i] != 0; ++i)
        out_.push_back(static_cast<std::uint8_t>(text[i]));
    // The 0 is added only when the name is shorter than the width: "AB" in width 3 gives A, B, 0,
    // while "ABC" gives A, B, C.
    if (i < width) out_.push_back(0);
}

bool byte_reader::num4(std::int32_t& out) {
    if (!need(4)) return false;
    std::int64_t v = read_four_digit_number(*this);
    // Four digits can reach 250^4 - 1, beyond what an int32 holds; such a value fails the reader.
    if (v > INT32_MAX) {
        failed_ = true;
        return false;
    }
    out = static_cast<std::int32_t>(v);
    return true;
}

bool byte_reader::long4(std::int32_t& out) {
    if (!need(4)) return false;
    std::memcpy(int_byte_slots, data_ + pos_, 4);
    pos_ += 4;
    out = join_bytes_into_int();
    return true;
}

bool byte_reader::sbyte2(int& out) {
    if (!need(2)) return false;
    int sign = data_[pos_];
    int magnitude = data_[pos_ + 1];
    pos_ += 2;
    // Any sign byte other than 0 reads as positive.
    out = sign == 0 ? -magnitude : magnitude;
    return true;
}

bool byte_reader::skip(std::size_t n) {
    if (!need(n)) return false;
    pos_ += n;
    return true;
}

bool byte_reader::expect(std::uint8_t marker) {
    std::uint8_t b;
    if (!byte(b)) return false;
    // The byte is consumed even when it does not match.
    if (b != marker) {
        failed_ = true;
        return false;
    }
    return true;
}

bool byte_reader::skip_past(std::uint8_t marker) {
    // When the marker is not found the cursor ends at the end of the data, but the reader is not
    // marked failed.
    while (pos_ < size_) {
        if (data_[pos_++] == marker) return true;
    }
    return false;
}

std::optional<std::uint8_t> byte_reader::peek() const {
    if (pos_ >= size_) return std::nullopt;
    return data_[pos_];
}

void split_int_into_bytes(std::int32_t value) {
    auto u = static_cast<std::uint32_t>(value);
    int_byte_slots[0] = static_cast<std::uint8_t>(u >> 24);
    int_byte_slots[1] = static_cast<std::uint8_t>(u >> 16);
    int_byte_slots[2] = static_cast<std::uint8_t>(u >> 8);
    int_byte_slots[3] = static_cast<std::uint8_t>(u);
}

std::int32_t join_bytes_into_int() {
    std::uint32_t u = (std::uint32_t{int_byte_slots[0]} << 24) | (std::uint32_t{int_byte_slots[1]} << 16) |
                      (std::uint32_t{int_byte_slots[2]} << 8) | std::uint32_t{int_byte_slots[3]};
    return static_cast<std::int32_t>(u);
}

std::int64_t read_four_digit_number(byte_reader& in) {
    std::uint8_t d[4] = {};
    for (auto& b : d)
        if (!in.byte(b)) return 0;
    return std::int64_t{d[0]} * 15625000 + std::int64_t{d[1]} * 62500 + std::int64_t{d[2]} * 250 + d[3];
}

bool file_exists(const std::string& path) {
    return !path.empty() && path_is_readable_file(path);
}

namespace {
std::mt19937& generator() {
    // The generator is seeded once from random_device; seed_random reseeds it so that a sequence
    // can be repeated.
    static std::mt19937 g(std::random_device{}());
    return g;
}
} // namespace

void seed_random(unsigned seed) {
    generator().seed(seed);
}

int random_below(int n) {
    // An n of zero or less gives 0; otherwise the result is the generator's output modulo n, in
    // 0..n-1.
    if (n <= 0) return 0;
    return static_cast<int>(generator()() % static_cast<unsigned>(n));
}

int is_prohibited_file_name_char(char c) {
    auto u = static_cast<unsigned char>(c);
    // Bytes above '}' and bytes below '(' other than space are refused, so '~' and '"' are refused
    // while '(' and '-' pass.
    if (u > '}') return 1;
    if (u < '(' && u != ' ') return 1;
    switch (c) {
    case '*':
    case ',':
    case '.':
    case '/':
    case ':':
    case ';':
    case '<':
    case '>':
    case '?':
    case '\\':
        return 1;
    default:
        return 0;
    }
}

int check_file_name_chars(const std::string& name, int n) {
    // Only the first n characters, up to any 0, are checked; the first prohibited one shows a box
    // and gives 1.
    for (int i = 0; i < n && i < static_cast<int>(name.size()) && name[i] != 0; ++i) {
        if (is_prohibited_file_name_char(name[i])) {
            message_box(
                "File Name Error",
                "The file name you entered contains prohibited characters.\n\rPlease enter a new name.",
                box_buttons::ok, box_icon::stop);
            return 1;
        }
    }
    return 0;
}

int confirm_overwrite_existing_file(const std::string& path) {
    if (!file_exists(path)) return 0;
    box_answer a =
        message_box("File Name Warning",
                    "The file name you entered already exists!\n\rDo you want to re-enter a new name?",
                    box_buttons::yes_no, box_icon::exclamation);
    // 1 means the user wants to enter a new name; 0 means either that no file exists or that the
    // user answered No.
    return a == box_answer::yes ? 1 : 0;
}
