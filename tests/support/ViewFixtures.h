#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class QObject;

class BoothSettings;
class BoothViewModel;
class CameraController;
class ClipServer;
class QTemporaryDir;

// A view of the guest session with the objects it shows: live settings, a
// webcam controller on the demo camera (not started) and a session controller
// put in one state. QML properties cannot carry such objects, so render-view
// (--fixture NAME) and the QML load test build them here. Members go in
// reverse order, the session controller first; the view must go before.
struct ViewFixture {
    QString view;
    QVariantMap properties;   // "viewModel" and the view's other properties
    std::unique_ptr<QTemporaryDir> files;
    std::unique_ptr<ClipServer> clips;
    std::unique_ptr<BoothSettings> settings;
    std::unique_ptr<CameraController> camera;
    std::unique_ptr<BoothViewModel> viewModel;
    std::unique_ptr<QObject> screenModel;   // a screen's own model, when the view takes one
    // Run on the loaded view before its picture: opens what only a press opens.
    std::function<void(QObject* view)> afterLoad;

    ViewFixture();
    ~ViewFixture();
};

// The registry of session states, by name. A screen that needs one adds its
// entries to the table in ViewFixtures.cpp.
namespace ViewFixtures {

// Every name, with what it shows, one per line ("ready-tap: …").
QStringList descriptions();
// Every name, in the table's order.
QStringList names();
// The named state, or null for an unknown name (or a failure to make a clip).
std::unique_ptr<ViewFixture> make(const QString& name);
// The state the QML load test loads `view` with; empty when the view takes
// plain properties only.
QString defaultFor(const QString& view);

}  // namespace ViewFixtures
