#include "AttractScreenListModel.h"

#include "Core/HexColor.h"

#include <algorithm>

QHash<int, QByteArray> AttractScreenListModel::recordRoleNames() const {
    return {{ScreenIdRole, "screenId"},
            {NameRole, "name"},
            {PreviewColorRole, "previewColor"},
            {PreviewAspectRole, "previewAspect"},
            {HasVideoRole, "hasVideo"}};
}

double AttractScreenListModel::previewAspect(qint64 width, qint64 height) {
    // A width of 0 or less would give no box at all (or a negative one):
    // it is taken as 1, as a height of 0 or less is.
    return double(std::max<qint64>(width, 1)) / double(std::max<qint64>(height, 1));
}

QSizeF AttractScreenListModel::previewSize(double aspect, double availableWidth) {
    if (!(aspect > 0) || !(availableWidth > 0)) return {0, 0};
    const double width = std::min(availableWidth, previewHeight * aspect);
    return {width, width / aspect};
}

QVariant AttractScreenListModel::dataFor(const RemoteAttractScreen& screen, int role) const {
    switch (role) {
    case ScreenIdRole: return screen.id;
    case NameRole: return screen.name;
    case PreviewColorRole: return colorFromHex(screen.backgroundColor);
    case PreviewAspectRole: return previewAspect(screen.width, screen.height);
    case HasVideoRole: return screen.backgroundVideoUrl.has_value();
    default: return {};
    }
}
