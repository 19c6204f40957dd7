#include "canvas.h"

#include "bitmap_qt.h"
#include "qt_fonts.h"
#include "qt_text.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

QColor to_qcolor(colour_rgb c) {
    return QColor(static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255),
                  static_cast<int>(c & 255));
}

bool same_text(const std::string& a, const char* b) {
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

Qt::PenStyle qt_style(pen_style s) {
    switch (s) {
    case pen_style::dot:
        return Qt::DotLine;
    case pen_style::dash_dot:
        return Qt::DashDotLine;
    case pen_style::dash:
        return Qt::DashLine;
    case pen_style::dash_dot_dot:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// Faces of the old system fonts mapped to what this platform has. The fixed-width ones
// (including the common misspelling "Courrier") go to the platform's fixed-width font.
QFont make_font(const font_spec& spec) {
    QFont f;
    const std::string& face = spec.face;
    if (same_text(face, "Courrier") || same_text(face, "Courier") || same_text(face, "Courier New") ||
        same_text(face, "Fixedsys") || same_text(face, "Terminal")) {
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    } else {
        QFont::StyleHint hint = QFont::SansSerif;
        if (same_text(face, "Times New Roman") || same_text(face, "MS Serif"))
            hint = QFont::Serif;
        else if (same_text(face, "Brush Script MT"))
            hint = QFont::Cursive;
        else if (same_text(face, "System"))
            hint = QFont::System;
        f.setStyleHint(hint);
        const QString family = to_qstring(face);
        // A face this platform does not have is replaced by its default of the same kind.
        f.setFamily(QFontDatabase::hasFamily(family) ? family : f.defaultFamily());
    }
    // Points at the 96 pixels per inch the sizes were chosen for, whatever the bitmap says.
    f.setPixelSize(std::max(1, (spec.point_size * 96 + 36) / 72));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// The device pixel where a pixel edge falls on a bitmap of this ratio.
int device_pixel(long long v, double ratio) {
    return ratio == 1.0 ? static_cast<int>(v) : static_cast<int>(std::lround(static_cast<double>(v) * ratio));
}

// For each device pixel of a run of a bitmap of ratio `to` that starts at pixel edge `at`, the
// device pixel of a bitmap of ratio `from` under its centre, starting at pixel edge `from_at`
// and kept below `limit`: nearest-pixel scaling between ratios.
void device_map(std::vector<int>& out, int at, int count, double to, long long from_at, double from, int limit) {
    out.resize(static_cast<std::size_t>(std::max(0, count)));
    const int start = device_pixel(at, to);
    const double step = from / to, first = (static_cast<double>(from_at - at) + (start + 0.5) / to) * from;
    for (int i = 0; i < count; ++i) {
        const double pixel = first + i * step;
        out[static_cast<std::size_t>(i)] = pixel <= 0 ? 0 : std::min(static_cast<int>(pixel), limit - 1);
    }
}

} // namespace

font_spec parse_font_name(const std::string& name) {
    font_spec spec;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t dot = name.find('.', start);
        if (dot == std::string::npos) dot = name.size();
        parts.push_back(name.substr(start, dot - start));
        start = dot + 1;
    }
    std::size_t i = 0;
    if (!parts.empty() && !parts[0].empty() &&
        std::all_of(parts[0].begin(), parts[0].end(), [](char c) { return c >= '0' && c <= '9'; })) {
        spec.point_size = std::clamp(std::atoi(parts[0].substr(0, 4).c_str()), 1, 999);
        i = 1;
    }
    if (i < parts.size()) spec.face = parts[i++];
    for (; i < parts.size(); ++i) {
        if (same_text(parts[i], "Bold"))
            spec.bold = true;
        else if (same_text(parts[i], "Italic"))
            spec.italic = true;
        else if (same_text(parts[i], "Underline"))
            spec.underline = true;
    }
    return spec;
}

namespace {

// The masked copy of one row: the mask ANDed in, the symbol ORed over it. The map's drawing
// spends most of its time here; processors that have wider vector units use them.
__attribute__((target_clones("avx2", "default"))) void mask_row(std::uint32_t* __restrict d,
                                                                 const std::uint32_t* __restrict mp,
                                                                 const std::uint32_t* __restrict sp, int n) {
    for (int i = 0; i < n; ++i)
        d[i] = (d[i] & mp[i]) | sp[i];
}

// The same for a block of rows, chosen once a block: a symbol cell of the map is a few dozen
// pixels across, and a choice of vector unit for each of its rows costs as much as the row.
__attribute__((target_clones("avx2", "default"))) void mask_block(std::uint32_t* __restrict d, std::size_t dstride,
                                                                   const std::uint32_t* __restrict mp,
                                                                   std::size_t mstride,
                                                                   const std::uint32_t* __restrict sp,
                                                                   std::size_t sstride, int n, int rows) {
    for (int r = 0; r < rows; ++r, d += dstride, mp += mstride, sp += sstride)
        for (int i = 0; i < n; ++i)
            d[i] = (d[i] & mp[i]) | sp[i];
}

// A plain copy of a block of rows. A symbol's rows are a few dozen pixels: a call of memcpy for
// each would cost more than the copy, so the compiler is kept from making it one.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-loop-distribute-patterns")))
#endif
__attribute__((target_clones("avx2", "default"))) void
copy_block(std::uint32_t* __restrict d, std::size_t dstride, const std::uint32_t* __restrict sp, std::size_t sstride,
           int n, int rows) {
    for (int r = 0; r < rows; ++r, d += dstride, sp += sstride)
        for (int i = 0; i < n; ++i)
            d[i] = sp[i];
}

// One row of a bit-block copy.
void combine_row(std::uint32_t* __restrict d, const std::uint32_t* __restrict sp, int n, raster_op op) {
    switch (op) {
    case raster_op::srccopy:
        std::memcpy(d, sp, static_cast<std::size_t>(n) * 4);
        break;
    case raster_op::srcand:
        for (int i = 0; i < n; ++i)
            d[i] &= sp[i];
        break;
    case raster_op::srcpaint:
        for (int i = 0; i < n; ++i)
            d[i] |= sp[i];
        break;
    case raster_op::notsrccopy:
        for (int i = 0; i < n; ++i)
            d[i] = ~sp[i] | 0xff000000u;
        break;
    }
}

// A block of a picture of one pixel ratio seen at the device pixels of another, nearest pixel
// each, row by row: a row is scaled once and kept while the rows below take the same one.
class scaled_block {
public:
    // The block of `from` at pixel (sx, sy), for a block of `count_x` device pixels that starts
    // at pixel (x, y) of a bitmap of ratio `ratio`. Two blocks may be in use at once (slot 0
    // and 1): their tables are kept from copy to copy, so that a copy allocates nothing.
    scaled_block(int slot, const QImage& from, double from_ratio, long long sx, long long sy, int x, int y,
                 int count_x, int count_y, double ratio)
        : from_(from), tables_(tables_of(slot)) {
        device_map(tables_.columns, x, count_x, ratio, sx, from_ratio, from.width());
        device_map(tables_.rows, y, count_y, ratio, sy, from_ratio, from.height());
        tables_.line.resize(static_cast<std::size_t>(count_x));
        // Twice the pixels each way (a screen of ratio 2, pictures of ratio 1): each pixel is
        // two device pixels of the row.
        const std::vector<int>& c = tables_.columns;
        doubled_ = !c.empty() && c.back() == c.front() + (count_x - 1) / 2;
        for (std::size_t i = 0; doubled_ && i < c.size(); ++i)
            doubled_ = c[i] == c.front() + static_cast<int>(i / 2);
    }
    const std::uint32_t* row(int r) {
        const int wanted = tables_.rows[static_cast<std::size_t>(r)];
        if (wanted != scaled_row_) {
            const auto* sp = reinterpret_cast<const std::uint32_t*>(from_.constScanLine(wanted));
            const int* columns = tables_.columns.data();
            std::uint32_t* __restrict line = tables_.line.data();
            const std::size_t n = tables_.line.size();
            if (doubled_) {
                const std::uint32_t* __restrict from = sp + columns[0];
                for (std::size_t i = 0; i < n / 2; ++i)
                    line[2 * i] = line[2 * i + 1] = from[i];
                if (n % 2) line[n - 1] = from[n / 2];
            } else {
                for (std::size_t i = 0; i < n; ++i)
                    line[i] = sp[columns[i]];
            }
            scaled_row_ = wanted;
        }
        return tables_.line.data();
    }

private:
    struct tables {
        std::vector<int> columns, rows;
        std::vector<std::uint32_t> line;
    };
    static tables& tables_of(int slot) {
        static thread_local tables kept[2];
        return kept[slot & 1];
    }
    const QImage& from_;
    tables& tables_;
    bool doubled_ = false;
    int scaled_row_ = -1;
};

// The device pixels of a block given in pixels, cut to the image: false when none is left.
bool device_block(const QImage& dst, double ratio, long long x, long long y, long long w, long long h, int& dx,
                  int& dy, int& cw, int& ch) {
    dx = device_pixel(x, ratio);
    dy = device_pixel(y, ratio);
    cw = std::min(device_pixel(x + w, ratio), dst.width()) - dx;
    ch = std::min(device_pixel(y + h, ratio), dst.height()) - dy;
    return cw > 0 && ch > 0;
}

// A copy between bitmaps of different pixel ratios (a file's picture onto a screen's bitmap,
// or the screen's onto a picture to be saved): each device pixel takes the nearest one.
void copy_scaled(QImage& dst, double ratio, long long x, long long y, long long w, long long h, const QImage& from,
                 double from_ratio, long long sx, long long sy, raster_op op) {
    int ddx = 0, ddy = 0, cw = 0, ch = 0;
    if (from.isNull() || !device_block(dst, ratio, x, y, w, h, ddx, ddy, cw, ch)) return;
    scaled_block source(0, from, from_ratio, sx, sy, static_cast<int>(x), static_cast<int>(y), cw, ch, ratio);
    std::uint32_t* dbase = reinterpret_cast<std::uint32_t*>(dst.scanLine(ddy)) + ddx;
    const std::size_t dstride = static_cast<std::size_t>(dst.bytesPerLine()) / 4;
    for (int r = 0; r < ch; ++r)
        combine_row(dbase + static_cast<std::size_t>(r) * dstride, source.row(r), cw, op);
}

} // namespace

struct canvas::impl {
    std::optional<QPainter> painter;
    std::optional<QColor> brush;
    // The pen as last set: the painter's pen is made from it only when something is drawn with
    // it, and setting the same again costs nothing (the map sets a colour for every mark).
    struct pen_set {
        colour_rgb colour;
        int width;
        pen_style style;
        bool operator==(const pen_set&) const = default;
    };
    std::optional<pen_set> pen_as_set = pen_set{0, 1, pen_style::solid}; // a new canvas's: black
    std::optional<colour_rgb> brush_as_set;
    bool pen_stale = true, painter_pen_stale = true, painter_brush_stale = true;
    QPen pen; // made from pen_as_set when stale: read it through the_pen()
    QFont font;
    QColor text_colour{0, 0, 0};

    const QPen& the_pen() {
        if (pen_stale) {
            const pen_set& w = *pen_as_set;
            pen = QPen(to_qcolor(w.colour));
            pen.setWidth(std::max(1, w.width));
            pen.setStyle(qt_style(w.style));
            pen.setCapStyle(w.width > 1 ? Qt::RoundCap : Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            pen_stale = false;
        }
        return pen;
    }
    void set_the_pen(const QPen& p) {
        pen = p;
        pen_as_set.reset();
        pen_stale = false;
        painter_pen_stale = true;
    }
    void set_the_brush(const std::optional<QColor>& b) {
        brush = b;
        brush_as_set.reset();
        painter_brush_stale = true;
    }

    QImage& image(bitmap& b) { return b.native()->image; }

    QPainter& paint(bitmap& b) {
        ++b.native()->painted;
        if (!painter) {
            painter.emplace(&image(b));
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setRenderHint(QPainter::TextAntialiasing, false);
            painter->setFont(font);
            painter_pen_stale = painter_brush_stale = true;
        }
        if (painter_pen_stale) painter->setPen(the_pen());
        if (painter_brush_stale) painter->setBrush(brush ? QBrush(*brush) : QBrush(Qt::NoBrush));
        painter_pen_stale = painter_brush_stale = false;
        return *painter;
    }

    // Outlines at a pixel ratio above 1: a pen of one pixel is drawn about its line, half a
    // pixel above and to the left of where it falls at ratio 1 and where the fills fall; half a
    // pixel along puts it on the pixels it covers at ratio 1.
    // A line moves across itself only: along, its ends are where they are.
    template <class Draw>
    void stroke(bitmap& b, Draw draw, bool across_x = true, bool across_y = true) {
        QPainter& p = paint(b);
        if (b.pixel_ratio() == 1.0) {
            draw(p);
            return;
        }
        const double ox = across_x ? 0.5 : 0.0, oy = across_y ? 0.5 : 0.0;
        p.translate(ox, oy);
        draw(p);
        p.translate(-ox, -oy);
    }
    // A shape filled with the brush and outlined with the pen, each where it falls at ratio 1.
    template <class Draw>
    void shape(bitmap& b, Draw draw) {
        QPainter& p = paint(b);
        if (b.pixel_ratio() == 1.0) {
            draw(p);
            return;
        }
        if (brush) {
            p.setPen(Qt::NoPen);
            draw(p);
            p.setPen(the_pen());
        }
        if (the_pen().style() != Qt::NoPen) {
            p.setBrush(Qt::NoBrush);
            stroke(b, draw);
            p.setBrush(brush ? QBrush(*brush) : QBrush(Qt::NoBrush));
        }
    }
    // Raw pixel work goes to the same memory as the painter's while the image is not shared;
    // a shared image is copied on the first write, so the painter must let go of it first.
    void end(bitmap& b) {
        if (painter && !image(b).isDetached()) painter.reset();
    }
};

canvas::canvas(bitmap& target) : target_(&target), impl_(std::make_unique<impl>()) {
    // Looking the face up costs more than many drawings on a canvas made for a moment.
    static const QFont first_font = make_font(parse_font_name("8.MS Sans Serif"));
    impl_->font = first_font;
}

canvas::~canvas() = default;

int canvas::width() const {
    return target_->width();
}
int canvas::height() const {
    return target_->height();
}

void canvas::set_pen(colour_rgb colour, int width, pen_style style) {
    const impl::pen_set wanted{colour, width, style};
    if (impl_->pen_as_set == wanted) return;
    impl_->pen_as_set = wanted;
    impl_->pen_stale = impl_->painter_pen_stale = true;
}

void canvas::set_no_pen() {
    impl_->set_the_pen(QPen(Qt::NoPen));
}

void canvas::set_brush(colour_rgb colour) {
    if (impl_->brush_as_set == colour) return;
    impl_->set_the_brush(to_qcolor(colour));
    impl_->brush_as_set = colour;
}

void canvas::set_no_brush() {
    impl_->set_the_brush(std::nullopt);
}

void canvas::set_font(const std::string& name) {
    // Looking faces up in the font database is slow; the drawing asks for few fonts, often.
    static std::map<std::string, QFont> made;
    auto it = made.find(name);
    if (it == made.end()) it = made.emplace(name, make_font(parse_font_name(name))).first;
    impl_->font = it->second;
    if (impl_->painter) impl_->painter->setFont(impl_->font);
}

int canvas::text_width(const std::string& text) const {
    return QFontMetrics(impl_->font).horizontalAdvance(mixed_to_qstring(text));
}

int canvas::text_height() const { return QFontMetrics(impl_->font).height(); }

void canvas::set_text_colour(colour_rgb colour) {
    impl_->text_colour = to_qcolor(colour);
}

void canvas::fill_rect(int x, int y, int w, int h, colour_rgb colour) {
    if (target_->is_null()) return;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = static_cast<int>(std::min<long long>(width(), static_cast<long long>(x) + w));
    const int y1 = static_cast<int>(std::min<long long>(height(), static_cast<long long>(y) + h));
    if (x0 >= x1 || y0 >= y1) return;
    impl_->end(*target_);
    QImage& img = impl_->image(*target_);
    const double ratio = target_->pixel_ratio();
    const int dx0 = device_pixel(x0, ratio), dy0 = device_pixel(y0, ratio);
    const int dx1 = std::min(img.width(), device_pixel(x1, ratio));
    const int dy1 = std::min(img.height(), device_pixel(y1, ratio));
    const std::uint32_t value = 0xff000000u | colour;
    auto* first = reinterpret_cast<std::uint32_t*>(img.scanLine(dy0));
    const std::size_t stride = static_cast<std::size_t>(img.bytesPerLine()) / 4;
    for (int row = 0; row < dy1 - dy0; ++row) {
        std::uint32_t* line = first + static_cast<std::size_t>(row) * stride;
        std::fill(line + dx0, line + dx1, value);
    }
}

void canvas::line(int x1, int y1, int x2, int y2) {
    if (target_->is_null()) return;
    const bool flat = std::abs(static_cast<long long>(x2) - x1) >= std::abs(static_cast<long long>(y2) - y1);
    impl_->stroke(*target_, [&](QPainter& p) { p.drawLine(x1, y1, x2, y2); }, !flat, flat);
}

void canvas::rectangle(int x, int y, int w, int h) {
    if (target_->is_null() || w <= 0 || h <= 0) return;
    QPainter& p = impl_->paint(*target_);
    if (impl_->brush) p.fillRect(x, y, w, h, *impl_->brush);
    if (impl_->the_pen().style() != Qt::NoPen) {
        p.setBrush(Qt::NoBrush);
        impl_->stroke(*target_, [&](QPainter& q) { q.drawRect(x, y, w - 1, h - 1); });
        p.setBrush(impl_->brush ? QBrush(*impl_->brush) : QBrush(Qt::NoBrush));
    }
}

void canvas::polygon(const std::vector<canvas_point>& points) {
    if (target_->is_null() || points.empty()) return;
    if (!draw_stamped(points)) draw_polygon(points);
}

void canvas::ellipse(int x, int y, int w, int h) {
    if (target_->is_null() || w <= 0 || h <= 0) return;
    const QPen& pen = impl_->the_pen();
    const bool one_colour = impl_->brush && (pen.style() == Qt::NoPen || (pen.style() == Qt::SolidLine &&
                                                                          pen.width() <= 1 && pen.color() == *impl_->brush));
    if (one_colour && fill_ellipse(x, y, w, h, impl_->brush->rgb() & 0xffffffu)) return;
    draw_ellipse(x, y, w, h);
}

void canvas::draw_ellipse(int x, int y, int w, int h) {
    impl_->shape(*target_, [&](QPainter& p) { p.drawEllipse(x, y, w - 1, h - 1); });
}

void canvas::dot(int x, int y, int w, int h, colour_rgb colour) {
    if (target_->is_null() || w <= 0 || h <= 0 || fill_ellipse(x, y, w, h, colour)) return;
    // Drawn by the painter in the dot's colour, the pen and brush then put back as they were.
    const std::optional<impl::pen_set> pen_as_set = impl_->pen_as_set;
    const QPen pen = impl_->the_pen();
    const std::optional<QColor> brush = impl_->brush;
    const std::optional<colour_rgb> brush_as_set = impl_->brush_as_set;
    set_pen(colour, 1);
    set_brush(colour);
    draw_ellipse(x, y, w, h);
    impl_->set_the_pen(pen);
    impl_->pen_as_set = pen_as_set;
    impl_->set_the_brush(brush);
    impl_->brush_as_set = brush_as_set;
}

namespace {
// For each row of device pixels of an ellipse's box of `width` x `height`, the columns from the
// box's left whose middles lie in the ellipse, [first, last): the few sizes of dots a map draws
// are worked out once each.
const std::vector<std::pair<long long, long long>>& ellipse_spans(long long width, long long height) {
    struct sized {
        long long width, height;
        std::vector<std::pair<long long, long long>> spans;
    };
    static std::vector<sized> kept;
    for (const sized& k : kept)
        if (k.width == width && k.height == height) return k.spans;
    if (kept.size() >= 64) kept.clear();
    sized& k = kept.emplace_back(sized{width, height, {}});
    const double a = static_cast<double>(width) / 2, b = static_cast<double>(height) / 2;
    for (long long row = 0; row < height; ++row) {
        const double v = (static_cast<double>(row) + 0.5 - b) / b;
        const double t = 1 - v * v;
        if (t < 0) {
            k.spans.emplace_back(0, 0);
            continue;
        }
        const double half = a * std::sqrt(t);
        // The columns whose middles lie within half of the middle of the box.
        k.spans.emplace_back(static_cast<long long>(std::ceil(a - half - 0.5)),
                             static_cast<long long>(std::floor(a + half - 0.5)) + 1);
    }
    return k.spans;
}
} // namespace

// An ellipse of one colour, as the map's dots are, is filled a row of device pixels at a time:
// every device pixel of the box whose middle lies in the ellipse. The rows are worked out from
// the box alone, so the dot has the same pixels wherever it stands; the painter's curves are
// worked out from where they stand and would cost many times more for a dot of a few pixels.
bool canvas::fill_ellipse(int x, int y, int w, int h, colour_rgb colour) {
    const double ratio = target_->pixel_ratio();
    if (ratio != std::floor(ratio) || ratio < 1) return false;
    const long long r = static_cast<long long>(ratio);
    const long long bx = static_cast<long long>(x) * r, by = static_cast<long long>(y) * r;
    const long long bw = static_cast<long long>(w) * r, bh = static_cast<long long>(h) * r;
    impl_->end(*target_);
    QImage& img = impl_->image(*target_);
    const long long top = std::max(0LL, by), bottom = std::min<long long>(img.height(), by + bh);
    if (top >= bottom || bx >= img.width() || bx + bw <= 0) return true;
    const std::uint32_t value = 0xff000000u | (colour & 0xffffffu);
    const std::vector<std::pair<long long, long long>>& spans = ellipse_spans(bw, bh);
    auto* first = reinterpret_cast<std::uint32_t*>(img.scanLine(static_cast<int>(top)));
    const std::size_t stride = static_cast<std::size_t>(img.bytesPerLine()) / 4;
    for (long long row = top; row < bottom; ++row) {
        const auto [from, to] = spans[static_cast<std::size_t>(row - by)];
        const long long l = std::max(0LL, bx + from), rt = std::min<long long>(img.width(), bx + to);
        if (l >= rt) continue;
        std::uint32_t* line = first + static_cast<std::size_t>(row - top) * stride;
        std::fill(line + l, line + rt, value);
    }
    return true;
}

void canvas::draw_polygon(const std::vector<canvas_point>& points) {
    QPolygon poly;
    for (const auto& pt : points)
        poly << QPoint(pt.x, pt.y);
    impl_->shape(*target_, [&](QPainter& p) { p.drawPolygon(poly); });
}

namespace {

// The map draws the same few small polygons (facing marks) for every piece in view; the
// painter's work for a shape of a few pixels is many times a masked copy's. Such a polygon is
// drawn once into a stamp and copied through its mask after that. The pixels are the same: a
// polygon of whole-pixel corners drawn without smoothing covers the same pixels wherever it is
// moved by whole device pixels, which is why a ratio that is not a whole number gets no stamps.
bool stamps_on = true;
constexpr int stamp_largest = 64; // pixels across, margin included
constexpr std::size_t stamp_bytes_kept = 16u << 20; // the stamps are forgotten past this

struct stamp_key {
    bool has_pen = false, has_brush = false;
    QRgb pen_colour = 0, brush_colour = 0;
    int pen_width = 0, pen_style = 0;
    double ratio = 1.0;
    std::vector<int> shape; // the corners from the box's corner
    bool operator==(const stamp_key&) const = default;
};

struct stamp_key_hash {
    std::size_t operator()(const stamp_key& k) const {
        std::uint64_t h = 1469598103934665603ull; // FNV-1a over the fields
        const auto mix = [&h](std::uint64_t v) {
            h ^= v;
            h *= 1099511628211ull;
        };
        mix(k.has_pen | (k.has_brush << 1u));
        mix(k.pen_colour);
        mix(k.brush_colour);
        mix(static_cast<std::uint64_t>(k.pen_width) << 8u | static_cast<std::uint64_t>(k.pen_style));
        mix(static_cast<std::uint64_t>(k.ratio * 64));
        for (const int v : k.shape)
            mix(static_cast<std::uint32_t>(v));
        return static_cast<std::size_t>(h);
    }
};

struct stamp {
    bitmap mask;    // black where the shape is, white elsewhere
    bitmap picture; // the shape on black
    int x = 0, y = 0, width = 0, height = 0; // the pixels the shape covers, within the margin
    // The device pixels of the covered part, as a stamp is never changed once made.
    const std::uint32_t* mask_first = nullptr;
    const std::uint32_t* picture_first = nullptr;
    std::size_t mask_stride = 0, picture_stride = 0;
};

std::unordered_map<stamp_key, stamp, stamp_key_hash>& stamps() {
    static std::unordered_map<stamp_key, stamp, stamp_key_hash> kept;
    return kept;
}
std::size_t stamp_bytes = 0;

} // namespace

void set_shape_stamps(bool on) {
    stamps_on = on;
    stamps().clear();
    stamp_bytes = 0;
}

bool canvas::draw_stamped(const std::vector<canvas_point>& points) {
    const double ratio = target_->pixel_ratio();
    if (!stamps_on || ratio != std::floor(ratio)) return false;
    const QPen& pen = impl_->the_pen();
    const bool has_pen = pen.style() != Qt::NoPen;
    if (!has_pen && !impl_->brush) return true; // nothing would be drawn
    // A dashed outline's pattern starts where the painter's clip cuts it: not one to stamp.
    if (has_pen && pen.style() != Qt::SolidLine) return false;
    long long left = points.front().x, right = left, top = points.front().y, bottom = top;
    for (const auto& pt : points) {
        left = std::min<long long>(left, pt.x), right = std::max<long long>(right, pt.x);
        top = std::min<long long>(top, pt.y), bottom = std::max<long long>(bottom, pt.y);
    }
    // Room all round for the pen, however it is joined or capped.
    const int margin = has_pen ? 2 * pen.width() + 2 : 1;
    // The painter draws a shape its clip cuts another way: only shapes wholly on the bitmap.
    if (left - margin < 0 || top - margin < 0 || right + margin >= width() || bottom + margin >= height()) return false;
    const long long sw = right - left + 1 + 2LL * margin, sh = bottom - top + 1 + 2LL * margin;
    if (sw > stamp_largest || sh > stamp_largest) return false;
    thread_local stamp_key key; // kept, so that its corners reuse their memory
    key.shape.clear();
    key.has_pen = has_pen;
    key.has_brush = impl_->brush.has_value();
    key.pen_colour = has_pen ? pen.color().rgb() : 0;
    key.pen_width = has_pen ? pen.width() : 0;
    key.pen_style = has_pen ? static_cast<int>(pen.style()) : 0;
    key.brush_colour = impl_->brush ? impl_->brush->rgb() : 0;
    key.ratio = ratio;
    for (const auto& pt : points) {
        key.shape.push_back(static_cast<int>(pt.x - left));
        key.shape.push_back(static_cast<int>(pt.y - top));
    }
    auto& kept = stamps();
    auto found = kept.find(key);
    if (found == kept.end()) {
        const int iw = static_cast<int>(sw), ih = static_cast<int>(sh);
        stamp made{bitmap(iw, ih, ratio), bitmap(iw, ih, ratio)};
        if (made.mask.is_null() || made.picture.is_null()) return false;
        // The polygon with its box's corner at (margin, margin).
        std::vector<canvas_point> moved;
        for (const auto& pt : points)
            moved.push_back({static_cast<int>(pt.x - left + margin), static_cast<int>(pt.y - top + margin)});
        const auto draw_on = [&](bitmap& b, const QPen& with_pen, const std::optional<QColor>& with_brush) {
            canvas c(b);
            c.impl_->set_the_pen(with_pen);
            c.impl_->set_the_brush(with_brush);
            c.draw_polygon(moved);
        };
        draw_on(made.picture, pen, impl_->brush);
        QPen white = pen;
        white.setColor(Qt::white);
        draw_on(made.mask, white, impl_->brush ? std::optional<QColor>(Qt::white) : std::nullopt);
        // What the shape covers is white in the mask: black there, white everywhere else.
        // Only the pixels the shape covers are copied, not the margin round it.
        QImage& m = made.mask.native()->image;
        int x0 = m.width(), y0 = m.height(), x1 = -1, y1 = -1;
        for (int row = 0; row < m.height(); ++row) {
            auto* line = reinterpret_cast<std::uint32_t*>(m.scanLine(row));
            for (int i = 0; i < m.width(); ++i) {
                const bool covered = (line[i] & 0xffffffu) != 0;
                line[i] = covered ? 0xff000000u : 0xffffffffu;
                if (covered) x0 = std::min(x0, i), x1 = std::max(x1, i), y0 = std::min(y0, row), y1 = std::max(y1, row);
            }
        }
        if (x1 >= 0) {
            const int r = static_cast<int>(ratio); // whole, as checked above
            made.x = x0 / r, made.y = y0 / r;
            made.width = x1 / r + 1 - made.x, made.height = y1 / r + 1 - made.y;
        }
        const std::size_t bytes = 2 * static_cast<std::size_t>(m.bytesPerLine()) * static_cast<std::size_t>(m.height());
        if (stamp_bytes + bytes > stamp_bytes_kept) {
            kept.clear();
            stamp_bytes = 0;
        }
        stamp_bytes += bytes;
        found = kept.emplace(key, std::move(made)).first;
        stamp& s = found->second;
        const int r = static_cast<int>(ratio);
        const QImage& sm = s.mask.native()->image;
        const QImage& sp = s.picture.native()->image;
        s.mask_first = reinterpret_cast<const std::uint32_t*>(sm.constScanLine(s.y * r)) + s.x * r;
        s.picture_first = reinterpret_cast<const std::uint32_t*>(sp.constScanLine(s.y * r)) + s.x * r;
        s.mask_stride = static_cast<std::size_t>(sm.bytesPerLine()) / 4;
        s.picture_stride = static_cast<std::size_t>(sp.bytesPerLine()) / 4;
    }
    const stamp& s = found->second;
    if (s.width <= 0) return true;
    // The mask ANDed in and the shape ORed over it, as copy_through_mask does, straight from the
    // stamp's pixels: the shape is wholly on the bitmap (see above), and a marker on every piece
    // in view makes the work of a general copy cost more than the copy.
    const int r = static_cast<int>(ratio);
    impl_->end(*target_);
    QImage& dst = impl_->image(*target_);
    const long long dx = (left - margin + s.x) * r, dy = (top - margin + s.y) * r;
    mask_block(reinterpret_cast<std::uint32_t*>(dst.scanLine(static_cast<int>(dy))) + dx,
               static_cast<std::size_t>(dst.bytesPerLine()) / 4, s.mask_first, s.mask_stride, s.picture_first,
               s.picture_stride, s.width * r, s.height * r);
    return true;
}

void canvas::draw_text(int x, int y, int w, int h, const std::string& text, text_h_align ha,
                       text_v_align va) {
    if (target_->is_null() || w <= 0 || h <= 0 || text.empty()) return;
    QPainter& p = impl_->paint(*target_);
    int flags = Qt::TextSingleLine | Qt::TextDontClip;
    flags |= ha == text_h_align::left    ? Qt::AlignLeft
             : ha == text_h_align::right ? Qt::AlignRight
                                         : Qt::AlignHCenter;
    flags |= va == text_v_align::top      ? Qt::AlignTop
             : va == text_v_align::bottom ? Qt::AlignBottom
                                          : Qt::AlignVCenter;
    p.save();
    p.setClipRect(x, y, w, h);
    p.setPen(impl_->text_colour);
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawText(QRect(x, y, w, h), flags, to_qstring(text));
    p.restore();
}

void canvas::copy_bits(int dx, int dy, int w, int h, const bitmap& src, int sx, int sy, raster_op op) {
    if (target_->is_null() || src.is_null() || w <= 0 || h <= 0) return;
    // Clip against the source and the destination together.
    long long ldx = dx, ldy = dy, lsx = sx, lsy = sy, lw = w, lh = h;
    auto clip = [&](long long& a, long long& b, long long& size) {
        long long cut = std::max({0LL, -a, -b});
        a += cut;
        b += cut;
        size -= cut;
    };
    clip(ldx, lsx, lw);
    clip(ldy, lsy, lh);
    lw = std::min({lw, static_cast<long long>(width()) - ldx, static_cast<long long>(src.width()) - lsx});
    lh = std::min({lh, static_cast<long long>(height()) - ldy, static_cast<long long>(src.height()) - lsy});
    if (lw <= 0 || lh <= 0) return;
    impl_->end(*target_);
    QImage& dst = impl_->image(*target_);
    const QImage& from = src.native()->image;
    const double ratio = target_->pixel_ratio();
    if (src.pixel_ratio() != ratio) {
        copy_scaled(dst, ratio, ldx, ldy, lw, lh, from, src.pixel_ratio(), lsx, lsy, op);
        return;
    }
    // Pixel edges to device pixels, cut to both images (rounding may give one more).
    const int ddx = device_pixel(ldx, ratio), ddy = device_pixel(ldy, ratio);
    const int dsx = device_pixel(lsx, ratio), dsy = device_pixel(lsy, ratio);
    const int cw = std::min({device_pixel(ldx + lw, ratio) - ddx, dst.width() - ddx, from.width() - dsx});
    const int ch = std::min({device_pixel(ldy + lh, ratio) - ddy, dst.height() - ddy, from.height() - dsy});
    if (cw <= 0 || ch <= 0) return;
    const bool same = &src == target_ || from.constBits() == dst.constBits();
    std::vector<std::uint32_t> copy;
    const std::uint32_t* sbase = nullptr;
    std::size_t sstride = 0;
    if (same) {
        // Overlapping copies within one bitmap read from a snapshot of the source block.
        copy.resize(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch));
        for (int r = 0; r < ch; ++r) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(from.constScanLine(dsy + r));
            std::memcpy(&copy[static_cast<std::size_t>(r) * static_cast<std::size_t>(cw)], line + dsx,
                        static_cast<std::size_t>(cw) * 4);
        }
        sbase = copy.data();
        sstride = static_cast<std::size_t>(cw);
    } else {
        sbase = reinterpret_cast<const std::uint32_t*>(from.constScanLine(dsy)) + dsx;
        sstride = static_cast<std::size_t>(from.bytesPerLine()) / 4;
    }
    // One detach check for the whole block, then plain pointer steps.
    std::uint32_t* dbase = reinterpret_cast<std::uint32_t*>(dst.scanLine(ddy)) + ddx;
    const std::size_t dstride = static_cast<std::size_t>(dst.bytesPerLine()) / 4;
    for (int r = 0; r < ch; ++r)
        combine_row(dbase + static_cast<std::size_t>(r) * dstride, sbase + static_cast<std::size_t>(r) * sstride, cw,
                    op);
}

void canvas::copy_through_mask(int dx, int dy, int w, int h, const bitmap& mask, int mx, int my, const bitmap& src,
                               int sx, int sy) {
    if (target_->is_null() || src.is_null() || mask.is_null() || w <= 0 || h <= 0) return;
    // Where the mask or the source would be cut by its own edges, the two copies cut apart.
    const bool whole = mx >= 0 && my >= 0 && sx >= 0 && sy >= 0 && static_cast<long long>(mx) + w <= mask.width() &&
                       static_cast<long long>(my) + h <= mask.height() && static_cast<long long>(sx) + w <= src.width() &&
                       static_cast<long long>(sy) + h <= src.height();
    const double ratio = target_->pixel_ratio();
    if (!whole || &src == target_ || &mask == target_ || mask.pixel_ratio() != src.pixel_ratio()) {
        copy_bits(dx, dy, w, h, mask, mx, my, raster_op::srcand);
        copy_bits(dx, dy, w, h, src, sx, sy, raster_op::srcpaint);
        return;
    }
    // Clip against the destination, the mask and the source together.
    long long ldx = dx, ldy = dy, lmx = mx, lmy = my, lsx = sx, lsy = sy, lw = w, lh = h;
    const long long cut_x = std::max({0LL, -ldx, -lmx, -lsx}), cut_y = std::max({0LL, -ldy, -lmy, -lsy});
    ldx += cut_x, lmx += cut_x, lsx += cut_x, lw -= cut_x;
    ldy += cut_y, lmy += cut_y, lsy += cut_y, lh -= cut_y;
    lw = std::min({lw, static_cast<long long>(width()) - ldx, static_cast<long long>(mask.width()) - lmx,
                   static_cast<long long>(src.width()) - lsx});
    lh = std::min({lh, static_cast<long long>(height()) - ldy, static_cast<long long>(mask.height()) - lmy,
                   static_cast<long long>(src.height()) - lsy});
    if (lw <= 0 || lh <= 0) return;
    impl_->end(*target_);
    QImage& dst = impl_->image(*target_);
    const QImage& m = mask.native()->image;
    const QImage& s = src.native()->image;
    if (src.pixel_ratio() != ratio) {
        // Symbols of a file onto a screen's bitmap: both scaled a row at a time.
        int ddx = 0, ddy = 0, cw = 0, ch = 0;
        if (!device_block(dst, ratio, ldx, ldy, lw, lh, ddx, ddy, cw, ch)) return;
        const int x = static_cast<int>(ldx), y = static_cast<int>(ldy);
        scaled_block masks(0, m, mask.pixel_ratio(), lmx, lmy, x, y, cw, ch, ratio);
        scaled_block symbols(1, s, src.pixel_ratio(), lsx, lsy, x, y, cw, ch, ratio);
        std::uint32_t* dbase = reinterpret_cast<std::uint32_t*>(dst.scanLine(ddy)) + ddx;
        const std::size_t dstride = static_cast<std::size_t>(dst.bytesPerLine()) / 4;
        for (int r = 0; r < ch; ++r)
            mask_row(dbase + static_cast<std::size_t>(r) * dstride, masks.row(r), symbols.row(r), cw);
        return;
    }
    const int ddx = device_pixel(ldx, ratio), ddy = device_pixel(ldy, ratio);
    const int dmx = device_pixel(lmx, ratio), dmy = device_pixel(lmy, ratio);
    const int dsx = device_pixel(lsx, ratio), dsy = device_pixel(lsy, ratio);
    const int cw = std::min({device_pixel(ldx + lw, ratio) - ddx, dst.width() - ddx, m.width() - dmx, s.width() - dsx});
    const int ch =
        std::min({device_pixel(ldy + lh, ratio) - ddy, dst.height() - ddy, m.height() - dmy, s.height() - dsy});
    if (cw <= 0 || ch <= 0) return;
    std::uint32_t* dbase = reinterpret_cast<std::uint32_t*>(dst.scanLine(ddy)) + ddx;
    const std::size_t dstride = static_cast<std::size_t>(dst.bytesPerLine()) / 4;
    const std::uint32_t* mbase = reinterpret_cast<const std::uint32_t*>(m.constScanLine(dmy)) + dmx;
    const std::size_t mstride = static_cast<std::size_t>(m.bytesPerLine()) / 4;
    const std::uint32_t* sbase = reinterpret_cast<const std::uint32_t*>(s.constScanLine(dsy)) + dsx;
    const std::size_t sstride = static_cast<std::size_t>(s.bytesPerLine()) / 4;
    mask_block(dbase, dstride, mbase, mstride, sbase, sstride, cw, ch);
}

namespace {
struct kept_picture {
    std::pair<long long, unsigned long long> version;
    int ratio;
    std::shared_ptr<const QImage> image;
    // The picture it was enlarged from, sharing its pixels: once no one else holds them (the
    // picture is gone, or was changed and so made its own copy), the enlarged one is let go.
    QImage source;
};
std::vector<kept_picture> kept_enlarged;

void let_go_enlarged_of_gone_pictures() {
    std::erase_if(kept_enlarged, [](const kept_picture& k) { return k.source.isDetached(); });
}

std::size_t bytes_of_kept_enlarged() {
    std::size_t n = 0;
    for (const kept_picture& k : kept_enlarged)
        n += static_cast<std::size_t>(k.image->sizeInBytes());
    return n;
}

// A picture of one device pixel a pixel enlarged to `ratio` (a whole number), each device pixel
// the nearest pixel, as a scaled copy takes it. The few pictures the map draws its cells from
// are kept enlarged while they stay as they are. Null where it would not fit beside the
// pictures in use: the copies then scale as they go.
std::shared_ptr<const QImage> enlarged(const bitmap& b, int ratio) {
    constexpr std::size_t pictures_kept = 8, bytes_kept = 64u << 20;
    auto& kept = kept_enlarged;
    let_go_enlarged_of_gone_pictures();
    const auto version = b.version();
    for (const kept_picture& k : kept)
        if (k.version == version && k.ratio == ratio) return k.image;
    const QImage& from = b.native()->image;
    if (from.isNull()) return nullptr;
    const std::size_t wanted = static_cast<std::size_t>(from.sizeInBytes()) * static_cast<std::size_t>(ratio * ratio);
    // Those no copies are using make room.
    if (kept.size() >= pictures_kept || bytes_of_kept_enlarged() + wanted > bytes_kept)
        std::erase_if(kept, [](const kept_picture& k) { return k.image.use_count() == 1; });
    if (kept.size() >= pictures_kept || bytes_of_kept_enlarged() + wanted > bytes_kept) return nullptr;
    auto image = std::make_shared<QImage>(from.width() * ratio, from.height() * ratio, from.format());
    if (image->isNull()) return nullptr;
    image->setDevicePixelRatio(ratio);
    for (int y = 0; y < image->height(); ++y) {
        const auto* sp = reinterpret_cast<const std::uint32_t*>(from.constScanLine(y / ratio));
        auto* line = reinterpret_cast<std::uint32_t*>(image->scanLine(y));
        for (int x = 0; x < image->width(); ++x)
            line[x] = sp[x / ratio];
    }
    kept.push_back({version, ratio, image, from});
    return image;
}
} // namespace

std::size_t enlarged_picture_bytes() {
    let_go_enlarged_of_gone_pictures();
    return bytes_of_kept_enlarged();
}

canvas::masked_copies::masked_copies(canvas& c, const bitmap& mask, const bitmap& src)
    : c_(c), mask_(mask), src_(src) {
    const double ratio = c.target_->pixel_ratio();
    if (c.target_->is_null() || mask.is_null() || src.is_null() || &mask == c.target_ || &src == c.target_ ||
        ratio != std::floor(ratio) || ratio < 1 || mask.pixel_ratio() != src.pixel_ratio())
        return;
    const int r = static_cast<int>(ratio);
    const QImage* m = &mask.native()->image;
    const QImage* s = &src.native()->image;
    if (mask.pixel_ratio() != ratio) {
        // The symbols of a file onto a screen's bitmap: enlarged once, not at each copy.
        if (mask.pixel_ratio() != 1.0) return;
        enlarged_mask_ = enlarged(mask, r);
        enlarged_src_ = enlarged(src, r);
        if (!enlarged_mask_ || !enlarged_src_) return;
        m = static_cast<const QImage*>(enlarged_mask_.get());
        s = static_cast<const QImage*>(enlarged_src_.get());
    }
    const auto pixels_of = [r](const QImage& i, const bitmap& b) {
        pixels p;
        p.first = reinterpret_cast<const std::uint32_t*>(i.constBits());
        p.stride = static_cast<std::size_t>(i.bytesPerLine()) / 4;
        // Only the pixels whose device pixels are all there.
        p.width = std::min<long long>(b.width(), i.width() / r);
        p.height = std::min<long long>(b.height(), i.height() / r);
        return p;
    };
    mask_pixels_ = pixels_of(*m, mask);
    src_pixels_ = pixels_of(*s, src);
    c.impl_->end(*c.target_);
    QImage& dst = c.impl_->image(*c.target_);
    target_first_ = reinterpret_cast<std::uint32_t*>(dst.bits());
    target_stride_ = static_cast<std::size_t>(dst.bytesPerLine()) / 4;
    target_width_ = std::min<long long>(c.width(), dst.width() / r);
    target_height_ = std::min<long long>(c.height(), dst.height() / r);
    ratio_ = r;
}

namespace {
// Whether a block of w x h pixels at (x, y) lies wholly within width x height.
bool block_inside(long long x, long long y, int w, int h, long long width, long long height) {
    return w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= width && y + h <= height;
}
} // namespace

void canvas::masked_copies::copy(int dx, int dy, int w, int h, int mx, int my, int sx, int sy) {
    if (ratio_ == 0 || !block_inside(dx, dy, w, h, target_width_, target_height_) ||
        !block_inside(mx, my, w, h, mask_pixels_.width, mask_pixels_.height) ||
        !block_inside(sx, sy, w, h, src_pixels_.width, src_pixels_.height)) {
        c_.copy_through_mask(dx, dy, w, h, mask_, mx, my, src_, sx, sy);
        return;
    }
    const auto at = [r = static_cast<std::size_t>(ratio_)](auto* first, std::size_t stride, int x, int y) {
        return first + static_cast<std::size_t>(y) * r * stride + static_cast<std::size_t>(x) * r;
    };
    mask_block(at(target_first_, target_stride_, dx, dy), target_stride_,
               at(mask_pixels_.first, mask_pixels_.stride, mx, my), mask_pixels_.stride,
               at(src_pixels_.first, src_pixels_.stride, sx, sy), src_pixels_.stride, w * ratio_, h * ratio_);
}

void canvas::masked_copies::copy_plain(int dx, int dy, int w, int h, int sx, int sy) {
    if (ratio_ == 0 || !block_inside(dx, dy, w, h, target_width_, target_height_) ||
        !block_inside(sx, sy, w, h, src_pixels_.width, src_pixels_.height)) {
        c_.copy_bits(dx, dy, w, h, src_, sx, sy, raster_op::srccopy);
        return;
    }
    const auto r = static_cast<std::size_t>(ratio_);
    copy_block(target_first_ + static_cast<std::size_t>(dy) * r * target_stride_ + static_cast<std::size_t>(dx) * r,
               target_stride_,
               src_pixels_.first + static_cast<std::size_t>(sy) * r * src_pixels_.stride + static_cast<std::size_t>(sx) * r,
               src_pixels_.stride, w * ratio_, h * ratio_);
}

colour_rgb pixel_of(const bitmap& b, int x, int y) {
    if (b.is_null() || x < 0 || y < 0 || x >= b.width() || y >= b.height()) return 0;
    const QImage& img = b.native()->image;
    // The device pixel at the pixel's top left.
    const double ratio = b.pixel_ratio();
    const int dx = std::min(device_pixel(x, ratio), img.width() - 1), dy = std::min(device_pixel(y, ratio), img.height() - 1);
    return reinterpret_cast<const std::uint32_t*>(img.constScanLine(dy))[dx] & 0xffffffu;
}

QFont font_by_name(const std::string& name) {
    return make_font(parse_font_name(name));
}
