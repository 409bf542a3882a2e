#pragma once

#include "Model/Vocabulary.h"

#include <array>

// The two places a booth prints to. The raw value is also the role's id and
// the middle part of its user-defaults keys ("vorquillane.printer.main.…").
enum class PrinterRole { main, secondary };

template <>
struct Vocabulary<PrinterRole> {
    static constexpr std::array cases{PrinterRole::main, PrinterRole::secondary};
};

QString rawValue(PrinterRole role);
// "Main Printer", "Secondary Printer".
QString title(PrinterRole role);

inline size_t qHash(PrinterRole role, size_t seed = 0) { return ::qHash(int(role), seed); }
