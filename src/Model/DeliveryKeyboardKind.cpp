#include "DeliveryKeyboardKind.h"

QString rawValue(DeliveryKeyboardKind kind) {
    switch (kind) {
    case DeliveryKeyboardKind::email: return QStringLiteral("email");
    case DeliveryKeyboardKind::phone: return QStringLiteral("phone");
    }
    return {};
}
