/*
 * Turns ids into percent-encoded UTF-8 and back; encoding leaves dots as they are, so isUnsafe()
 * tests for dot segments separately.
 */
#include "PathSegment.h"

#include <QByteArray>

namespace PathSegment {

QString encode(const QString& id) {
    return QString::fromLatin1(id.toUtf8().toPercentEncoding());
}

QString decode(const QString& segment) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(segment.toLatin1()));
}

bool isUnsafe(const QString& segment) {
    return segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..");
}

}  // namespace PathSegment
