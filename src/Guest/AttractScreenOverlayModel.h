#pragma once

#include "Guest/AttractElementListModel.h"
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
// QVariant, or nothing), and this decides the background under its elements
// and the elements themselves at the window's size (AttractElementListModel).
// With `liveView` the design has no background and the live picture shows
// through; otherwise its looping video when that is an http(s) address
// (played from the offline copy when there is one), else its colour (white
// when the colour text is not "#RRGGBB"). GUI thread only.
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
    Q_PROPERTY(QSizeF windowSize READ windowSize WRITE setWindowSize NOTIFY windowSizeChanged)
    Q_PROPERTY(AttractElementListModel* elements READ elements CONSTANT)

public:
    explicit AttractScreenOverlayModel(QObject* parent = nullptr);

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
    QSizeF windowSize() const { return m_windowSize; }
    void setWindowSize(QSizeF size);
    AttractElementListModel* elements() const { return m_elements; }

Q_SIGNALS:
    void screenChanged();
    void windowSizeChanged();

private:
    std::optional<RemoteAttractScreen> m_screen;
    QUrl m_backgroundVideoURL;
    QSizeF m_windowSize;
    AttractElementListModel* m_elements;
};
