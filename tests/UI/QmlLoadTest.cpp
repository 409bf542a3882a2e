#include "QmlViewLoader.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

// Every view of the module loads with its fixture data and renders without a
// single warning. Views that need a C++ model build it themselves or take it
// from tests/fixtures/qml-views.json.
TEST(QmlLoad, EveryViewLoadsWithoutWarnings) {
    const QStringList views = QmlViewLoader::moduleViews();
    ASSERT_FALSE(views.isEmpty());
    for (const QString& view : views) {
        // The main window needs the application object; its own test opens it.
        if (view == QLatin1String("Main")) continue;
        TestEnvironment::takeWarnings();
        QString error;
        {
            QmlViewLoader loader;
            EXPECT_TRUE(loader.load(view, QmlViewLoader::fixtureProperties(view), 1200, 800, &error))
                << view.toStdString() << ": " << error.toStdString();
        }
        const QStringList warnings = TestEnvironment::takeWarnings();
        EXPECT_TRUE(warnings.isEmpty()) << view.toStdString() << ":\n" << warnings.join(u'\n').toStdString();
    }
}
