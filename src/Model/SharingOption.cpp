/*
 * Gives each sharing option three fixed texts: a raw value, a title to show and an image name. The
 * three switches are independent, so a new option needs a case in each.
 */
#include "SharingOption.h"

// Spelled exactly like the enumerators, capitals included, unlike the titles: "qrCode" here, "QR
// Code" there.
QString rawValue(SharingOption option) {
    switch (option) {
    case SharingOption::email: return QStringLiteral("email");
    case SharingOption::sms: return QStringLiteral("sms");
    case SharingOption::qrCode: return QStringLiteral("qrCode");
    case SharingOption::airDrop: return QStringLiteral("airDrop");
    case SharingOption::print: return QStringLiteral("print");
    }
    // Reached only by a value outside the enum, such as a cast integer; the result is then a null
    // QString.
    return {};
}

QString title(SharingOption option) {
    switch (option) {
    case SharingOption::email: return QStringLiteral("Email");
    case SharingOption::sms: return QStringLiteral("SMS");
    case SharingOption::qrCode: return QStringLiteral("QR Code");
    case SharingOption::airDrop: return QStringLiteral("AirDrop");
    case SharingOption::print: return QStringLiteral("Print");
    }
    return {};
}

QString systemImage(SharingOption option) {
    switch (option) {
    case SharingOption::email: return QStringLiteral("envelope.fill");
    case SharingOption::sms: return QStringLiteral("message.fill");
    case SharingOption::qrCode: return QStringLiteral("qrcode");
    case SharingOption::airDrop: return QStringLiteral("airplane");
    case SharingOption::print: return QStringLiteral("printer.fill");
    }
    return {};
}
