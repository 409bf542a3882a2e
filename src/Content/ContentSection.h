#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The four sections of the content hub, in sidebar order. A section's raw
// value is also its title and its identity.
namespace ContentSections {
Q_NAMESPACE
QML_NAMED_ELEMENT(ContentSection)
enum class ContentSection { aiPrompts, attractScreens, stickerSets, filters };
Q_ENUM_NS(ContentSection)
}  // namespace ContentSections
using ContentSection = ContentSections::ContentSection;

// "AI Prompts", "Attract Screens", "Sticker Sets", "Color Filters".
QString rawValue(ContentSection section);
// Exactly one of the four titles (case and spacing as written); anything
// else is no section.
std::optional<ContentSection> contentSectionFromRaw(QStringView raw);
// Every section, in sidebar order.
const QList<ContentSection>& allContentSections();
