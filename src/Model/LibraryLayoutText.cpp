/*
 * Derives what the library pickers display from a design's elements, pixel size and name. The
 * strip test feeds the size label: a name that matches can turn a sheet's label into that of a
 * strip.
 */
#include "Model/LibraryLayoutText.h"

#include "Core/ServiceOrigin.h"
#include "Core/WebURL.h"

#include <QVarLengthArray>

#include <algorithm>

namespace LibraryLayoutText {

int photoCount(const QList<RemoteTemplateElement>& elements) {
    // Slots sharing an index show the same photo and count once. Indexes 0, 0 and 1 plus one slot
    // without an index give 2 + 1 = 3.
    int unnumbered = 0;
    // A template holds a handful of slots: sorting them beats hashing.
    QVarLengthArray<qint64, 32> numbers;
    for (const RemoteTemplateElement& element : elements) {
        if (element.kind != QLatin1String("photoSlot")) continue;
        if (element.slotIndex)
            numbers.append(*element.slotIndex);
        else
            ++unnumbered;
    }
    std::sort(numbers.begin(), numbers.end());
    // std::unique drops only neighbouring duplicates, hence the sort before it.
    return unnumbered + int(std::unique(numbers.begin(), numbers.end()) - numbers.begin());
}

// The outer groups reject longer numbers, so "12x6" and "2x60" do not match.
const QRegularExpression& stripPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("(^|[^0-9])2\\s*[x\u00D7]\\s*6([^0-9]|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

bool matchesStrip(const QString& text) {
    // Only a text with a "2", later an "x" (either case) or "×", later a "6"
    // can match: most names are turned away without running the pattern.
    const qsizetype two = text.indexOf(QLatin1Char('2'));
    if (two < 0) return false;
    // Stopping at the first "x" after the first "2" cannot miss a match, since any matching text
    // has its "6" later still.
    qsizetype times = two + 1;
    while (times < text.size() && text[times] != QLatin1Char('x') && text[times] != QLatin1Char('X') &&
           text[times] != QChar(0x00D7))
        ++times;
    if (times >= text.size() || text.indexOf(QLatin1Char('6'), times + 1) < 0) return false;
    return stripPattern().match(text).hasMatch();
}

QString layoutSizeLabel(qint64 w, qint64 h, const std::optional<QString>& name) {
    // The condition is a bool, so this picks the other overload and does not call itself.
    return layoutSizeLabel(w, h, name && matchesStrip(*name));
}

QString layoutSizeLabel(qint64 w, qint64 h, bool stripName) {
    const QString times = QStringLiteral("\u00D7");
    // A strip's width is halved: 1200 × 1800 gives 1200 / 600 = 2 and 1800 / 300 = 6, "2×6 Strip".
    // Without a strip name the same size reads "4×6 Portrait".
    if (stripName && (w / 2) % 300 == 0 && h % 300 == 0)
        return QString::number(w / 600) + times + QString::number(h / 300) + QStringLiteral(" Strip");
    if (w % 300 == 0 && h % 300 == 0) {
        const QString shape = w > h   ? QStringLiteral("Landscape")
                              : w < h ? QStringLiteral("Portrait")
                                      : QStringLiteral("Square");
        return QString::number(w / 300) + times + QString::number(h / 300) + QLatin1Char(' ') + shape;
    }
    return QString::number(w) + times + QString::number(h);
}

std::optional<QUrl> demoPhoto() {
    return webURL(serviceOrigin().toString() + QStringLiteral("/demo-photos/1.jpg"));
}

}  // namespace LibraryLayoutText
