#pragma once

// Pictures, tables and the debug log, as the effect tests share them.

#include "Core/DebugLog.h"
#include "TestEnvironment.h"

#include <QFile>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

namespace EffectTests {

// The debug log's text from byte `from` on, once every line is written.
inline QByteArray logSince(qint64 from) {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    file.seek(from);
    return file.readAll();
}

inline qint64 logEnd() {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    return file.open(QIODevice::ReadOnly) ? file.size() : 0;
}

// NASA's public-domain portrait of astronaut Eileen Collins (512 × 512, from
// scikit-image's sample data), one face.
inline QImage astronaut() {
    static const QImage image = QImage(TestEnvironment::fixturePath(QStringLiteral("astronaut.jpg")))
                                    .convertToFormat(QImage::Format_RGB32);
    return image;
}

// Two copies side by side: two faces far apart.
inline QImage twoAstronauts() {
    const QImage one = astronaut();
    QImage both(one.width() * 2, one.height(), QImage::Format_RGB32);
    QPainter painter(&both);
    painter.drawImage(0, 0, one);
    painter.drawImage(one.width(), 0, one);
    painter.end();
    return both;
}

// Every 24-bit colour once: 4096 × 4096 pixels.
inline QImage everyColour() {
    QImage image(4096, 4096, QImage::Format_RGB32);
    for (int y = 0; y < 4096; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 4096; ++x) line[x] = qRgb(x & 255, y & 255, (x >> 8) | ((y >> 8) << 4));
    }
    return image;
}

// A ".cube" text of `size` whose entry for linear input (r, g, b) is `look`.
inline QByteArray cubeText(int size, const std::function<std::array<double, 3>(double, double, double)>& look) {
    QByteArray text = "TITLE \"test\"\nLUT_3D_SIZE " + QByteArray::number(size) + "\n";
    for (int b = 0; b < size; ++b) {
        for (int g = 0; g < size; ++g) {
            for (int r = 0; r < size; ++r) {
                const auto v = look(r / (size - 1.0), g / (size - 1.0), b / (size - 1.0));
                text += QByteArray::number(v[0], 'g', 9) + ' ' + QByteArray::number(v[1], 'g', 9) + ' ' +
                        QByteArray::number(v[2], 'g', 9) + '\n';
            }
        }
    }
    return text;
}

inline QByteArray identityCube(int size) {
    return cubeText(size, [](double r, double g, double b) { return std::array<double, 3>{r, g, b}; });
}

// The largest difference of any colour channel between two pictures of one
// size (compared as 32-bit pixels); -1 when their sizes differ.
inline int largestChannelDifference(const QImage& a, const QImage& b, QRect area = QRect()) {
    if (a.size() != b.size()) return -1;
    const auto asWords = [](const QImage& image) {
        const QImage::Format format = image.format();
        return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                       format == QImage::Format_ARGB32_Premultiplied
                   ? image
                   : image.convertToFormat(QImage::Format_ARGB32);
    };
    const QImage left = asWords(a);
    const QImage right = asWords(b);
    if (area.isNull()) area = left.rect();
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* l = left.constScanLine(y);
        const uchar* r = right.constScanLine(y);
        for (int i = 4 * area.left(); i < 4 * (area.right() + 1); ++i) {
            if (i % 4 == 3) continue;   // alpha
            const int difference = l[i] > r[i] ? l[i] - r[i] : r[i] - l[i];
            if (difference > largest) largest = difference;
        }
    }
    return largest;
}

inline QImage filled(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(size, format);
    image.fill(colour);
    return image;
}

}  // namespace EffectTests
