#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickWebEngineProfile;

// The one setup of the embedded web engine, for the application, the tests,
// render-view and the benchmarks that show web pages.
//
// `initialize()` runs before the application object: it registers the
// application's link scheme (so that navigations to it reach the views'
// navigation hooks), leaves Chromium's sandbox off only when running as root
// (Chromium refuses to start there otherwise), then starts the engine.
// Certificates stay verified (UI/WebCertificatePolicy).
//
// The engine keeps a user agent per profile, so the two kinds of web view
// have a persistent profile each, made on first use on the GUI thread and
// owned by the application object: "dashboard" (the service's web dashboard)
// and "inapp" (the notifications panel, web sheets and previews).
namespace WebEngineSetup {

inline constexpr char linkScheme[] = "vorquillane-open";
inline constexpr char dashboardAgentSuffix[] = " VorquillaneApp VorquillaneMac";
inline constexpr char inAppAgentSuffix[] = " VorquillaneApp";

void initialize();
// Whether `initialize()` ran in this process. Without it (headless runs on
// the offscreen platform, model tests) web views make no page: the engine
// would start unprepared there (and refuse to run as root).
bool isInitialized();

enum class ProfileKind { Dashboard, InApp };
// The storage name of a kind's profile: "dashboard" or "inapp".
QString storageName(ProfileKind kind);
QQuickWebEngineProfile* profile(ProfileKind kind);
// Deletes the cookies of `domain` and its subdomains from both profiles
// (the web session of the service, at sign-out).
void deleteCookies(const QString& domain);

}  // namespace WebEngineSetup

// The two profiles for QML: `profile: WebProfiles.dashboard`. Typed as
// QObject so the engine's headers stay out of this one.
class WebProfiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QObject* dashboard READ dashboard CONSTANT)
    Q_PROPERTY(QObject* inapp READ inapp CONSTANT)
    // Web views make their page only when the engine was set up.
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    using QObject::QObject;
    QObject* dashboard() const;
    QObject* inapp() const;
    bool available() const { return WebEngineSetup::isInitialized(); }
};
