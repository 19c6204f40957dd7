// Version-1 game files written out by hand from their tables, for the tests.
#pragma once

#include "data/encodings.h"
#include "platform/files.h"

#include <string>

namespace version1_files {

struct v1_bytes {
    byte_vector v;
    v1_bytes& b(int x) {
        v.push_back(static_cast<std::uint8_t>(x));
        return *this;
    }
    // A version-1 number: first x 200 + second.
    v1_bytes& n(int x) { return b(x / 200).b(x % 200); }
    // A fixed field of `width` bytes, padded with zeros.
    v1_bytes& text(const std::string& s, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i)
            b(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
        return *this;
    }
    v1_bytes& end() { return b(0xFE); }
    v1_bytes& klass(int symbol, const std::string& name, int owner) {
        b(symbol).text(name, 12);
        for (int k = 0; k < 6; ++k)
            n(k + 1);
        return b(owner);
    }
    v1_bytes& piece(int number, int cls, int location, int first_value = 0) {
        n(number).n(cls);
        n(first_value);
        for (int k = 1; k < 6; ++k)
            n(10 * k);
        return b(0).n(0).n(location).b(0);
    }
};

// A game: two classes, three pieces, two players, a history, one pool holding two of the first
// class and one of the second, one stack definition, one symbol per hex.
inline v1_bytes game_bytes(const std::string& first_value_name = "ATTACK", const std::string& stack_section = {}) {
    v1_bytes f;
    f.text("Battle", 6).end().text("MAP1", 4).end();
    f.n(3).klass(5, "Rifles", 0).klass(251, "Ghost", 9).klass(0, "", 0).end();
    for (const char* name : {"STR", "MOVE", "C", "D", "E", "F"})
        f.text(name, 8);
    f.end();
    f.piece(12, 0, 7, 8).piece(22, 1, 8).piece(0, 2, 9).piece(0, 0, 0).end(); // class 2: the end record
    f.text(first_value_name, 8);
    for (int k = 1; k < 6; ++k)
        f.text("V", 8);
    f.end();
    f.text("Ann", 12).text("Bob", 12).text("", 12).end();
    f.b(1).b(2).b(3).end();                               // history
    f.text("Depot", 12).n(3).text("", 12).n(0).end();      // pools
    f.n(2).n(1).end();                                    // pool contents: Rifles 2, Ghost 1
    if (stack_section.empty())
        f.b(4).n(200).b(0).b(0).b(0).n(1).b(0).n(0).b(0).b(0).b(0).n(0).end();
    else
        f.text(stack_section, stack_section.size()).end();
    f.b(1);
    return f;
}

// A version-1 symbol set "Tiles" of cells 4, 6 and 8: two terrain symbols, one whole piece
// symbol and one without its '['.
inline void square(byte_vector& v, int size, int colour, int first = -1) {
    for (int i = 0; i < size * size; ++i)
        v.push_back(static_cast<std::uint8_t>(i == 0 && first >= 0 ? first : colour));
}
inline void text(byte_vector& v, const std::string& s) {
    v.insert(v.end(), s.begin(), s.end());
}

struct v1_set_files {
    byte_vector set, ter, sym;
};

inline v1_set_files tiles_set() {
    // Cells of 4, 6 and 8 pixels; the proposed name.
    byte_vector set = {2, 3, 4};
    text(set, "Tiles");
    set.push_back(0);
    // Two terrain symbols (the second's pixels hold a ':' and a colour 0 in its first pixel).
    byte_vector ter;
    text(ter, "junk{Clear:");
    square(ter, 4, 2);
    ter.push_back(9);
    square(ter, 6, 2);
    ter.push_back(9);
    square(ter, 8, 2);
    text(ter, "{Wood:");
    square(ter, 4, ':', 0);
    ter.push_back(9);
    square(ter, 6, 5);
    ter.push_back(9);
    square(ter, 8, 5);
    // One whole piece symbol, and one without its '['.
    byte_vector sym;
    text(sym, "{Inf:");
    sym.insert(sym.end(), {3, 2});
    sym.insert(sym.end(), 6, 8);
    sym.insert(sym.end(), {'[', 5, 3});
    sym.insert(sym.end(), 15, 8);
    sym.insert(sym.end(), {'(', 7, 4});
    sym.insert(sym.end(), 28, 8);
    text(sym, "{Art:");
    sym.insert(sym.end(), {1, 1, 3, 'x'});
    return {set, ter, sym};
}

// The set above written as XX.SET, XX.TER and XX.SYM into the folder.
inline bool write_tiles_set(const std::string& folder) {
    const v1_set_files files = tiles_set();
    return write_file_atomic(folder + "/XX.SET", files.set) && write_file_atomic(folder + "/XX.TER", files.ter) &&
           write_file_atomic(folder + "/XX.SYM", files.sym);
}

} // namespace version1_files
