#include "Content/LibraryEntries.h"

#include "Content/LibraryEntriesText.h"
#include "Model/AttractLibraryAlbum.h"
#include "Model/LibraryVariant.h"
#include "Model/RemoteAttractScreen.h"

#include <algorithm>

namespace LibraryEntries {

LibraryPickerEntry attract(const AttractLibraryAlbum& album) {
    LibraryPickerEntry entry;
    entry.id = QStringLiteral("attract-") + album.id;
    entry.title = album.name;
    entry.subtitle = album.category.value_or(QStringLiteral("Album")) + LibraryEntriesText::dot() +
                     LibraryEntriesText::count(album.variants.size(), "design", "designs");
    entry.category = album.category;
    entry.mine = false;
    for (const AttractLibraryVariant& v : album.variants) {
        LibraryPickerVariant variant;
        variant.id = v.id;
        variant.label = v.label;
        variant.templateValue = LibraryVariant::blank(v.id, v.width, v.height).makeTemplate(album.name);
        variant.animatedUrl = LibraryEntriesText::url(v.videoUrl);
        variant.posterVideo = LibraryEntriesText::url(v.videoUrl);
        entry.variants.append(variant);
    }
    return entry;
}

LibraryPickerEntry ownAttract(const RemoteAttractScreen& screen) {
    LibraryPickerEntry entry;
    entry.id = QStringLiteral("mine-") + screen.id;
    entry.title = screen.name;
    entry.subtitle = QStringLiteral("My template");
    entry.mine = true;
    LibraryPickerVariant variant;
    variant.id = screen.id;
    variant.label = screen.name;
    variant.templateValue = LibraryVariant::blank(screen.id, screen.width, screen.height).makeTemplate(screen.name);
    variant.animatedUrl = LibraryEntriesText::url(screen.backgroundVideoUrl);
    variant.posterVideo = LibraryEntriesText::url(screen.backgroundVideoUrl);
    // Only the first picture element stands for the screen, even without a source.
    const auto firstImage = std::find_if(screen.elements.begin(), screen.elements.end(), [](const RemoteAttractElement& e) {
        return e.kind == QLatin1String("image");
    });
    if (firstImage != screen.elements.end()) variant.posterImage = LibraryEntriesText::url(firstImage->src);
    entry.variants.append(variant);
    return entry;
}

}  // namespace LibraryEntries
