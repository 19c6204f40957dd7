#include "test_support.h"

#include "platform/bitmap.h"
#include "platform/bitmap_qt.h"

#include "platform/files.h"

#include <QImage>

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

    // Copies are independent values.
    bitmap copy = b;
    copy.native()->image.setPixel(1, 1, qRgb(1, 2, 3));
    EXPECT_EQ(b.native()->image.pixel(1, 1), qRgb(255, 255, 255));

    EXPECT_FALSE(b.load(path + ".missing"));
    EXPECT_TRUE(b.is_null());
    EXPECT_TRUE(bitmap(0, 5).is_null());
    EXPECT_TRUE(bitmap(bitmap_max_side + 1, 1).is_null());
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

bool same_pixels(const bitmap& a, const bitmap& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (pixel_of(a, x, y) != pixel_of(b, x, y)) return false;
    return true;
}

TEST(canvas_test, a_copy_through_a_mask_draws_what_the_and_and_the_or_draw) {
    const bitmap mask = patterned(30, 20, 1), symbols = patterned(40, 25, 2);
    struct row {
        const char* what;
        int dx, dy, w, h, mx, my, sx, sy;
    };
    const row rows[] = {
        {"inside", 3, 4, 10, 8, 2, 1, 20, 5},
        {"cut by the canvas's left and top", -4, -3, 10, 8, 0, 0, 5, 5},
        {"cut by the canvas's right and bottom", 20, 12, 10, 8, 0, 0, 0, 0},
        {"the mask cut by its own edge", 1, 1, 10, 8, 25, 15, 0, 0},
        {"the source cut by its own edge", 1, 1, 10, 8, 0, 0, 35, -2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        bitmap two_steps = patterned(24, 16, 3), one_pass = patterned(24, 16, 3);
        {
            canvas c(two_steps);
            c.copy_bits(r.dx, r.dy, r.w, r.h, mask, r.mx, r.my, raster_op::srcand);
            c.copy_bits(r.dx, r.dy, r.w, r.h, symbols, r.sx, r.sy, raster_op::srcpaint);
        }
        {
            canvas c(one_pass);
            c.copy_through_mask(r.dx, r.dy, r.w, r.h, mask, r.mx, r.my, symbols, r.sx, r.sy);
        }
        EXPECT_TRUE(same_pixels(two_steps, one_pass));
    }
}

} // namespace
