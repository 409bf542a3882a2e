#pragma once

#include "Model/Vocabulary.h"

#include <array>

// The mode of the delivery entry screen: an e-mail address or a mobile number.
enum class DeliveryKeyboardKind { email, phone };

template <>
struct Vocabulary<DeliveryKeyboardKind> {
    static constexpr std::array cases{DeliveryKeyboardKind::email, DeliveryKeyboardKind::phone};
};

// "email" or "phone", the names views and fixtures use.
QString rawValue(DeliveryKeyboardKind kind);
