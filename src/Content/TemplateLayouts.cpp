#include "TemplateLayouts.h"

namespace TemplateLayouts {

QString rawValue(MultiKey key) {
    switch (key) {
    case MultiKey::twoBySix: return QStringLiteral("2x6");
    case MultiKey::fourBySix: return QStringLiteral("4x6");
    case MultiKey::sixBySix: return QStringLiteral("6x6");
    }
    return QString();
}

QString rawValue(SingleKey key) {
    switch (key) {
    case SingleKey::portrait: return QStringLiteral("portrait");
    case SingleKey::landscape: return QStringLiteral("landscape");
    case SingleKey::square: return QStringLiteral("square");
    }
    return QString();
}

template <>
std::optional<MultiKey> fromRaw<MultiKey>(QStringView text) {
    for (MultiKey key : allMultiKeys())
        if (text == rawValue(key)) return key;
    return std::nullopt;
}

template <>
std::optional<SingleKey> fromRaw<SingleKey>(QStringView text) {
    for (SingleKey key : allSingleKeys())
        if (text == rawValue(key)) return key;
    return std::nullopt;
}

const QList<MultiKey>& allMultiKeys() {
    static const QList<MultiKey> keys{MultiKey::twoBySix, MultiKey::fourBySix, MultiKey::sixBySix};
    return keys;
}

const QList<SingleKey>& allSingleKeys() {
    static const QList<SingleKey> keys{SingleKey::portrait, SingleKey::landscape, SingleKey::square};
    return keys;
}

const QList<SinglePreset>& singleCapture() {
    static const QList<SinglePreset> rows{
        {SingleKey::portrait, QStringLiteral("Portrait"), QStringLiteral("Best for iPad booths"), 1200, 1800},
        {SingleKey::landscape, QStringLiteral("Landscape"), QStringLiteral("Best for DSLR booths"), 1800, 1200},
        {SingleKey::square, QStringLiteral("Square"), QStringLiteral("Best for Virtual booth"), 1800, 1800},
    };
    return rows;
}

const QList<MultiPreset>& multiCapture() {
    static const QList<MultiPreset> rows{
        {MultiKey::twoBySix, QStringLiteral("2x6"), 600, 1800},
        {MultiKey::fourBySix, QStringLiteral("4x6"), 1200, 1800},
        {MultiKey::sixBySix, QStringLiteral("6x6"), 1800, 1800},
    };
    return rows;
}

const QMap<SingleKey, QList<AspectOption>>& aspectOptions() {
    static const QMap<SingleKey, QList<AspectOption>> options = [] {
        const QString prints = QStringLiteral("This size and aspect ratio is best to use when offering prints.");
        const QString digital =
            QStringLiteral("This size and aspect ratio is best to use when offering digital shares only.");
        const QString fourBySix = QStringLiteral("4\u00D76");
        const QString fourHalfBySix = QStringLiteral("4.5\u00D76");
        const QString twoThree = QStringLiteral("2:3 Aspect Ratio");
        const QString threeFour = QStringLiteral("3:4 Aspect Ratio");
        QMap<SingleKey, QList<AspectOption>> map;
        map.insert(SingleKey::portrait, {{fourBySix, twoThree, prints, 1200, 1800},
                                         {fourHalfBySix, threeFour, digital, 1350, 1800}});
        map.insert(SingleKey::landscape, {{fourBySix, twoThree, prints, 1800, 1200},
                                          {fourHalfBySix, threeFour, digital, 1800, 1350}});
        return map;
    }();
    return options;
}

const QList<LayoutVariant>& layout2x6() {
    static const QList<LayoutVariant> variants{
        {600, 1800, {{60, 40, 480, 480}, {60, 540, 480, 480}, {60, 1040, 480, 480}}},
        {1800, 600, {{40, 60, 480, 480}, {540, 60, 480, 480}}},
        {600, 1800, {{60, 40, 480, 380}, {60, 440, 480, 380}, {60, 840, 480, 380}}},
        {600, 1800, {{60, 40, 480, 360}, {60, 420, 480, 360}, {60, 800, 480, 360}, {60, 1180, 480, 360}}},
        {1800, 600, {{54, 234, 408, 306}, {482, 234, 408, 306}, {910, 234, 408, 306}, {1338, 234, 408, 306}}},
        {1800, 600, {{40, 60, 360, 480}, {420, 60, 360, 480}, {800, 60, 360, 480}}},
        {600, 1800, {{60, 40, 480, 640}, {60, 700, 480, 640}}},
    };
    return variants;
}

const QList<LayoutVariant>& layout4x6() {
    static const QList<LayoutVariant> variants{
        {1800, 1200, {{660, 60, 530, 530}, {1210, 60, 530, 530}, {660, 610, 530, 530}, {1210, 610, 530, 530}}},
        {1200, 1800, {{90, 60, 500, 500}, {610, 60, 500, 500}, {90, 580, 500, 500}, {610, 580, 500, 500}}},
        {1800, 1200, {{66, 597, 543, 543}, {629, 597, 543, 543}, {1192, 597, 543, 543}}},
        {1800, 1200, {{63, 313, 827, 827}, {910, 313, 827, 827}}},
        {1800, 1200, {{67, 315, 542, 825}, {629, 315, 542, 825}, {1191, 315, 542, 825}}},
        {1200, 1800, {{60, 513, 1079, 811}, {62, 1344, 528, 396}, {610, 1344, 528, 396}}},
        {1800, 1200, {{63, 519, 827, 621}, {910, 519, 827, 621}}},
        {1200, 1800, {{64, 60, 526, 701}, {610, 60, 526, 701}, {64, 781, 526, 701}, {610, 781, 526, 701}}},
        {1200, 1800, {{63, 1037, 527, 703}, {610, 1037, 527, 703}}},
        {1800, 1200, {{67, 417, 542, 723}, {629, 417, 542, 723}, {1191, 417, 542, 723}}},
        {1800, 1200, {{110, 60, 1066, 706}, {1196, 60, 494, 333}, {1196, 413, 494, 333}}},
        {1800, 1200, {{910, 60, 794, 530}, {96, 610, 794, 530}, {910, 610, 794, 530}}},
        {1800, 1200, {{910, 60, 794, 530}, {910, 610, 794, 530}}},
        {1800, 1200, {{106, 67, 784, 523}, {910, 67, 784, 523}, {106, 610, 784, 523}}},
    };
    return variants;
}

const QList<LayoutVariant>& layout6x6() {
    static const QList<LayoutVariant> variants{
        {1800, 1800, {{63, 478, 827, 621}, {910, 478, 827, 621}, {63, 1119, 827, 621}, {910, 1119, 827, 621}}},
        {1800, 1800, {{66, 60, 543, 724}, {629, 60, 543, 724}, {1192, 60, 543, 724}}},
        {1800, 1800, {{62, 60, 828, 1104}, {910, 60, 828, 1104}}},
        {1800, 1800, {{910, 63, 827, 827}, {63, 910, 827, 827}, {910, 910, 827, 827}}},
        {1800, 1800, {{63, 63, 827, 827}, {910, 63, 827, 827}}},
    };
    return variants;
}

const QList<LayoutVariant>& layouts(MultiKey key) {
    switch (key) {
    case MultiKey::twoBySix: return layout2x6();
    case MultiKey::fourBySix: return layout4x6();
    case MultiKey::sixBySix: return layout6x6();
    }
    return layout2x6();
}

QList<RemoteTemplateElement> photoSlotElements(const QList<Rect>& rects) {
    QList<RemoteTemplateElement> elements;
    elements.reserve(rects.size());
    qint64 slotIndex = 1;
    for (const Rect& rect : rects)
        elements.append(RemoteTemplateElement::newPhotoSlot(rect.x, rect.y, rect.w, rect.h, slotIndex++));
    return elements;
}

}  // namespace TemplateLayouts
