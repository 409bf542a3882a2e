#pragma once

#include <QString>

// The canvas size the events using a template ask of one of its overlay
// variants: the first event's output size turned to the variant's
// orientation, that event's name, and whether any event asks for another size.
struct TemplateOutputTarget {
    qint64 width = 0;
    qint64 height = 0;
    QString eventName;
    bool mixed = false;

    bool operator==(const TemplateOutputTarget&) const = default;
};
