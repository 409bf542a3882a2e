#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"

#include <gtest/gtest.h>

// Every view of the module loads with its fixture data and renders without a
// single warning. Views that need a C++ model build it themselves, take it
// from tests/fixtures/qml-views.json or load with a session state of
// ViewFixtures.
TEST(QmlLoad, EveryViewLoadsWithoutWarnings) {
    const QStringList views = QmlViewLoader::moduleViews();
    ASSERT_FALSE(views.isEmpty());
    for (const QString& view : views) {
        if (QmlViewLoader::isApplicationWindowPart(view)) continue;
        TestEnvironment::takeWarnings();
        QString error;
        {
            const QString state = ViewFixtures::defaultFor(view);
            const std::unique_ptr<ViewFixture> fixture = state.isEmpty() ? nullptr : ViewFixtures::make(state);
            EXPECT_TRUE(state.isEmpty() || fixture) << view.toStdString() << ": no session state " << state.toStdString();
            QmlViewLoader loader;
            EXPECT_TRUE(loader.load(view, fixture ? fixture->properties : QmlViewLoader::fixtureProperties(view), 1200,
                                    800, &error))
                << view.toStdString() << ": " << error.toStdString();
        }
        QStringList warnings = TestEnvironment::takeWarnings();
        // The web engine's module says these once, when a view first imports it.
        warnings.removeIf([](const QString& line) {
            return line.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin.")) ||
                   line == QLatin1String("QWebEngineCertificateError is neither a QObject, nor default- and "
                                         "copy-constructible. You should not use it as a QML type.") ||
                   line == QLatin1String("QWebEngineFullScreenRequest is neither a QObject, nor default- and "
                                         "copy-constructible. You should not use it as a QML type.") ||
                   line == QLatin1String("QWebEngineLoadingInfo is neither a QObject, nor default- and "
                                         "copy-constructible. You should not use it as a QML type.");
        });
        EXPECT_TRUE(warnings.isEmpty()) << view.toStdString() << ":\n" << warnings.join(u'\n').toStdString();
    }
}
