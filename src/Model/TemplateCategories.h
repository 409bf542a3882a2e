#pragma once

#include <QStringList>

// The category names offered when browsing the template library, in order.
struct TemplateCategories {
    static const QStringList& all();
};
