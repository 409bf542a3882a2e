/*
 * Gives each sharing section its raw text, where sms reads "Text"; a value outside the enumerators
 * gives a null string.
 */
#include "SharingSubSection.h"

QString rawValue(SharingSubSection sub) {
    switch (sub) {
    case SharingSubSection::email: return QStringLiteral("Email");
    case SharingSubSection::sms: return QStringLiteral("Text");
    case SharingSubSection::airDrop: return QStringLiteral("AirDrop");
    case SharingSubSection::qrCode: return QStringLiteral("QR Code");
    case SharingSubSection::survey: return QStringLiteral("Survey");
    }
    return {};
}
