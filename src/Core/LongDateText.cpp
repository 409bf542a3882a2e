/*
 * Formats a date through ICU's C interface, opening and closing a formatter on each call.
 */
#include "LongDateText.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/udat.h>

QString longDateText(const QDateTime& date) {
    if (!date.isValid()) return {};
    const QByteArray locale = QLocale().name().toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    // The local zone as Qt sees it now (ICU keeps the zone it saw first).
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // Without a zone id ICU is given a null pointer and uses its own default zone.
    const bool named = !zone.isEmpty();
    UDateFormat* format = udat_open(UDAT_NONE, UDAT_LONG, locale.constData(),
                                    named ? reinterpret_cast<const UChar*>(zone.utf16()) : nullptr,
                                    named ? int32_t(zone.size()) : -1, nullptr, -1, &status);
    // Qt's long format stands in when ICU gives no formatter.
    if (U_FAILURE(status) || !format) return QLocale().toString(date.toLocalTime().date(), QLocale::LongFormat);
    UChar buffer[256];
    status = U_ZERO_ERROR;
    const int32_t length = udat_format(format, UDate(date.toMSecsSinceEpoch()), buffer, 256, nullptr, &status);
    udat_close(format);
    if (U_FAILURE(status) || length <= 0 || length > 256) return QString();
    // The length is passed because a text filling all 256 units has no terminator.
    return QString(reinterpret_cast<const QChar*>(buffer), length);
}
