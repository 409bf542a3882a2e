#include "SlotDetection.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <vector>

namespace SlotDetection {

namespace {

constexpr int holeAlpha = 32;

// One run of hole pixels on a row, [begin, end).
struct Run {
    int row;
    int begin;
    int end;
};

struct Box {
    qint64 area = 0;
    int left = INT_MAX;
    int top = INT_MAX;
    int right = -1;
    int bottom = -1;
};

int findRoot(std::vector<int>& parent, int i) {
    while (parent[size_t(i)] != i) {
        parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        i = parent[size_t(i)];
    }
    return i;
}

}  // namespace

QList<Slot> detect(const QImage& source) {
    if (source.isNull() || !source.hasAlphaChannel()) return {};
    // ARGB32 keeps alpha in the top byte of each 32-bit pixel.
    const QImage image = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_ARGB32_Premultiplied
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const auto isHole = [&image](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) < holeAlpha;
    };

    // Runs row by row; a run joins every run of the row above it overlaps.
    std::vector<Run> runs;
    std::vector<int> parent;
    qsizetype previousBegin = 0;
    qsizetype previousEnd = 0;
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const qsizetype rowBegin = qsizetype(runs.size());
        int x = 0;
        while (x < width) {
            while (x < width && qAlpha(line[x]) >= holeAlpha) ++x;
            if (x == width) break;
            const int begin = x;
            while (x < width && qAlpha(line[x]) < holeAlpha) ++x;
            const int index = int(runs.size());
            runs.push_back({y, begin, x});
            parent.push_back(index);
            for (qsizetype above = previousBegin; above < previousEnd; ++above) {
                const Run& other = runs[size_t(above)];
                if (other.end <= begin) continue;
                if (other.begin >= x) break;
                const int a = findRoot(parent, index);
                const int b = findRoot(parent, int(above));
                if (a != b) parent[size_t(std::max(a, b))] = std::min(a, b);
            }
        }
        previousBegin = rowBegin;
        previousEnd = qsizetype(runs.size());
    }

    std::vector<Box> boxes(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        Box& box = boxes[size_t(findRoot(parent, int(i)))];
        const Run& run = runs[i];
        box.area += run.end - run.begin;
        box.left = std::min(box.left, run.begin);
        box.right = std::max(box.right, run.end - 1);
        box.top = std::min(box.top, run.row);
        box.bottom = std::max(box.bottom, run.row);
    }

    const double minimumArea = 0.01 * double(width) * double(height);
    QList<Slot> found;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& box = boxes[i];
        if (box.area == 0 || double(box.area) < minimumArea) continue;
        const int diagonal = std::min(box.right - box.left, box.bottom - box.top);
        int inset = 0;
        while (inset <= diagonal && !isHole(box.left + inset, box.top + inset)) ++inset;
        const double radius = inset == 0 ? 0.0 : std::round(inset / (1.0 - 1.0 / std::sqrt(2.0)));
        found.append({double(box.left), double(box.top), double(box.right - box.left + 1),
                      double(box.bottom - box.top + 1), radius});
    }
    std::sort(found.begin(), found.end(), [](const Slot& a, const Slot& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return found;
}

QJsonArray detectedSlots(const QByteArray& bytes) {
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n")) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image;
    if (!reader.read(&image)) return {};
    QJsonArray answer;
    for (const Slot& slot : detect(image))
        answer.append(QJsonObject{{QStringLiteral("x"), slot.x}, {QStringLiteral("y"), slot.y},
                                  {QStringLiteral("w"), slot.w}, {QStringLiteral("h"), slot.h},
                                  {QStringLiteral("radius"), slot.radius}});
    return answer;
}

}  // namespace SlotDetection
