#pragma once

#include "Model/RemoteAttractScreen.h"

#include <QColor>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the attract screen overlay draws of the event's attract-screen design:
// the stage hands the design over whole (`screen`, a RemoteAttractScreen in a
// QVariant, or nothing), and this decides the background under its elements.
// With `liveView` the design has no background and the live picture shows
// through; otherwise its looping video when that is an http(s) address, else
// its colour (black when the colour text is not one). GUI thread only.
class AttractScreenOverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(bool hasScreen READ hasScreen NOTIFY screenChanged)
    Q_PROPERTY(QString screenName READ screenName NOTIFY screenChanged)
    Q_PROPERTY(QSizeF designSize READ designSize NOTIFY screenChanged)
    Q_PROPERTY(bool showsBackgroundVideo READ showsBackgroundVideo NOTIFY screenChanged)
    Q_PROPERTY(QUrl backgroundVideoURL READ backgroundVideoURL NOTIFY screenChanged)
    Q_PROPERTY(bool showsBackgroundColor READ showsBackgroundColor NOTIFY screenChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY screenChanged)

public:
    explicit AttractScreenOverlayModel(QObject* parent = nullptr) : QObject(parent) {}

    QVariant screen() const;
    // Anything but a RemoteAttractScreen counts as no design.
    void setScreen(const QVariant& screen);
    void setAttractScreen(std::optional<RemoteAttractScreen> screen);
    const std::optional<RemoteAttractScreen>& attractScreen() const { return m_screen; }

    bool hasScreen() const { return m_screen.has_value(); }
    QString screenName() const { return m_screen ? m_screen->name : QString(); }
    QSizeF designSize() const;
    bool showsBackgroundVideo() const { return !backgroundVideoURL().isEmpty(); }
    QUrl backgroundVideoURL() const;
    bool showsBackgroundColor() const;
    QColor backgroundColor() const;

Q_SIGNALS:
    void screenChanged();

private:
    std::optional<RemoteAttractScreen> m_screen;
};
