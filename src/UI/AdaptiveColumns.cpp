/*
 * Lays out children as side-by-side columns or as one stack, deciding by width alone. measure()
 * and place() keep no state, make the same choice and ask the same callback for heights, so size
 * and placement agree for equal widths. arrange() joins them to the item: it measures at the
 * proposed width to publish the implicit size, then places at the width the item really has.
 */
#include "AdaptiveColumns.h"

#include <algorithm>

QSizeF AdaptiveColumns::measure(const Rules& rules, std::optional<double> proposedWidth, qsizetype count,
                                const HeightAt& heightAt) {
    const double width = proposedWidth.value_or(rules.minWidth);
    if (width >= rules.minWidth) {
        const double column = (width - rules.spacing) * 0.5;
        double tallest = 0;
        for (qsizetype i = 0; i < count; ++i) tallest = std::max(tallest, heightAt(i, column));
        return QSizeF(width, tallest);
    }
    double total = 0;
    for (qsizetype i = 0; i < count; ++i) total += heightAt(i, width);
    // Gaps lie between children only: heights 40 and 60 with stackedSpacing 8 give 108, and an
    // empty stack stays 0 instead of losing one gap.
    if (count > 0) total += rules.stackedSpacing * double(count - 1);
    return QSizeF(width, total);
}

QList<QRectF> AdaptiveColumns::place(const Rules& rules, const QRectF& bounds, qsizetype count,
                                     const HeightAt& heightAt) {
    QList<QRectF> rects;
    rects.reserve(count);
    if (bounds.width() >= rules.minWidth) {
        // The halving holds for any count. With width 320 and spacing 20 a column is 150, so child
        // 1 starts at 170 and ends at 320.
        const double column = (bounds.width() - rules.spacing) * 0.5;
        for (qsizetype i = 0; i < count; ++i)
            rects.append(QRectF(bounds.left() + double(i) * (column + rules.spacing), bounds.top(), column,
                                heightAt(i, column)));
        return rects;
    }
    double y = bounds.top();
    for (qsizetype i = 0; i < count; ++i) {
        const double height = heightAt(i, bounds.width());
        rects.append(QRectF(bounds.left(), y, bounds.width(), height));
        y += height + rules.stackedSpacing;
    }
    return rects;
}

void AdaptiveColumns::setMinWidth(double value) {
    m_rules.minWidth = value;
    Q_EMIT rulesChanged();
    requestLayout();
}

void AdaptiveColumns::setSpacing(double value) {
    m_rules.spacing = value;
    Q_EMIT rulesChanged();
    requestLayout();
}

void AdaptiveColumns::setStackedSpacing(double value) {
    m_rules.stackedSpacing = value;
    Q_EMIT rulesChanged();
    requestLayout();
}

void AdaptiveColumns::arrange() {
    const QList<QQuickItem*> children = laidOutChildren();
    const HeightAt heightAt = [&](qsizetype i, double width) { return heightAtWidth(children[i], width); };
    const double proposed = proposedWidth();
    // A negative proposal means an open width, passed on as nullopt.
    const QSizeF size = measure(m_rules, proposed < 0 ? std::nullopt : std::optional<double>(proposed),
                                children.size(), heightAt);
    setImplicitSize(size.width(), size.height());
    const QList<QRectF> rects = place(m_rules, QRectF(0, 0, width(), height()), children.size(), heightAt);
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(rects[i].topLeft());
        children[i]->setSize(rects[i].size());
    }
}
