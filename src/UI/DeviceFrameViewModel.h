#pragma once

#include "UI/DeviceMockup.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPolygonF>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The geometry of DeviceFrameView: the device body drawn around an empty
// screen, for the device `deviceId` (DeviceMockup::named) in `landscape`,
// in a view of viewWidth × viewHeight points. Every fraction of the
// device's frame is scaled by the width (horizontal values and both corner
// radii) or the height (vertical values). The view draws, back to front:
// the side buttons (phones), the body with the screen cut out, the body's
// and the screen's edge lines and the details (desktop stand and camera,
// phone camera island, pad camera).
//
// drawing() is the pure computation; the QML properties show the drawing of
// the current inputs. Main thread for the object; drawing() on any thread.
class DeviceFrameViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY inputsChanged)
    Q_PROPERTY(bool landscape READ landscape WRITE setLandscape NOTIFY inputsChanged)
    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY inputsChanged)
    Q_PROPERTY(double viewHeight READ viewHeight WRITE setViewHeight NOTIFY inputsChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY inputsChanged)
    Q_PROPERTY(bool isPhone READ isPhone NOTIFY inputsChanged)
    Q_PROPERTY(bool isDesktop READ isDesktop NOTIFY inputsChanged)
    Q_PROPERTY(double aspect READ aspect NOTIFY inputsChanged)
    Q_PROPERTY(QRectF body READ body NOTIFY inputsChanged)
    Q_PROPERTY(QRectF screen READ screen NOTIFY inputsChanged)
    Q_PROPERTY(double bodyRadius READ bodyRadius NOTIFY inputsChanged)
    Q_PROPERTY(double screenRadius READ screenRadius NOTIFY inputsChanged)
    Q_PROPERTY(double lineWeight READ lineWeight NOTIFY inputsChanged)
    Q_PROPERTY(double bodyEdgeWidth READ bodyEdgeWidth NOTIFY inputsChanged)
    Q_PROPERTY(double screenEdgeWidth READ screenEdgeWidth NOTIFY inputsChanged)
    Q_PROPERTY(QString bodyShape READ bodyShape NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList bodyBands READ bodyBands NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY inputsChanged)
    Q_PROPERTY(QString standNeckShape READ standNeckShape NOTIFY inputsChanged)
    Q_PROPERTY(QRectF standFoot READ standFoot NOTIFY inputsChanged)
    Q_PROPERTY(QRectF cameraDot READ cameraDot NOTIFY inputsChanged)
    Q_PROPERTY(QRectF cameraIsland READ cameraIsland NOTIFY inputsChanged)
public:
    // The drawing's fixed colour of `part` (its name in the QML file); an
    // unknown part is the invalid colour.
    Q_INVOKABLE static QColor color(const QString& part);
    struct Drawing {
        QRectF body;
        QRectF screen;
        double bodyRadius = 0;
        double screenRadius = 0;
        double lineWeight = 0;        // t: side button thickness
        double bodyEdgeWidth = 0;
        double screenEdgeWidth = 0;
        QList<QRectF> buttons;        // phones: three on the first side, one on the second
        QPolygonF standNeck;          // desktops: top-left, top-right, bottom-right, bottom-left
        QRectF standFoot;             // desktops; corner radius is half its height
        QRectF cameraDot;             // desktops and pads: the circle's bounds
        QRectF cameraIsland;          // phones: a capsule
        // The view cut into whole-point bands around the clear middle of the
        // screen (its full width, less a corner radius at the top and the
        // bottom), together covering all of the body. The view fills the body
        // once per band, clipped to it, so a change behind the clear middle
        // leaves the body alone (the software renderer fills a path again
        // whenever its bounds are touched).
        QList<QRectF> bodyBands;
    };
    static Drawing drawing(const DeviceMockup& device, bool landscape, double width, double height);

    explicit DeviceFrameViewModel(QObject* parent = nullptr) : QObject(parent) {}

    QString deviceId() const { return m_deviceId; }
    void setDeviceId(const QString& id);
    bool landscape() const { return m_landscape; }
    void setLandscape(bool landscape);
    double viewWidth() const { return m_width; }
    void setViewWidth(double width);
    double viewHeight() const { return m_height; }
    void setViewHeight(double height);

    QString deviceName() const { return m_device.name; }
    bool isPhone() const { return m_device.isPhone; }
    bool isDesktop() const { return m_device.isDesktop; }
    double aspect() const { return m_device.frame(m_landscape).aspect; }
    QRectF body() const { return m_drawing.body; }
    QRectF screen() const { return m_drawing.screen; }
    double bodyRadius() const { return m_drawing.bodyRadius; }
    double screenRadius() const { return m_drawing.screenRadius; }
    double lineWeight() const { return m_drawing.lineWeight; }
    double bodyEdgeWidth() const { return m_drawing.bodyEdgeWidth; }
    double screenEdgeWidth() const { return m_drawing.screenEdgeWidth; }
    // The body with the screen cut out, as path text (fill it even-odd).
    QString bodyShape() const;
    QVariantList bodyBands() const;
    QVariantList buttons() const;
    QString standNeckShape() const;
    QRectF standFoot() const { return m_drawing.standFoot; }
    QRectF cameraDot() const { return m_drawing.cameraDot; }
    QRectF cameraIsland() const { return m_drawing.cameraIsland; }

Q_SIGNALS:
    void inputsChanged();

private:
    void update();

    QString m_deviceId = QStringLiteral("iphone-16");
    DeviceMockup m_device = DeviceMockup::named(u"iphone-16");
    bool m_landscape = false;
    double m_width = 0;
    double m_height = 0;
    Drawing m_drawing;
};
