#include "bitmap.h"

#include "bitmap_qt.h"
#include "qt_text.h"

#include "files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {
bitmap_loader current_loader;
std::string load_error;

// A picture read for showing (an info page, a comment) is bound by the memory it takes, not by
// one side: a long, thin picture is shown like any other.
bool picture_size_acceptable(long long width, long long height) {
    return width > 0 && height > 0 && width * height <= bitmap_max_pixels;
}

bool size_acceptable(int width, int height) {
    return width > 0 && height > 0 && width <= bitmap_max_side && height <= bitmap_max_side &&
           static_cast<long long>(width) * height <= bitmap_max_pixels;
}

// The device pixels of a bitmap of width x height at a screen ratio; none past the limits.
std::optional<std::pair<int, int>> device_size(int width, int height, double ratio) {
    if (!size_acceptable(width, height)) return std::nullopt;
    const long long device_width = static_cast<long long>(std::ceil(width * ratio));
    const long long device_height = static_cast<long long>(std::ceil(height * ratio));
    if (device_width > bitmap_max_side || device_height > bitmap_max_side ||
        device_width * device_height > bitmap_max_pixels)
        return std::nullopt;
    return std::pair{static_cast<int>(device_width), static_cast<int>(device_height)};
}

// A new image taken as a bitmap's pixels, blank, at the ratio.
void take_blank(bitmap::impl& into, QImage image, double ratio) {
    if (image.isNull()) return;
    image.setDevicePixelRatio(ratio);
    image.fill(0);
    into.image = std::move(image);
    into.ratio = ratio;
}
} // namespace

bitmap::bitmap() : impl_(std::make_unique<impl>()) {}

bitmap::bitmap(int width, int height, double pixel_ratio) : impl_(std::make_unique<impl>()) {
    const double ratio = ratio_for_screen(pixel_ratio);
    if (const auto size = device_size(width, height, ratio))
        take_blank(*impl_, QImage(size->first, size->second, QImage::Format_RGB32), ratio);
}

namespace {
// Where bitmap_memory's pixels are let go by the last image made in them (and its copies).
void release_pixels(void* info) {
    delete static_cast<std::shared_ptr<std::uint32_t[]>*>(info);
}
} // namespace

bitmap bitmap_memory::make(int width, int height, double pixel_ratio) {
    bitmap out;
    const double ratio = bitmap::ratio_for_screen(pixel_ratio);
    const auto size = device_size(width, height, ratio);
    if (!size) return out;
    const auto [device_width, device_height] = *size;
    const long long needed = static_cast<long long>(device_width) * device_height;
    // Memory no bitmap holds any more, and not much larger than needed, is used again; new memory
    // has room to grow.
    if (!pixels_ || pixels_.use_count() != 1 || capacity_ < needed || capacity_ > needed * 8 / 5) {
        pixels_.reset();
        capacity_ = 0;
        for (const long long room : {std::min(bitmap_max_pixels, needed + needed / 4), needed}) {
            pixels_ = std::shared_ptr<std::uint32_t[]>(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(room)]);
            if (pixels_) {
                capacity_ = room;
                break;
            }
        }
        if (!pixels_) return out;
    }
    auto* held = new std::shared_ptr<std::uint32_t[]>(pixels_);
    QImage image(reinterpret_cast<uchar*>(pixels_.get()), device_width, device_height,
                 static_cast<qsizetype>(device_width) * 4, QImage::Format_RGB32, release_pixels, held);
    if (image.isNull()) {
        delete held;
        return out;
    }
    take_blank(*out.native(), std::move(image), ratio);
    return out;
}

bitmap::~bitmap() = default;
bitmap::bitmap(const bitmap& other) : impl_(std::make_unique<impl>(*other.impl_)) {}
bitmap& bitmap::operator=(const bitmap& other) {
    if (this != &other) *impl_ = *other.impl_;
    return *this;
}
bitmap::bitmap(bitmap&& other) noexcept : impl_(std::make_unique<impl>()) {
    impl_->image.swap(other.impl_->image);
    std::swap(impl_->ratio, other.impl_->ratio);
}
bitmap& bitmap::operator=(bitmap&& other) noexcept {
    if (this == &other) return *this;
    impl_->image.swap(other.impl_->image);
    impl_->ratio = other.impl_->ratio;
    other.impl_->image = QImage();
    other.impl_->ratio = 1.0;
    return *this;
}

std::pair<long long, unsigned long long> bitmap::version() const {
    return {impl_->image.cacheKey(), impl_->painted};
}

bool bitmap::is_null() const {
    return impl_->image.isNull();
}
namespace {
// The device size is the pixel size times the ratio, rounded up: rounding down after dividing
// gives the pixel size back for every ratio of 1 or more.
int pixels_of(int device_pixels, double ratio) {
    return ratio == 1.0 ? device_pixels : static_cast<int>(device_pixels / ratio + 1e-6);
}
} // namespace

int bitmap::width() const {
    return pixels_of(impl_->image.width(), impl_->ratio);
}
int bitmap::height() const {
    return pixels_of(impl_->image.height(), impl_->ratio);
}
double bitmap::pixel_ratio() const {
    return impl_->ratio;
}

double bitmap::ratio_for_screen(double screen_ratio) {
    // A screen of less than one device pixel a pixel is drawn for at one.
    return std::isfinite(screen_ratio) ? std::clamp(screen_ratio, 1.0, 8.0) : 1.0;
}

bool bitmap::load(const std::string& path) {
    impl_->image = QImage();
    impl_->ratio = 1.0;
    if (current_loader) {
        std::optional<bitmap> b = current_loader(path);
        load_error = !b || b->is_null() ? "Not a picture this program can read" : "";
        if (!b || b->is_null()) return false;
        *this = std::move(*b);
        return true;
    }
    const QImage loaded = read_picture_file(path);
    if (loaded.isNull()) return false;
    impl_->image = loaded.convertToFormat(QImage::Format_RGB32);
    impl_->image.setDevicePixelRatio(1.0);
    return !impl_->image.isNull();
}

bool bitmap::save_bmp(const std::string& path) const {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (is_null() || !buffer.open(QIODevice::WriteOnly) || !impl_->image.save(&buffer, "BMP")) return false;
    return write_file_atomic(path, byte_buffer(encoded.begin(), encoded.end()));
}

std::string bitmap::last_load_error() {
    return load_error;
}

QImage read_picture_file(const std::string& path) {
    load_error.clear();
    const std::optional<byte_buffer> bytes = read_whole_file(path);
    if (!bytes) {
        load_error = last_file_error();
        return {};
    }
    load_error = "Not a picture this program can read";
    if (bytes->empty()) return {};
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->data()),
                                              static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    const QSize announced = reader.size();
    if (announced.isValid() && !picture_size_acceptable(announced.width(), announced.height())) {
        load_error = "A picture larger than the program can hold";
        return {};
    }
    QImage image = reader.read();
    if (image.isNull() && !reader.errorString().isEmpty())
        load_error = "Not a picture this program can read (" + reader.errorString().toStdString() + ")";
    if (image.isNull() || !picture_size_acceptable(image.width(), image.height())) return {};
    // The bytes go with this function: the image must own its pixels.
    image.detach();
    load_error.clear();
    return image;
}

bitmap bitmap::top_left_part(int width, int height) {
    bitmap part;
    if (is_null() || width <= 0 || height <= 0) return part;
    const double ratio = impl_->ratio;
    const long long device_width = static_cast<long long>(std::ceil(width * ratio));
    const long long device_height = static_cast<long long>(std::ceil(height * ratio));
    if (device_width > impl_->image.width() || device_height > impl_->image.height()) return part;
    // bits() makes this bitmap's pixels its own first, should they be shared.
    part.impl_->image = QImage(impl_->image.bits(), static_cast<int>(device_width), static_cast<int>(device_height),
                               impl_->image.bytesPerLine(), impl_->image.format());
    part.impl_->image.setDevicePixelRatio(ratio);
    part.impl_->ratio = ratio;
    return part;
}

bitmap bitmap::copy_top_left(int width, int height) const {
    bitmap out(width, height);
    if (out.is_null() || is_null()) return out;
    QPainter p(&out.impl_->image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, impl_->image);
    return out;
}

bitmap_loader set_bitmap_loader(bitmap_loader loader) {
    bitmap_loader previous = std::move(current_loader);
    current_loader = std::move(loader);
    return previous;
}
