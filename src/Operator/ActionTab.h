#pragma once

#include "Model/Vocabulary.h"

#include <array>

// The tabs of the event action sheet; the raw value is the segment's label.
enum class ActionTab { start, capture, actions };

template <>
struct Vocabulary<ActionTab> {
    static constexpr std::array cases{ActionTab::start, ActionTab::capture, ActionTab::actions};
};

// "Start", "Capture", "Actions".
QString rawValue(ActionTab tab);
