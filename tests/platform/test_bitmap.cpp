#include "test_support.h"

#include "platform/bitmap.h"
#include "platform/bitmap_qt.h"
#include "platform/canvas.h"

#include "platform/files.h"

#include <QImage>

#include <optional>
#include <random>
#include <utility>

#include <sys/stat.h>

namespace {
TEST(bitmap_test, loads_a_file_and_copies_its_top_left_part) {
    std::string path = make_temp_folder() + "/strip.bmp";
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    img.setPixel(0, 0, qRgb(10, 20, 30));
    ASSERT_TRUE(img.save(QString::fromStdString(path), "BMP"));

    bitmap b;
    EXPECT_TRUE(b.is_null());
    ASSERT_TRUE(b.load(path));
    EXPECT_EQ(b.width(), 6);
    EXPECT_EQ(b.height(), 4);

    bitmap smaller = b.copy_top_left(3, 2);
    EXPECT_EQ(smaller.width(), 3);
    EXPECT_EQ(smaller.native()->image.pixel(0, 0), qRgb(10, 20, 30));
    bitmap larger = b.copy_top_left(8, 5);
    EXPECT_EQ(larger.native()->image.pixel(5, 3), qRgb(255, 255, 255));
    EXPECT_EQ(larger.native()->image.pixel(7, 4), qRgb(0, 0, 0)); // beyond the picture: black

    // A top-left part is the bitmap's own pixels, with its edges where it was asked for, at
    // every pixel ratio.
    for (const double ratio : {1.0, 2.0}) {
        bitmap whole(20, 12, ratio);
        bitmap part = whole.top_left_part(7, 5);
        ASSERT_FALSE(part.is_null());
        EXPECT_EQ(part.width(), 7);
        EXPECT_EQ(part.height(), 5);
        EXPECT_EQ(part.pixel_ratio(), ratio);
        {
            canvas c(part);
            c.fill_rect(-3, -3, 100, 100, make_rgb(200, 10, 10)); // cut at the part's edges
        }
        const QImage& w = whole.native()->image;
        const int r = static_cast<int>(ratio);
        EXPECT_EQ(w.pixel(7 * r - 1, 5 * r - 1), qRgb(200, 10, 10));
        EXPECT_EQ(w.pixel(7 * r, 0), qRgb(0, 0, 0));
        EXPECT_EQ(w.pixel(0, 5 * r), qRgb(0, 0, 0));
        EXPECT_TRUE(whole.top_left_part(21, 5).is_null());
        EXPECT_TRUE(whole.top_left_part(20, 0).is_null());
    }

    // Copies are independent values.
    bitmap copy = b;
    copy.native()->image.setPixel(1, 1, qRgb(1, 2, 3));
    EXPECT_EQ(b.native()->image.pixel(1, 1), qRgb(255, 255, 255));

    EXPECT_FALSE(b.load(path + ".missing"));
    EXPECT_TRUE(b.is_null());
    EXPECT_TRUE(bitmap(0, 5).is_null());
    EXPECT_TRUE(bitmap(bitmap_max_side + 1, 1).is_null());
}

// Bitmaps made one after another in one memory (a view resized): each is blank, as a new one is,
// at its size and ratio; the memory is used again once the last one is let go, never while it or
// a copy of it is held, and what is held outlives the memory it was made in.
TEST(bitmap_test, bitmaps_made_in_one_memory_are_blank_and_never_write_over_one_held) {
    const auto pixels_of = [](const bitmap& b) { return b.native()->image.constBits(); };
    const auto blank = [](const bitmap& b, int width, int height, double ratio) {
        return b.width() == width && b.height() == height && b.pixel_ratio() == ratio &&
               b.native()->image == bitmap(width, height, ratio).native()->image;
    };
    const colour_rgb red = make_rgb(200, 10, 10), green = make_rgb(10, 200, 10);
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        bitmap held;
        {
            bitmap_memory memory;
            bitmap a = memory.make(40, 30, ratio);
            ASSERT_TRUE(blank(a, 40, 30, ratio));
            canvas(a).fill_rect(0, 0, 40, 30, red);
            const uchar* first = pixels_of(a);
            a = bitmap();
            bitmap b = memory.make(36, 28, ratio);
            EXPECT_EQ(pixels_of(b), first) << "the memory let go is used again";
            EXPECT_TRUE(blank(b, 36, 28, ratio));

            canvas(b).fill_rect(0, 0, 5, 5, green);
            held = b;
            b = bitmap();
            bitmap c = memory.make(38, 29, ratio);
            EXPECT_NE(pixels_of(c), pixels_of(held)) << "the memory of a bitmap held is not used again";
            EXPECT_TRUE(blank(c, 38, 29, ratio));
            canvas(c).fill_rect(0, 0, 38, 29, red);
            c = bitmap();
            bitmap larger = memory.make(400, 300, ratio);
            EXPECT_TRUE(blank(larger, 400, 300, ratio));
        }
        const int r = static_cast<int>(ratio);
        EXPECT_EQ(held.native()->image.pixel(5 * r - 1, 5 * r - 1), qRgb(10, 200, 10));
        EXPECT_EQ(held.native()->image.pixel(5 * r, 5 * r), qRgb(0, 0, 0));
    }
    bitmap_memory memory;
    EXPECT_TRUE(memory.make(0, 5, 1.0).is_null());
    EXPECT_TRUE(memory.make(bitmap_max_side + 1, 1, 1.0).is_null());
    EXPECT_TRUE(memory.make(bitmap_max_side, bitmap_max_side, 1.0).is_null()) << "more pixels than a bitmap holds";
}

TEST(bitmap_test, pictures_are_read_only_from_regular_files_and_never_block) {
    const std::string folder = make_temp_folder();
    const std::string fifo = folder + "/Demo-T1.BMP", big = folder + "/big.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A BMP whose header announces more pixels than any bitmap may hold, and nothing behind it.
    std::vector<std::uint8_t> header = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                        0xFF, 0x7F, 0, 0, 0xFF, 0x7F, 0, 0, 1, 0, 24, 0};
    header.resize(54, 0);
    ASSERT_TRUE(write_file_atomic(big, header));
    for (const std::string& path : {fifo, folder, std::string("/dev/zero"), big}) {
        SCOPED_TRACE(path);
        const int refused = run_with_time_limit(20, [&] {
            bitmap b;
            return !b.load(path) && b.is_null() && read_picture_file(path).isNull() ? 0 : 1;
        });
        EXPECT_EQ(refused, 0) << "-1: it blocked until the time limit";
    }
}

TEST(bitmap_test, a_loader_hook_replaces_the_files) {
    std::string asked;
    bitmap_loader previous = set_bitmap_loader([&](const std::string& p) -> std::optional<bitmap> {
        asked = p;
        if (p == "none") return std::nullopt;
        return bitmap(7, 9);
    });
    EXPECT_FALSE(previous);
    bitmap b;
    ASSERT_TRUE(b.load("any/name.bmp"));
    EXPECT_EQ(asked, "any/name.bmp");
    EXPECT_EQ(b.height(), 9);
    EXPECT_FALSE(b.load("none"));
    EXPECT_TRUE(set_bitmap_loader({}));
}
} // namespace

#include "platform/canvas.h"

namespace {

// Pixels of a pattern of its own for each bitmap, so that a pixel taken from the wrong place shows.
bitmap patterned(int width, int height, std::uint32_t seed) {
    bitmap b(width, height);
    canvas c(b);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            c.fill_rect(x, y, 1, 1, (seed >> 8) & 0xffffffu);
        }
    return b;
}

bitmap patterned(int width, int height, std::uint32_t seed, double ratio) {
    bitmap b(width, height, ratio);
    canvas c(b);
    c.copy_bits(0, 0, width, height, patterned(width, height, seed), 0, 0, raster_op::srccopy);
    return b;
}

bool same_pixels(const bitmap& a, const bitmap& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (pixel_of(a, x, y) != pixel_of(b, x, y)) return false;
    return true;
}

// Also the copies set up once for many: through the mask and plain.
TEST(canvas_test, a_copy_through_a_mask_draws_what_the_and_and_the_or_draw) {
    struct row {
        const char* what;
        int dx, dy, w, h, mx, my, sx, sy;
    };
    const row rows[] = {
        {"inside", 3, 4, 10, 8, 2, 1, 20, 5},
        {"up to the canvas's, the mask's and the source's far corners", 14, 8, 10, 8, 20, 12, 30, 17},
        {"one pixel past the canvas's right", 15, 4, 10, 8, 0, 0, 0, 0},
        {"one pixel past the source's bottom", 1, 1, 10, 8, 0, 0, 0, 18},
        {"one pixel past the source's right", 1, 1, 10, 8, 0, 0, 31, 0},
        {"one pixel past the mask's right", 1, 1, 10, 8, 21, 0, 0, 0},
        {"cut by the canvas's left and top", -4, -3, 10, 8, 0, 0, 5, 5},
        {"cut by the canvas's right and bottom", 20, 12, 10, 8, 0, 0, 0, 0},
        {"the mask cut by its own edge", 1, 1, 10, 8, 25, 15, 0, 0},
        {"the source cut by its own edge", 1, 1, 10, 8, 0, 0, 35, -2},
    };
    for (const row& r : rows)
        for (const double ratio : {1.0, 1.5, 2.0})
            for (const double strip_ratio : {1.0, ratio}) {
                SCOPED_TRACE(r.what + std::string(" at ratio ") + std::to_string(ratio) + ", strips at " +
                             std::to_string(strip_ratio));
                const bitmap mask = patterned(30, 20, 1, strip_ratio), symbols = patterned(40, 25, 2, strip_ratio);
                bitmap two_steps = patterned(24, 16, 3, ratio), one_pass = patterned(24, 16, 3, ratio),
                       many = patterned(24, 16, 3, ratio);
                {
                    canvas c(two_steps);
                    c.copy_bits(r.dx, r.dy, r.w, r.h, mask, r.mx, r.my, raster_op::srcand);
                    c.copy_bits(r.dx, r.dy, r.w, r.h, symbols, r.sx, r.sy, raster_op::srcpaint);
                }
                {
                    canvas c(one_pass);
                    c.copy_through_mask(r.dx, r.dy, r.w, r.h, mask, r.mx, r.my, symbols, r.sx, r.sy);
                }
                {
                    canvas c(many);
                    canvas::masked_copies copies(c, mask, symbols);
                    copies.copy(r.dx, r.dy, r.w, r.h, r.mx, r.my, r.sx, r.sy);
                }
                EXPECT_TRUE(two_steps.native()->image == one_pass.native()->image);
                EXPECT_TRUE(two_steps.native()->image == many.native()->image);
                // The plain copies of the same source.
                bitmap copied = patterned(24, 16, 3, ratio), plain_many = patterned(24, 16, 3, ratio);
                canvas(copied).copy_bits(r.dx, r.dy, r.w, r.h, symbols, r.sx, r.sy, raster_op::srccopy);
                {
                    canvas c(plain_many);
                    canvas::masked_copies(c, mask, symbols).copy_plain(r.dx, r.dy, r.w, r.h, r.sx, r.sy);
                }
                EXPECT_TRUE(copied.native()->image == plain_many.native()->image);
            }
}

// The symbols enlarged for a screen's ratio are those of the strips as they are at each use.
TEST(canvas_test, copies_through_a_mask_follow_a_change_of_their_strips) {
    bitmap mask = patterned(30, 20, 1), symbols = patterned(40, 25, 2);
    const auto drawn = [&] {
        bitmap b = patterned(24, 16, 3, 2.0);
        canvas c(b);
        canvas::masked_copies copies(c, mask, symbols);
        copies.copy(3, 4, 10, 8, 2, 1, 20, 5);
        copies.copy(5, 2, 10, 8, 0, 0, 0, 0);
        return b;
    };
    const auto expected = [&] {
        bitmap b = patterned(24, 16, 3, 2.0);
        canvas c(b);
        c.copy_through_mask(3, 4, 10, 8, mask, 2, 1, symbols, 20, 5);
        c.copy_through_mask(5, 2, 10, 8, mask, 0, 0, symbols, 0, 0);
        return b;
    };
    EXPECT_TRUE(drawn().native()->image == expected().native()->image);
    canvas(symbols).fill_rect(20, 5, 4, 4, make_rgb(1, 2, 3));
    canvas(mask).copy_bits(0, 0, 30, 20, patterned(30, 20, 9), 0, 0, raster_op::srccopy);
    EXPECT_TRUE(drawn().native()->image == expected().native()->image);
    // Drawn on by a painter that stays on the strip between two uses.
    {
        canvas on_strip(symbols);
        on_strip.set_pen(make_rgb(250, 250, 0), 2);
        on_strip.line(20, 5, 30, 12);
        EXPECT_TRUE(drawn().native()->image == expected().native()->image);
        on_strip.line(0, 0, 8, 8);
        EXPECT_TRUE(drawn().native()->image == expected().native()->image);
    }
    // Many other strips in between, more than are kept enlarged.
    for (int k = 0; k < 12; ++k) {
        bitmap other = patterned(30, 20, 20 + static_cast<std::uint32_t>(k)), b(24, 16, 2.0);
        canvas c(b);
        canvas::masked_copies(c, other, symbols).copy(0, 0, 8, 8, 0, 0, 0, 0);
    }
    symbols = patterned(40, 25, 5);
    EXPECT_TRUE(drawn().native()->image == expected().native()->image);
}

// The enlarged copies of the strips a screen of ratio 2 draws from go with their strips: once a
// strip is changed or gone.
TEST(canvas_test, enlarged_strips_are_let_go_once_their_strips_are_changed_or_gone) {
    // (Other pictures may be kept from before: only the changes are counted.)
    const std::size_t mask_bytes = 4 * 300 * 200 * 4, symbol_bytes = 4 * 400 * 250 * 4; // twice each way
    std::size_t with_both = 0;
    {
        bitmap mask = patterned(300, 200, 1), symbols = patterned(400, 250, 2), b(24, 16, 2.0);
        canvas c(b);
        canvas::masked_copies(c, mask, symbols).copy(0, 0, 8, 8, 0, 0, 0, 0);
        with_both = enlarged_picture_bytes();
        ASSERT_GE(with_both, mask_bytes + symbol_bytes);
        canvas(symbols).fill_rect(0, 0, 3, 3, make_rgb(1, 2, 3));
        EXPECT_EQ(enlarged_picture_bytes(), with_both - symbol_bytes);
        canvas::masked_copies(c, mask, symbols).copy(0, 0, 8, 8, 0, 0, 0, 0);
        EXPECT_EQ(enlarged_picture_bytes(), with_both);
    }
    EXPECT_EQ(enlarged_picture_bytes(), with_both - mask_bytes - symbol_bytes);
}

// The device pixel (x, y) of a bitmap.
colour_rgb device_pixel(const bitmap& b, int x, int y) {
    return b.native()->image.pixel(x, y) & 0xffffffu;
}

// Whether every 2 x 2 block of device pixels is of one colour: a picture blown up from pixels.
bool only_whole_blocks(const bitmap& b) {
    const QImage& img = b.native()->image;
    for (int y = 0; y + 1 < img.height(); y += 2)
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb p = img.pixel(x, y);
            if (img.pixel(x + 1, y) != p || img.pixel(x, y + 1) != p || img.pixel(x + 1, y + 1) != p) return false;
        }
    return true;
}

TEST(canvas_test, a_bitmap_for_a_screen_of_ratio_two_is_drawn_at_the_screens_pixels) {
    bitmap screen(40, 30, 2.0);
    ASSERT_EQ(screen.width(), 40);
    ASSERT_EQ(screen.height(), 30);
    ASSERT_EQ(screen.native()->image.size(), QSize(80, 60));
    canvas c(screen);
    // Pixels given in pixels land on their device pixels: a filled box, a copied picture.
    c.fill_rect(3, 4, 2, 1, make_rgb(255, 0, 0));
    EXPECT_EQ(device_pixel(screen, 6, 8), make_rgb(255, 0, 0));
    EXPECT_EQ(device_pixel(screen, 9, 9), make_rgb(255, 0, 0));
    EXPECT_EQ(device_pixel(screen, 10, 8), 0u);
    EXPECT_EQ(device_pixel(screen, 6, 10), 0u);
    EXPECT_EQ(pixel_of(screen, 4, 4), make_rgb(255, 0, 0));

    const bitmap strip = patterned(10, 6, 7);
    c.copy_bits(20, 10, 10, 6, strip, 0, 0, raster_op::srccopy);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            for (int d = 0; d < 4; ++d)
                ASSERT_EQ(device_pixel(screen, 40 + 2 * x + d % 2, 20 + 2 * y + d / 2), pixel_of(strip, x, y));
    // Back onto a picture of ratio 1 (a screen saved as a file of pixels), it is the strip again.
    bitmap saved(10, 6);
    canvas(saved).copy_bits(0, 0, 10, 6, screen, 20, 10, raster_op::srccopy);
    EXPECT_TRUE(same_pixels(saved, strip));
    EXPECT_TRUE(only_whole_blocks(screen));

    // Lines and text are drawn at the device pixels, not as blocks of them.
    c.set_pen(make_rgb(255, 255, 255));
    c.line(0, 0, 15, 5);
    EXPECT_FALSE(only_whole_blocks(screen));
    bitmap text(60, 20, 2.0);
    canvas t(text);
    t.set_text_colour(make_rgb(255, 255, 255));
    t.draw_text(0, 0, 60, 20, "Blue HQ", text_h_align::left, text_v_align::top);
    EXPECT_FALSE(only_whole_blocks(text));
    // Straight lines and boxes cover the device pixels of the pixels they cover at ratio 1.
    const auto draw = [](canvas& k) {
        k.set_pen(make_rgb(255, 255, 255));
        k.line(1, 5, 8, 5);
        k.line(9, 1, 9, 8);
        k.set_brush(make_rgb(0, 0, 255));
        k.rectangle(2, 2, 4, 4);
    };
    bitmap sharp(12, 12, 2.0), blown_up(12, 12, 2.0), plain(12, 12);
    canvas k2(sharp), k1(plain);
    draw(k2);
    draw(k1);
    canvas(blown_up).copy_bits(0, 0, 12, 12, plain, 0, 0, raster_op::srccopy);
    EXPECT_TRUE(sharp.native()->image == blown_up.native()->image);

    // A copy within the bitmap (the map scrolled) keeps the device pixels.
    const QImage before = screen.native()->image.copy(0, 0, 32, 12);
    c.copy_bits(1, 15, 16, 6, screen, 0, 0, raster_op::srccopy);
    EXPECT_EQ(screen.native()->image.copy(2, 30, 32, 12), before);
}

// Small polygons come from kept stamps; their pixels are those the painter draws, wherever they
// stand (edges of the canvas included), at ratio 1 and 2, with every kind of pen and brush.
TEST(canvas_test, stamped_polygons_have_the_pixels_of_drawn_ones) {
    std::uint32_t seed = 11;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (const double ratio : {1.0, 2.0})
        for (int round = 0; round < 1000; ++round) {
            SCOPED_TRACE("ratio " + std::to_string(ratio) + ", shape " + std::to_string(round));
            const int x = next(80) - 10, y = next(70) - 10;
            std::vector<canvas_point> points;
            for (int k = 0, n = 3 + next(4); k < n; ++k)
                points.push_back({x + next(16), y + next(16)});
            const int pen_width = 1 + next(3);
            const pen_style style = next(4) == 0 ? pen_style::dot : pen_style::solid;
            const int fill = next(3);
            const colour_rgb pen_colour = next(2) ? make_rgb(0, 0, 0) : make_rgb(200, 30, 40);
            const auto draw = [&](bitmap& b, bool stamps) {
                set_shape_stamps(stamps);
                canvas c(b);
                c.fill_rect(0, 0, 80, 70, make_rgb(10, 120, 10));
                // Twice, so that the second comes from the stamp the first made.
                for (int again = 0; again < 2; ++again) {
                    if (fill == 0)
                        c.set_no_pen();
                    else
                        c.set_pen(pen_colour, pen_width, style);
                    if (fill == 1)
                        c.set_no_brush();
                    else
                        c.set_brush(make_rgb(0, 0, 255));
                    c.polygon(points);
                }
            };
            bitmap stamped(80, 70, ratio), drawn(80, 70, ratio);
            draw(stamped, true);
            draw(drawn, false);
            ASSERT_TRUE(stamped.native()->image == drawn.native()->image);
        }
    set_shape_stamps(true);
}

// A dot of one colour (the map's status dots) has the same pixels wherever it stands, edges of
// the canvas included, at ratio 1 and 2: its box's middle row and column whole, nothing outside
// its box, the same mirrored.
TEST(canvas_test, a_dot_of_one_colour_has_the_same_pixels_wherever_it_stands) {
    const colour_rgb back = make_rgb(10, 120, 10), dot = make_rgb(200, 30, 40);
    for (const double ratio : {1.0, 2.0})
        for (const auto& [w, h] : {std::pair{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {12, 12},
                                   {9, 4}, {3, 8}}) {
            SCOPED_TRACE("ratio " + std::to_string(ratio) + ", " + std::to_string(w) + " x " + std::to_string(h));
            enum { with_pen, without_pen, as_a_dot };
            const auto draw_at = [&](int x, int y, int how = with_pen) {
                bitmap b(40, 30, ratio);
                canvas c(b);
                c.fill_rect(0, 0, 40, 30, back);
                if (how == as_a_dot) {
                    c.set_pen(make_rgb(0, 0, 255), 2); // not what a dot is drawn with
                    c.set_brush(make_rgb(0, 0, 255));
                    c.dot(x, y, w, h, dot);
                } else {
                    if (how == with_pen)
                        c.set_pen(dot, 1);
                    else
                        c.set_no_pen();
                    c.set_brush(dot);
                    c.ellipse(x, y, w, h);
                }
                return b.native()->image.copy();
            };
            const QImage alone = draw_at(15, 10, true);
            const int r = static_cast<int>(ratio), bx = 15 * r, by = 10 * r, bw = w * r, bh = h * r;
            for (int y = 0; y < alone.height(); ++y)
                for (int x = 0; x < alone.width(); ++x) {
                    const bool in_box = x >= bx && x < bx + bw && y >= by && y < by + bh;
                    const bool on = (alone.pixel(x, y) & 0xffffffu) == dot;
                    ASSERT_TRUE(on || !(in_box && (x - bx == bw / 2 || y - by == bh / 2))) << x << "," << y;
                    ASSERT_TRUE(!on || in_box) << x << "," << y;
                    if (in_box) {
                        const int mx = bx + bw - 1 - (x - bx), my = by + bh - 1 - (y - by);
                        ASSERT_EQ(on, (alone.pixel(mx, y) & 0xffffffu) == dot) << x << "," << y;
                        ASSERT_EQ(on, (alone.pixel(x, my) & 0xffffffu) == dot) << x << "," << y;
                    }
                }
            ASSERT_TRUE(draw_at(15, 10, without_pen) == alone);
            ASSERT_TRUE(draw_at(15, 10, as_a_dot) == alone);
            // Moved anywhere, partly off the canvas too: the same pixels where they fall on it.
            for (const auto& [x, y] : {std::pair{0, 0}, {-3, 2}, {37, 27}, {7, -2}, {33, 5}, {21, 19}}) {
                const QImage moved = draw_at(x, y);
                for (int dy = 0; dy < bh; ++dy)
                    for (int dx = 0; dx < bw; ++dx) {
                        const int mx = x * r + dx, my = y * r + dy;
                        if (mx < 0 || my < 0 || mx >= moved.width() || my >= moved.height()) continue;
                        ASSERT_EQ(moved.pixel(mx, my), alone.pixel(bx + dx, by + dy)) << x << "," << y;
                    }
            }
        }
}

// A canvas kept open through any sequence of pens and brushes (and dots, which leave them as
// they are) draws what a canvas given only the last of them draws.
TEST(canvas_test, a_canvas_draws_with_the_pen_and_brush_last_set_whatever_came_before) {
    std::mt19937 random(5);
    const colour_rgb colours[] = {make_rgb(200, 30, 40), make_rgb(0, 0, 255)};
    for (const double ratio : {1.0, 2.0, 1.5}) {
        bitmap kept(60, 40, ratio), fresh(60, 40, ratio);
        canvas c(kept);
        std::optional<std::pair<colour_rgb, int>> pen{{0, 1}};
        std::optional<colour_rgb> brush;
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE("ratio " + std::to_string(ratio) + ", step " + std::to_string(step));
            switch (random() % 7) {
            case 6:
                c.dot(static_cast<int>(random() % 50), static_cast<int>(random() % 30), 5, 5, make_rgb(0, 200, 0));
                break;
            case 0:
                pen.reset();
                c.set_no_pen();
                break;
            case 1:
                brush.reset();
                c.set_no_brush();
                break;
            case 2:
            case 3:
                brush = colours[random() % 2];
                c.set_brush(*brush);
                break;
            default:
                pen = std::pair{colours[random() % 2], static_cast<int>(1 + random() % 2)};
                c.set_pen(pen->first, pen->second);
                break;
            }
            if (random() % 2) continue;
            const auto draw = [&](canvas& k) {
                k.fill_rect(0, 0, 60, 40, make_rgb(10, 120, 10));
                const int x = static_cast<int>(random() % 40), y = static_cast<int>(random() % 25);
                switch (random() % 4) {
                case 0: k.rectangle(x, y, 9, 7); break;
                case 1: k.ellipse(x, y, 6, 6); break;
                case 2: k.line(x, y, x + 12, y + 5); break;
                default: k.polygon({{x, y}, {x + 8, y + 2}, {x + 3, y + 9}}); break;
                }
            };
            const auto state = random;
            draw(c);
            canvas f(fresh);
            if (pen)
                f.set_pen(pen->first, pen->second);
            else
                f.set_no_pen();
            if (brush)
                f.set_brush(*brush);
            else
                f.set_no_brush();
            random = state;
            draw(f);
            ASSERT_TRUE(kept.native()->image == fresh.native()->image);
        }
    }
}

} // namespace
