#include "StationSession.h"

#include <QTextBoundaryFinder>
#include <QUrl>

namespace {

constexpr qsizetype codeLength = 8;

// The value of the link's first query item named "code", when the text reads
// as a link with a query and that item carries a value ("code=…"; a bare
// "code" has none). Items are split as a link's query items are: at "&",
// then at the first "=", each part percent-decoded.
std::optional<QString> codeQueryValue(QStringView text) {
    const QUrl url(text.toString(), QUrl::StrictMode);
    if (!url.isValid() || !url.hasQuery()) return std::nullopt;
    const QString query = url.query(QUrl::FullyEncoded);
    for (QStringView item : QStringView(query).split(QLatin1Char('&'))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QStringView name = equals < 0 ? item : item.left(equals);
        if (QUrl::fromPercentEncoding(name.toUtf8()) != QLatin1String("code")) continue;
        if (equals < 0) return std::nullopt;
        return QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8());
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> StationSession::normalize(QStringView text) {
    const std::optional<QString> fromLink = codeQueryValue(text);
    const QString upper = fromLink ? fromLink->toUpper() : text.toString().toUpper();

    QString code;
    qsizetype kept = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, upper);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; start = end, end = graphemes.toNextBoundary()) {
        const QChar lead = upper.at(start);
        const char32_t first = lead.isHighSurrogate() && start + 1 < end
                                   ? QChar::surrogateToUcs4(lead, upper.at(start + 1))
                                   : char32_t(lead.unicode());
        if (!QChar::isLetterOrNumber(first)) continue;
        // A ninth character already rules the text out.
        if (++kept > codeLength) return std::nullopt;
        code += QStringView(upper).mid(start, end - start);
    }
    if (kept != codeLength) return std::nullopt;
    return code;
}
