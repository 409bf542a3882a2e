#pragma once

#include "Model/Vocabulary.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>

// The shell's five sections. The raw value is the section's title;
// fromRaw<AppSection> accepts exactly one of those five texts and nothing
// else (no trimming, no other case).
namespace AppSections {
Q_NAMESPACE
QML_NAMED_ELEMENT(AppSection)
enum class AppSection { events, templates, content, account, business };
Q_ENUM_NS(AppSection)
// The section's title (found by argument-dependent lookup, as fromRaw needs).
QString rawValue(AppSection section);
}  // namespace AppSections
using AppSection = AppSections::AppSection;
using AppSections::rawValue;

template <>
struct Vocabulary<AppSection> {
    static constexpr std::array cases{AppSection::events, AppSection::templates, AppSection::content,
                                      AppSection::account, AppSection::business};
};

