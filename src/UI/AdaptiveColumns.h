#pragma once

#include "UI/FlowContainer.h"

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// Equal columns side by side when there is room, one under the other when
// there is not. Side by side (the width is at least minWidth) every child
// gets the column width (width − spacing) / 2 at x = i · (column + spacing),
// all at the top (a third child and later ones go on to the right, beyond
// the width); the container is as high as its tallest child. Stacked, every
// child gets the whole width, stackedSpacing apart. An open width measures
// as minWidth and side by side. Nothing is kept between measuring and
// placing; nothing animates.
class AdaptiveColumns : public FlowContainer {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double minWidth READ minWidth WRITE setMinWidth NOTIFY rulesChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY rulesChanged)
    Q_PROPERTY(double stackedSpacing READ stackedSpacing WRITE setStackedSpacing NOTIFY rulesChanged)
public:
    struct Rules {
        double minWidth = 0;
        double spacing = 0;
        double stackedSpacing = 0;
    };
    // A child's height when given `width` (and an open height).
    using HeightAt = std::function<double(qsizetype index, double width)>;

    // The size for a proposed width (nullopt: open).
    static QSizeF measure(const Rules& rules, std::optional<double> proposedWidth, qsizetype count,
                          const HeightAt& heightAt);
    // Each child's rectangle inside `bounds`: its place, the width it gets
    // and its height at that width.
    static QList<QRectF> place(const Rules& rules, const QRectF& bounds, qsizetype count, const HeightAt& heightAt);

    explicit AdaptiveColumns(QQuickItem* parent = nullptr) : FlowContainer(parent) {}

    double minWidth() const { return m_rules.minWidth; }
    void setMinWidth(double value);
    double spacing() const { return m_rules.spacing; }
    void setSpacing(double value);
    double stackedSpacing() const { return m_rules.stackedSpacing; }
    void setStackedSpacing(double value);

Q_SIGNALS:
    void rulesChanged();

protected:
    void arrange() override;

private:
    Rules m_rules;
};
