#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// The geometry of MirrorBoothFrame: a free-standing mirror booth drawn from
// the view's width w alone (its height only sizes the outer frame). With
// margin m = 0.036·w the glass is G = w − 2m wide and U = 2.05·G high, the
// cabinet w wide and V = U + 2m high, two legs of 0.1·w × 0.054·w start
// 0.004·w above the cabinet's bottom, the lens is D = 0.064·w across at
// 5 % of the glass down, and the window in the glass holds the guest screen
// (16:9 across in landscape, 9:16 in portrait) inside an inset of 0.011·w,
// centred on the glass's height. A 300 pt view: cabinet 592.32 pt, legs to
// 607.32 pt.
//
// geometry() is the pure computation; the QML properties show the geometry
// of the current inputs. Main thread for the object.
class MirrorBoothFrameModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY geometryChanged)
    Q_PROPERTY(bool landscape READ landscape WRITE setLandscape NOTIFY geometryChanged)
    Q_PROPERTY(QRectF cabinet READ cabinet NOTIFY geometryChanged)
    Q_PROPERTY(double cabinetRadius READ cabinetRadius NOTIFY geometryChanged)
    Q_PROPERTY(QRectF leftLeg READ leftLeg NOTIFY geometryChanged)
    Q_PROPERTY(QRectF rightLeg READ rightLeg NOTIFY geometryChanged)
    Q_PROPERTY(double legRadius READ legRadius NOTIFY geometryChanged)
    Q_PROPERTY(QRectF glass READ glass NOTIFY geometryChanged)
    Q_PROPERTY(double glassRadius READ glassRadius NOTIFY geometryChanged)
    Q_PROPERTY(QRectF lens READ lens NOTIFY geometryChanged)
    Q_PROPERTY(QRectF lensHighlight READ lensHighlight NOTIFY geometryChanged)
    Q_PROPERTY(QRectF lensDarkRing READ lensDarkRing NOTIFY geometryChanged)
    Q_PROPERTY(QRectF lensLightRing READ lensLightRing NOTIFY geometryChanged)
    Q_PROPERTY(QRectF window READ window NOTIFY geometryChanged)
    Q_PROPERTY(double windowRadius READ windowRadius NOTIFY geometryChanged)
    Q_PROPERTY(QRectF content READ content NOTIFY geometryChanged)
    Q_PROPERTY(double contentRadius READ contentRadius NOTIFY geometryChanged)
    Q_PROPERTY(double shadowUnit READ shadowUnit NOTIFY geometryChanged)
    Q_PROPERTY(QString legShape READ legShape NOTIFY geometryChanged)
public:
    // The drawing's fixed colour of `part` (its name in the QML file); an
    // unknown part is the invalid colour.
    Q_INVOKABLE static QColor color(const QString& part);
    struct Geometry {
        QRectF cabinet;
        double cabinetRadius = 0;
        QRectF leftLeg;
        QRectF rightLeg;
        double legRadius = 0;   // bottom corners only
        QRectF glass;
        double glassRadius = 0;
        QRectF lens;
        QRectF lensHighlight;
        QRectF lensDarkRing;
        QRectF lensLightRing;
        QRectF window;
        double windowRadius = 0;
        QRectF content;
        double contentRadius = 0;
    };
    static Geometry geometry(double width, bool landscape);

    explicit MirrorBoothFrameModel(QObject* parent = nullptr) : QObject(parent) {}

    double viewWidth() const { return m_width; }
    void setViewWidth(double width);
    bool landscape() const { return m_landscape; }
    void setLandscape(bool landscape);

    QRectF cabinet() const { return m_geometry.cabinet; }
    double cabinetRadius() const { return m_geometry.cabinetRadius; }
    QRectF leftLeg() const { return m_geometry.leftLeg; }
    QRectF rightLeg() const { return m_geometry.rightLeg; }
    double legRadius() const { return m_geometry.legRadius; }
    QRectF glass() const { return m_geometry.glass; }
    double glassRadius() const { return m_geometry.glassRadius; }
    QRectF lens() const { return m_geometry.lens; }
    QRectF lensHighlight() const { return m_geometry.lensHighlight; }
    QRectF lensDarkRing() const { return m_geometry.lensDarkRing; }
    QRectF lensLightRing() const { return m_geometry.lensLightRing; }
    QRectF window() const { return m_geometry.window; }
    double windowRadius() const { return m_geometry.windowRadius; }
    QRectF content() const { return m_geometry.content; }
    double contentRadius() const { return m_geometry.contentRadius; }
    // The view's width: the shadows' radii and offsets are fractions of it.
    double shadowUnit() const { return m_width; }
    // One leg as path text in its own frame: square top corners, bottom
    // corners rounded by legRadius.
    QString legShape() const;

Q_SIGNALS:
    void geometryChanged();

private:
    double m_width = 0;
    bool m_landscape = false;
    Geometry m_geometry;
};
