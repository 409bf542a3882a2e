#include "ContentScreenRules.h"

#include "Service/APIError.h"

#include <QFileInfo>
#include <QUrl>

namespace ContentScreenRules {

QString describe(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error.errorDescription();
    } catch (...) {
        return QStringLiteral("Something went wrong. Try again.");
    }
}

QString trimmedBlanks(const QString& text) {
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start))) ++start;
    while (end > start && isBlank(text.at(end - 1))) --end;
    return text.mid(start, end - start);
}

QString deleteTitle(const QString& name) { return QStringLiteral("Delete \"%1\"?").arg(name); }

bool isLoadableImageUrl(const QString& url) {
    if (url.isEmpty()) return false;
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString capitalizedWords(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            wordStart = true;
            out.append(c);
            continue;
        }
        out.append(wordStart ? c.toUpper() : c.toLower());
        wordStart = false;
    }
    return out;
}

QString nameWithoutExtension(const QString& path) {
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

}  // namespace ContentScreenRules
