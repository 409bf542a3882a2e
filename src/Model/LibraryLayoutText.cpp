#include "Model/LibraryLayoutText.h"

#include "Core/ServiceOrigin.h"
#include "Core/WebURL.h"

#include <QSet>

namespace LibraryLayoutText {

int photoCount(const QList<RemoteTemplateElement>& elements) {
    int unnumbered = 0;
    QSet<qint64> numbers;
    for (const RemoteTemplateElement& element : elements) {
        if (element.kind != QLatin1String("photoSlot")) continue;
        if (element.slotIndex)
            numbers.insert(*element.slotIndex);
        else
            ++unnumbered;
    }
    return unnumbered + int(numbers.size());
}

const QRegularExpression& stripPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("(^|[^0-9])2\\s*[x\u00D7]\\s*6([^0-9]|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

bool matchesStrip(const QString& text) { return stripPattern().match(text).hasMatch(); }

QString layoutSizeLabel(qint64 w, qint64 h, const std::optional<QString>& name) {
    const QString times = QStringLiteral("\u00D7");
    if (name && matchesStrip(*name) && (w / 2) % 300 == 0 && h % 300 == 0)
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
