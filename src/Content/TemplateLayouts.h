#pragma once

#include "Model/RemoteTemplateElement.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

// The fixed catalogue of canvases a new design starts from: the three
// single-capture canvases, the three multi-capture print sizes, the aspect
// options of the portrait and landscape canvases, and for each print size
// its ready-made arrangements of photo slots. All sizes and coordinates are
// canvas pixels. Every table is built once, on first use, and never changed:
// safe to read from any thread.
namespace TemplateLayouts {

// One photo slot: top-left corner (x, y), width and height.
struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool operator==(const Rect&) const = default;
};

// One arrangement: its canvas size and its slots in slot order (the first
// rectangle is slot 1).
struct LayoutVariant {
    qint64 width = 0;
    qint64 height = 0;
    QList<Rect> rects;
    bool operator==(const LayoutVariant&) const = default;
};

// One canvas size of a single-capture orientation, with its display texts.
struct AspectOption {
    QString label;
    QString ratioLabel;
    QString subtitle;
    qint64 width = 0;
    qint64 height = 0;
    bool operator==(const AspectOption&) const = default;
};

enum class MultiKey { twoBySix, fourBySix, sixBySix };
enum class SingleKey { portrait, landscape, square };

// "2x6", "4x6", "6x6"; "portrait", "landscape", "square".
QString rawValue(MultiKey key);
QString rawValue(SingleKey key);
// The key of exactly that text (case-sensitive); none for any other text.
template <class Key>
std::optional<Key> fromRaw(QStringView text);
template <>
std::optional<MultiKey> fromRaw<MultiKey>(QStringView text);
template <>
std::optional<SingleKey> fromRaw<SingleKey>(QStringView text);
// Every case, in declaration order.
const QList<MultiKey>& allMultiKeys();
const QList<SingleKey>& allSingleKeys();

struct MultiPreset {
    MultiKey key = MultiKey::twoBySix;
    QString label;
    qint64 width = 0;
    qint64 height = 0;
    bool operator==(const MultiPreset&) const = default;
};

struct SinglePreset {
    SingleKey key = SingleKey::portrait;
    QString label;
    QString subtitle;
    qint64 width = 0;
    qint64 height = 0;
    bool operator==(const SinglePreset&) const = default;
};

// The rows of the single-capture and multi-capture lists, in the order shown.
const QList<SinglePreset>& singleCapture();
const QList<MultiPreset>& multiCapture();
// The aspect options of `portrait` and `landscape`; `square` has no entry.
const QMap<SingleKey, QList<AspectOption>>& aspectOptions();
// The arrangements of each print size, in the order shown.
const QList<LayoutVariant>& layout2x6();
const QList<LayoutVariant>& layout4x6();
const QList<LayoutVariant>& layout6x6();
// The table of a print size: 2x6, 4x6 or 6x6.
const QList<LayoutVariant>& layouts(MultiKey key);

// One new photo slot per rectangle, in the same order, numbered from 1: a
// fresh id each, the box copied unchanged, as newPhotoSlot makes them.
QList<RemoteTemplateElement> photoSlotElements(const QList<Rect>& rects);

}  // namespace TemplateLayouts
