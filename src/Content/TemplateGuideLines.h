#pragma once

#include <QList>
#include <QObject>

#include <optional>

// The snap guides of the last snap computation, in template pixels: x
// positions of vertical guides (`v`) and y positions of horizontal guides
// (`h`); each list holds at most one position.
struct TemplateGuideLines {
    Q_GADGET
    Q_PROPERTY(QList<double> v MEMBER v CONSTANT)
    Q_PROPERTY(QList<double> h MEMBER h CONSTANT)

public:
    QList<double> v;
    QList<double> h;

    bool operator==(const TemplateGuideLines&) const = default;
};

// The snapped position of a moving box; an axis without a snap is absent.
struct TemplateSnap {
    std::optional<double> x;
    std::optional<double> y;

    bool operator==(const TemplateSnap&) const = default;
};
