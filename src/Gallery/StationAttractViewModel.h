#pragma once

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The layout of the station's attract screen: drifting columns of the
// event's photos under a card that invites guests to touch. With W the
// width: 4 columns above 700 points, else 3, filling the width with `gap`
// between and at both sides. Column i shows k = clamp(photos, 4, 6)
// pictures, starting 3 photos further along the list than column i − 1,
// stacked twice; it drifts at 28, 36 or 44 points per second (by i mod 3),
// even columns up and odd ones down, wrapping without a jump. Every position
// follows the wall clock. GUI thread only.
class StationAttractViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QUrl> urls READ urls WRITE setUrls NOTIFY urlsChanged)
    Q_PROPERTY(double gap READ gap WRITE setGap NOTIFY layoutChanged)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY layoutChanged)
    Q_PROPERTY(int columnCount READ columnCount NOTIFY layoutChanged)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY layoutChanged)
    Q_PROPERTY(double headlineSize READ headlineSize NOTIFY layoutChanged)
    Q_PROPERTY(int pictureCount READ pictureCount NOTIFY urlsChanged)
public:
    using QObject::QObject;

    const QList<QUrl>& urls() const { return m_urls; }
    void setUrls(const QList<QUrl>& urls);
    double gap() const { return m_gap; }
    void setGap(double gap);
    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size);

    int columnCount() const { return m_viewSize.width() > 700 ? 4 : 3; }
    double columnWidth() const;
    double headlineSize() const { return m_viewSize.width() > 700 ? 54 : 48; }
    // k: the pictures of one column.
    int pictureCount() const;
    // The pictures of column `index`, in order, once (the view stacks them twice).
    Q_INVOKABLE QList<QUrl> columnURLs(int index) const;
    // How far column `index` is moved vertically at `seconds` of the wall clock.
    Q_INVOKABLE double columnOffset(int index, double seconds) const;
    // One cycle of a column: its k pictures and their gaps, at least 1 point.
    double cycleLength() const;
    static double speed(int index) { return 28 + 8 * (index % 3); }
    // The pill's pulse: 0.65 to 1.0 over 1.6 s.
    Q_INVOKABLE static double pillOpacity(double seconds);

Q_SIGNALS:
    void urlsChanged();
    void layoutChanged();

private:
    QList<QUrl> m_urls;
    double m_gap = 10;
    QSizeF m_viewSize;
};
