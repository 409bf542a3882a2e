#include "Content/LibraryEntries.h"

#include "Content/LibraryEntriesText.h"
#include "Model/LibraryDesign.h"

namespace LibraryEntries {

LibraryPickerEntry overlay(const LibraryDesign& design) {
    LibraryPickerEntry entry;
    entry.id = design.id();
    entry.title = design.name;
    entry.subtitle = design.category.value_or(QStringLiteral("Overlay")) + LibraryEntriesText::dot() +
                     LibraryEntriesText::count(design.variants.size(), "size", "sizes");
    entry.category = design.category;
    entry.categories = design.categories.value_or(QStringList());
    for (const LibraryVariant& v : design.variants) {
        LibraryPickerVariant variant;
        variant.id = v.id;
        variant.label = LibraryEntriesText::size(v.width, v.height);
        variant.templateValue = v.makeTemplate(design.name);
        variant.animatedUrl = LibraryEntriesText::url(v.movUrl);
        entry.variants.append(variant);
    }
    return entry;
}

LibraryPickerEntry ownOverlay(const RemoteTemplate& overlayTemplate) {
    LibraryPickerEntry entry;
    entry.id = QStringLiteral("mine-") + overlayTemplate.id;
    entry.title = overlayTemplate.name;
    entry.subtitle = QStringLiteral("My overlay") + LibraryEntriesText::dot() +
                     LibraryEntriesText::size(overlayTemplate.width, overlayTemplate.height);
    entry.mine = true;
    LibraryPickerVariant variant;
    variant.id = overlayTemplate.id;
    variant.label = LibraryEntriesText::size(overlayTemplate.width, overlayTemplate.height);
    variant.templateValue = overlayTemplate;
    entry.variants.append(variant);
    return entry;
}

}  // namespace LibraryEntries
