#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Adaptive grid columns, as the template screens lay their cards out: as
// many columns of at least `minimum` as fit into `width` with `spacing`
// between them, n = max(1, ⌊(width + spacing) ÷ (minimum + spacing)⌋), each
// sharing the row equally up to `maximum`.
class AdaptiveGrid : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static int columns(double width, double minimum, double spacing);
    Q_INVOKABLE static double columnWidth(double width, double minimum, double maximum, double spacing);
};
