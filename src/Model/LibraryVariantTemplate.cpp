/*
 * Converts a library variant into a full print template, writing the fields out one by one so that
 * the result does not hinge on the defaults RemoteTemplate declares.
 */
#include "Model/LibraryVariant.h"

RemoteTemplate LibraryVariant::makeTemplate(const QString& name) const {
    RemoteTemplate t;
    t.id = id;
    t.name = name;
    t.category.reset();
    t.overlayType.reset();
    t.width = width;
    t.height = height;
    t.printerBrand.reset();
    t.printerModel.reset();
    t.padding = QStringLiteral("none");
    t.printTwoPerPage = false;
    // White applies only when the variant names no colour; one made by blank() keeps its
    // "#000000".
    t.backgroundColor = backgroundColor.value_or(QStringLiteral("#FFFFFF"));
    t.backgroundImageUrl = backgroundImageUrl;
    t.elements = elements;
    t.backgroundRemovalEnabled = false;
    t.backgroundRemovalMode = QStringLiteral("ai");
    t.backgroundRemovalSmoothness = 50;
    t.backgroundRemovalSensitivity = 50;
    t.backgroundSelectionMode = QStringLiteral("cycle");
    t.backgrounds.clear();
    t.glamEnabled = false;
    t.glamIntensity = 50;
    t.glamAutoTone = true;
    t.glamBwOnly = false;
    return t;
}
