// The pages a map picture takes at a resolution, scale and aspect.
#include "printing/print_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(print_layout_test, scales_page_areas_and_page_counts) {
    struct scale_case {
        int position;
        double scale;
    };
    for (const scale_case& c : {scale_case{15, 1}, {14, 0.5}, {13, 1.0 / 3}, {16, 2}, {17, 3}, {29, 15}, {1, 1.0 / 15}})
        EXPECT_DOUBLE_EQ(print_scale(c.position), c.scale) << c.position;

    // An 8 x 10 inch printable area at 100 dpi: 800 x 1000 dots, at scale 1 the same in pixels.
    print_settings s;
    s.resolution = 100;
    s.printable_width = 8000;
    s.printable_height = 10000;
    struct page_case {
        long area_w, area_h;
        int position, aspect_w, aspect_h;
        int page_w, page_h, across, down;
    };
    const page_case cases[] = {
        {800, 1000, 15, 10, 10, 800, 1000, 1, 1},  // exactly one page
        {801, 1000, 15, 10, 10, 800, 1000, 2, 1},  // one pixel more: two across
        {1600, 2000, 15, 10, 10, 800, 1000, 2, 2}, // exactly two each way: not three
        {1600, 1000, 16, 10, 10, 400, 500, 4, 2},  // scale 2 halves what a page holds
        {800, 1000, 15, 20, 10, 400, 1000, 2, 1},  // aspect 20 halves the width
    };
    for (const page_case& c : cases) {
        s.scale_position = c.position;
        s.aspect_width = c.aspect_w;
        s.aspect_height = c.aspect_h;
        const auto g = plan_print_pages(c.area_w, c.area_h, s);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->page_width, c.page_w);
        EXPECT_EQ(g->page_height, c.page_h);
        EXPECT_EQ(g->across, c.across);
        EXPECT_EQ(g->down, c.down);
    }
    // The last page takes only what is left.
    s.scale_position = 15;
    s.aspect_width = s.aspect_height = 10;
    const auto g = plan_print_pages(1000, 1200, s);
    ASSERT_TRUE(g);
    const page_rect last = print_page_rect(*g, 1000, 1200, g->total() - 1);
    EXPECT_EQ(last.x, 800);
    EXPECT_EQ(last.y, 1000);
    EXPECT_EQ(last.width, 200);
    EXPECT_EQ(last.height, 200);
    // A page that holds nothing is no plan: nothing divides by zero.
    print_settings none = s;
    none.printable_width = -1;
    EXPECT_FALSE(plan_print_pages(100, 100, none));
    none = s;
    none.resolution = 1;
    none.printable_width = 500; // half a dot
    EXPECT_FALSE(plan_print_pages(100, 100, none));
}

} // namespace
