#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

class ContentStore;

// The shared libraries of overlay frames and photo layouts: designs, each
// with size variants.
namespace DesignLibrary {

// The account template made from one overlay-library variant, for the
// overlay type given ("" for a photo frame), or none for an unknown variant.
std::optional<QJsonObject> overlayCopy(const ContentStore& content, const QString& variantId, const QString& overlayType);

// The account print template made from one layout-library variant (named
// after its design), or none for an unknown variant.
std::optional<QJsonObject> layoutCopy(const ContentStore& content, const QString& variantId);

}  // namespace DesignLibrary
