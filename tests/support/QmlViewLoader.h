#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

class BoothSessionFixture;
namespace BoothSettingsFixture {
class Objects;
}

class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class QObject;

// Instantiates one view of the Vorquillane module in an offscreen window, with
// fixture data, and waits until it has rendered.
class QmlViewLoader {
public:
    QmlViewLoader();
    ~QmlViewLoader();

    QQmlEngine& engine();

    // Names of every .qml view in the module ("Main", "LaunchSplashView", ...).
    static QStringList moduleViews();
    // Whether `view` is the application window or its menu bar, which only
    // the application object builds; their own tests open them.
    static bool isApplicationWindowPart(const QString& view);

    // Initial properties for `view` from tests/fixtures/qml-views.json, if any.
    static QVariantMap fixtureProperties(const QString& view);

    // An image file laid under the view (before load()), for views that show
    // what lies behind them (glass, materials).
    void setBackdrop(const QString& imageFile) { m_backdrop = imageFile; }

    // Creates `view` (a view of the module, or a path ending in ".qml": a scene
    // file such as tests/fixtures/scenes/DropdownInline.qml) sized `width` ×
    // `height`, renders a frame; returns false and
    // sets `error` when the component cannot be created. A property given as
    // {"$boothSession": {...}} becomes the session controller of a
    // BoothSessionFixture built from that description, kept by the loader; a
    // "settings" or "viewModel" property given as a plain JSON object becomes
    // live settings or a session controller (see BoothSettingsFixture.h).
    bool load(const QString& view, const QVariantMap& properties, int width, int height, QString* error);

    QObject* object() const { return m_object; }
    // The first item named `objectName` in the view's item tree, depth first;
    // unlike findChild it also finds what a Repeater made.
    QQuickItem* item(const QString& objectName) const;
    // The sessions built for the properties, in the order of the properties.
    BoothSessionFixture* session(size_t index) const;
    QQuickWindow* window() const { return m_window; }
    QImage grab();

private:
    bool makeSessions(QVariantMap& properties, QString* error);

    std::vector<std::unique_ptr<BoothSessionFixture>> m_sessions;
    std::unique_ptr<BoothSettingsFixture::Objects> m_fixtureObjects;
    std::unique_ptr<QQmlEngine> m_engine;
    QQuickWindow* m_window = nullptr;
    QObject* m_object = nullptr;
    bool m_ownsWindow = false;
    QString m_backdrop;
};
