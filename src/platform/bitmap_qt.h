// The Qt side of an off-screen bitmap, for the platform layer (canvases, drawing, printing).
#pragma once

#include "bitmap.h"

#include <QImage>

struct bitmap::impl {
    QImage image;
    // The image's device pixel ratio, asked for at every copy: kept here, where reading it
    // costs no call.
    double ratio = 1.0;
    // Drawings through a painter: the image's own key changes only when its pixels are first
    // written, not at each drawing of a painter that stays on it.
    unsigned long long painted = 0;
};

// A picture file decoded: its bytes are read like every other file (a regular file only, its
// size bounded: never a pipe, a device or a folder, which could block or never end), and a
// picture whose header announces more than a bitmap may hold is refused before it is decoded.
// A null image on any failure. Forms that show a picture file use it too.
QImage read_picture_file(const std::string& path);
