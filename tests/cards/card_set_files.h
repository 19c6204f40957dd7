// Card symbol sets written out by hand for the tests: the .SET bytes, its three bitmaps and an
// optional order file. Every encoding is written out here, apart from the code under test.
#pragma once

#include <QImage>

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace card_files {

struct card_box {
    int left, top, right, bottom;
};
// Card i at zoom z: side by side, 20 x 30 pixels at zoom 0 and growing with the zoom.
inline card_box box_of(int i, int z) {
    const int w = 20 * (z + 1), h = 30 * (z + 1);
    return {i * w, 0, i * w + w - 1 + i, h - 1};
}

// A card set: the layout's marker, three header bytes, the counts with their strip sizes, one
// terrain symbol, then the cards (the first is the back), each with its name, mask byte and four
// edges per zoom (left, top, right, bottom, four bytes each, most significant first).
inline std::vector<std::uint8_t> card_set(const std::vector<std::string>& cards, int marker = 0xFD) {
    std::vector<std::uint8_t> v;
    auto b = [&v](int x) { v.push_back(static_cast<std::uint8_t>(x)); };
    auto n2 = [&b](int x) {
        b(x / 250);
        b(x % 250);
    };
    auto l4 = [&b](std::int32_t x) {
        const auto u = static_cast<std::uint32_t>(x);
        for (int shift = 24; shift >= 0; shift -= 8)
            b(static_cast<int>((u >> shift) & 0xFF));
    };
    b(marker);
    b(1);
    b(0);
    b(0);
    const int counts[3] = {1, static_cast<int>(cards.size()), 0};
    for (int count : counts) {
        n2(count);
        for (int z = 0; z < 3; ++z) {
            l4(200 * (z + 1));
            l4(40 * (z + 1));
        }
    }
    auto record = [&](const std::string& name, card_box (*at)(int, int), int i) {
        for (std::size_t k = 0; k < name.size() && k < 25; ++k)
            b(static_cast<unsigned char>(name[k]));
        if (name.size() < 25) b(0);
        b(0); // mask
        for (int z = 0; z < 3; ++z) {
            const card_box r = at(i, z);
            l4(r.left);
            l4(r.top);
            l4(r.right);
            l4(r.bottom);
        }
    };
    record("Plain", [](int, int z) { return card_box{0, 0, 10 * (z + 1) - 1, 10 * (z + 1) - 1}; }, 0);
    for (std::size_t i = 0; i < cards.size(); ++i)
        record(cards[i], box_of, static_cast<int>(i));
    return v;
}

inline void write_card_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The colour card i is painted in.
inline QRgb card_colour(int i) {
    return qRgb(30 + 50 * i, 200 - 40 * i, 90);
}

// The card bitmap of zoom z (1..3): each card's box filled in its colour.
inline QImage card_bitmap(int z, int cards = 8) {
    QImage img(200 * z, 40 * z, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int i = 0; i < cards; ++i) {
        const card_box b = box_of(i, z - 1);
        for (int y = b.top; y <= b.bottom && y < img.height(); ++y)
            for (int x = b.left; x <= b.right && x < img.width(); ++x)
                img.setPixel(x, y, card_colour(i));
    }
    return img;
}

// The set and its three bitmaps under `name` (folder and deck name, no extension), and the order
// file when one is given. `bitmap_tail` names the bitmaps: "" for a deck's ("name1.BMP"), "-U" for
// a symbol set's piece strips ("name-U1.BMP").
inline void write_card_set(const std::string& name, const std::vector<std::uint8_t>& set,
                           const std::string& sdx = {}, const std::string& bitmap_tail = {}) {
    write_card_bytes(name + ".SET", set);
    for (int z = 1; z <= 3; ++z)
        ASSERT_TRUE(card_bitmap(z).save(QString::fromStdString(name + bitmap_tail + std::to_string(z) + ".BMP"), "BMP"));
    if (!sdx.empty()) std::ofstream(name + ".SDX") << sdx;
}

} // namespace card_files
