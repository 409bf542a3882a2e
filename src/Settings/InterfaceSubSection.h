#pragma once

#include "Model/Vocabulary.h"

#include <QString>

#include <array>

// The sections of the interface tab, in navigation order. The raw value is
// the navigation row's id (fromRaw<InterfaceSubSection> matches it exactly);
// the title is what the row and the panel show, which differs only for the
// virtual page's header ("Header" titled "Start Screen"). The settings
// editor keeps the selection by case name (caseName), as its preview reads it.
enum class InterfaceSubSection {
    screenOrientation,
    attractScreen,
    startScreen,
    digitalHost,
    standbyScreen,
    eventAutoStart,
    disclaimer,
    handsFree,
    lockPin,
    virtualHeader,
    virtualBackground,
    virtualFullScreen,
    virtualStartButton,
};

template <>
struct Vocabulary<InterfaceSubSection> {
    static constexpr std::array cases{
        InterfaceSubSection::screenOrientation, InterfaceSubSection::attractScreen,
        InterfaceSubSection::startScreen,       InterfaceSubSection::digitalHost,
        InterfaceSubSection::standbyScreen,     InterfaceSubSection::eventAutoStart,
        InterfaceSubSection::disclaimer,        InterfaceSubSection::handsFree,
        InterfaceSubSection::lockPin,           InterfaceSubSection::virtualHeader,
        InterfaceSubSection::virtualBackground, InterfaceSubSection::virtualFullScreen,
        InterfaceSubSection::virtualStartButton};
};

QString rawValue(InterfaceSubSection sub);
QString title(InterfaceSubSection sub);
QString macDescription(InterfaceSubSection sub);
// "screenOrientation", "attractScreen", …: the editor's stored selection.
QString caseName(InterfaceSubSection sub);
std::optional<InterfaceSubSection> interfaceSubFromCaseName(const QString& name);
