#include "ContentSection.h"

QString rawValue(ContentSection section) {
    switch (section) {
    case ContentSection::aiPrompts: return QStringLiteral("AI Prompts");
    case ContentSection::attractScreens: return QStringLiteral("Attract Screens");
    case ContentSection::stickerSets: return QStringLiteral("Sticker Sets");
    case ContentSection::filters: return QStringLiteral("Color Filters");
    }
    return {};
}

std::optional<ContentSection> contentSectionFromRaw(QStringView raw) {
    for (const ContentSection section : allContentSections())
        if (raw == rawValue(section)) return section;
    return std::nullopt;
}

const QList<ContentSection>& allContentSections() {
    static const QList<ContentSection> all{ContentSection::aiPrompts, ContentSection::attractScreens,
                                           ContentSection::stickerSets, ContentSection::filters};
    return all;
}
