#include "Content/LibraryEntries.h"

#include "Content/LibraryEntriesText.h"
#include "Model/LibraryDesign.h"
#include "Model/LibraryLayoutText.h"

namespace LibraryEntries {

LibraryPickerEntry layout(const LibraryDesign& design) {
    LibraryPickerEntry entry;
    entry.id = design.id();
    entry.title = design.name;
    const QString lead = design.name == QLatin1String("Basic") ? QStringLiteral("Templates on their own")
                                                               : design.category.value_or(QStringLiteral("Album"));
    entry.subtitle = lead + LibraryEntriesText::dot() + LibraryEntriesText::count(design.variants.size(), "template", "templates");
    entry.category = design.category;
    entry.categories = design.categories.value_or(QStringList());
    const bool stripName = LibraryLayoutText::matchesStrip(design.name);
    for (const LibraryVariant& v : design.variants) {
        LibraryPickerVariant variant;
        variant.id = v.id;
        variant.label = v.label.value_or(LibraryLayoutText::layoutSizeLabel(v.width, v.height, std::nullopt));
        variant.photos = v.photos ? *v.photos : qint64(LibraryLayoutText::photoCount(v.elements));
        variant.templateValue = v.makeTemplate(v.label.value_or(design.name));
        variant.strip = stripName || (v.label && LibraryLayoutText::matchesStrip(*v.label));
        entry.variants.append(variant);
    }
    return entry;
}

}  // namespace LibraryEntries
