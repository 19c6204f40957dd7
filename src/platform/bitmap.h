// Off-screen bitmaps as game logic sees them: plain C++, no toolkit types.
//
// A bitmap is a value: copies are independent (the pixels are shared until one of them is
// changed). Loading goes through a replaceable loader so that tests and fuzzers can provide
// bitmaps without files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class bitmap {
public:
    bitmap();
    // A blank bitmap of this size, every pixel 0 (black); a size below 1 gives a null bitmap.
    // A pixel ratio above 1 makes a bitmap for a screen of that many device pixels per pixel:
    // its size stays in pixels, and drawing on it is as sharp as the screen (see canvas).
    bitmap(int width, int height, double pixel_ratio = 1.0);
    ~bitmap();
    bitmap(const bitmap& other);
    bitmap& operator=(const bitmap& other);
    bitmap(bitmap&& other) noexcept;
    bitmap& operator=(bitmap&& other) noexcept;

    bool is_null() const;
    // The size in pixels, whatever the pixel ratio.
    int width() const;
    int height() const;
    // Device pixels per pixel: 1 for bitmaps loaded from files and for pictures made to be saved.
    double pixel_ratio() const;
    // The ratio a bitmap is made at for a screen of this ratio (from 1 to 8).
    static double ratio_for_screen(double screen_ratio);

    // Loads a picture file through the loader in charge; false (and a null bitmap) on failure.
    bool load(const std::string& path);
    // Why the last load of a picture file failed, in words for a message; empty after a success.
    static std::string last_load_error();
    // Writes the bitmap as a .BMP file, replacing an old file only when the whole new one is
    // written (last_file_error() says why not).
    bool save_bmp(const std::string& path) const;

    // A number that changes whenever the pixels may have changed (drawn on, loaded, replaced):
    // a picture made from this bitmap is still right while the number is the same. Two
    // bitmaps with different pixels never share one.
    std::pair<long long, unsigned long long> version() const;

    // A new bitmap of the given size holding this one's top-left part; where this bitmap is
    // smaller, the rest is 0 (black).
    bitmap copy_top_left(int width, int height) const;
    // This bitmap's top-left part as a bitmap of the given size with its edges there, in this
    // bitmap's own memory: what is drawn on one shows in the other. Null where this bitmap is
    // smaller. For a picture drawn on again and again at sizes that change (a view being
    // resized), without making one each time. It must not be used once this bitmap is copied,
    // replaced or gone.
    bitmap top_left_part(int width, int height);

    // The platform's own representation, for the platform layer only.
    struct impl;
    impl* native() const { return impl_.get(); }

private:
    std::unique_ptr<impl> impl_;
};

// Memory that bitmaps of a size that keeps changing (a view being resized) are made in one after
// another, without new memory for each while they fit. A bitmap made here is like any other: it
// and its copies keep their memory, and while one of them is held, the next bitmap is made in new
// memory; so the last one is let go first.
class bitmap_memory {
public:
    // A blank bitmap as bitmap(width, height, pixel_ratio) makes it, every pixel 0.
    bitmap make(int width, int height, double pixel_ratio);

private:
    std::shared_ptr<std::uint32_t[]> pixels_;
    long long capacity_ = 0; // in device pixels
};

// Loads a picture file; nullopt when it cannot be read.
using bitmap_loader = std::function<std::optional<bitmap>(const std::string& path)>;

// Replaces the loader (an empty function restores loading from files) and returns the previous one.
bitmap_loader set_bitmap_loader(bitmap_loader loader);

// Largest width or height accepted for one bitmap, and largest number of pixels.
constexpr int bitmap_max_side = 32767;
constexpr long long bitmap_max_pixels = 64LL * 1024 * 1024;
