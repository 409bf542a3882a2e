/*
 * Puts one QML view on screen and returns once a frame has been swapped. load() replaces
 * descriptions in the property map with live objects, creates the component from the result, then
 * either adopts the window it made or places the item in a new one. item(), session(), window()
 * and grab() read what load() stored, so they are of use only after it. The sessions and fixture
 * objects are held here because the view keeps bare pointers to them.
 */
#include "QmlViewLoader.h"

#include "BoothSessionFixture.h"
#include "BoothSettingsFixture.h"
#include "ItemTree.h"
#include "TestEnvironment.h"

#include "Booth/BoothViewModel.h"
#include "Model/BoothSettings.h"
#include "UI/SymbolImageProvider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

QmlViewLoader::QmlViewLoader() : m_engine(std::make_unique<QQmlEngine>()) {
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    SymbolImageProvider::installOn(*m_engine);
}

// The view is deleted first, while the window and the fixture objects it may be bound to still
// exist. When the root is a window, m_object is null and the first delete does nothing. Members
// then go in reverse order of declaration, so the engine is gone before m_sessions.
QmlViewLoader::~QmlViewLoader() {
    delete m_object;
    if (m_ownsWindow) delete m_window;
    m_fixtureObjects.reset();
}

QQmlEngine& QmlViewLoader::engine() { return *m_engine; }

QStringList QmlViewLoader::moduleViews() {
    QStringList views;
    const QDir dir(QStringLiteral(":/Vorquillane"));
    // Cutting four characters removes the suffix: "Main.qml" becomes "Main", the form load()
    // takes.
    for (const QString& file : dir.entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name))
        views.append(file.chopped(4));
    return views;
}

bool QmlViewLoader::isApplicationWindowPart(const QString& view) {
    return view == QLatin1String("Main") || view == QLatin1String("WindowMenuBar");
}

// An unopened file, malformed JSON and a view without an entry all give the same empty map.
QVariantMap QmlViewLoader::fixtureProperties(const QString& view) {
    QFile file(TestEnvironment::fixturePath(QStringLiteral("qml-views.json")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    return all.value(view).toObject().toVariantMap();
}

BoothSessionFixture* QmlViewLoader::session(size_t index) const {
    return index < m_sessions.size() ? m_sessions[index].get() : nullptr;
}

// Replaces values in place, so on failure the map may be partly converted; load() passes its own
// copy. The error starts with the key of the property that failed.
bool QmlViewLoader::makeSessions(QVariantMap& properties, QString* error) {
    static const QString sessionKey = QStringLiteral("$boothSession");
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QVariantMap value = it.value().toMap();
        // toMap() gives an empty map for a value that is not a map, so plain strings and numbers
        // are passed over here.
        if (!value.contains(sessionKey)) continue;
        auto session = std::make_unique<BoothSessionFixture>();
        QString why;
        if (!session->apply(QJsonObject::fromVariantMap(value.value(sessionKey).toMap()), &why)) {
            if (error) *error = it.key() + QStringLiteral(": ") + why;
            return false;
        }
        // The property gets a pointer into the session, which m_sessions must therefore keep.
        // QVariantMap iterates by key: with sessions under "left" and "back", session(0) is the
        // one for "back".
        it.value() = QVariant::fromValue(&session->viewModel());
        m_sessions.push_back(std::move(session));
    }
    return true;
}

bool QmlViewLoader::load(const QString& view, const QVariantMap& givenProperties, int width, int height,
                         QString* error) {
    QVariantMap properties = givenProperties;
    if (!makeSessions(properties, error)) return false;
    // A view of the module by name, or a scene file of the tests' fixtures by path.
    const QUrl source = view.endsWith(QLatin1String(".qml")) ? QUrl::fromLocalFile(QFileInfo(view).absoluteFilePath())
                                                             : QUrl(QStringLiteral("qrc:/Vorquillane/%1.qml").arg(view));
    QQmlComponent component(m_engine.get(), source);
    if (component.isError()) {
        if (error) *error = component.errorString();
        return false;
    }
    QVariantMap given = properties;
    m_fixtureObjects = std::make_unique<BoothSettingsFixture::Objects>();
    try {
        // A value makeSessions() has already replaced is a pointer, no longer a map, and so is
        // left alone here and below.
        if (given.value(QStringLiteral("settings")).typeId() == QMetaType::QVariantMap)
            given.insert(QStringLiteral("settings"), QVariant::fromValue<QObject*>(m_fixtureObjects->settings(
                                                         given.value(QStringLiteral("settings")).toMap())));
        if (given.value(QStringLiteral("viewModel")).typeId() == QMetaType::QVariantMap)
            given.insert(QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(m_fixtureObjects->viewModel(
                                                          given.value(QStringLiteral("viewModel")).toMap())));
    } catch (const std::exception& failure) {
        if (error) *error = QString::fromUtf8(failure.what());
        return false;
    }
    // Initial properties are set before creation completes, so required properties are satisfied
    // and bindings first evaluate with the fixture data.
    m_object = component.createWithInitialProperties(given, m_engine->rootContext());
    if (!m_object) {
        if (error) *error = component.errorString();
        return false;
    }
    if (auto* window = qobject_cast<QQuickWindow*>(m_object)) {
        m_window = window;
        m_object = nullptr;   // the window is the object
        m_ownsWindow = true;
        window->resize(width, height);
    } else if (auto* item = qobject_cast<QQuickItem*>(m_object)) {
        m_window = new QQuickWindow();
        m_ownsWindow = true;
        m_window->resize(width, height);
        if (!m_backdrop.isEmpty()) {
            QQmlComponent backdrop(m_engine.get());
            backdrop.setData("import QtQuick\nImage { fillMode: Image.PreserveAspectCrop }", QUrl());
            auto* image = qobject_cast<QQuickItem*>(backdrop.createWithInitialProperties(
                {{QStringLiteral("source"), QUrl::fromLocalFile(m_backdrop)}}, m_engine->rootContext()));
            if (image) {
                // The QObject parent makes the window delete the image; the visual parent makes it
                // drawn. It is added before the view's item, and later siblings of equal z are
                // painted on top.
                image->setParent(m_window);
                image->setParentItem(m_window->contentItem());
                image->setSize(QSizeF(width, height));
            }
        }
        // This sets only the visual parent, so the item still has to be deleted through m_object.
        item->setParentItem(m_window->contentItem());
        item->setSize(QSizeF(width, height));
    }
    // A root that is neither window nor item has no window, and load() succeeds without waiting
    // for a frame.
    if (m_window) {
        QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
        m_window->show();
        // The swap can happen during show(), before wait() starts listening for a new one. The spy
        // has counted it by then, so a timeout is a failure only if the count is still zero.
        if (!frames.wait(5000) && frames.isEmpty()) {
            if (error) *error = QStringLiteral("no frame rendered");
            return false;
        }
    }
    return true;
}

QQuickItem* QmlViewLoader::item(const QString& objectName) const {
    return itemNamed(qobject_cast<QQuickItem*>(m_object), objectName);
}

QImage QmlViewLoader::grab() { return m_window ? m_window->grabWindow() : QImage(); }
