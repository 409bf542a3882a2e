#pragma once

#include <QUuid>

// A UUID's canonical text: 36 characters, upper-case hexadecimal digits in
// groups of 8-4-4-4-12 (QUuid itself prints lower case and braces).
inline QString uuidText(const QUuid& uuid) {
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}
