// How a QML form row edits one field of a C++ settings body: it reads the
// field from `values` (redrawn on every change, also one made in C++) and
// writes it with setField, with JavaScript's values.

#include "InlineQmlView.h"
#include "TestEnvironment.h"

#include "Settings/SettingsBodyForm.h"

#include <gtest/gtest.h>

namespace {

const QByteArray rows = R"(
import QtQuick
import Vorquillane

Item {
    property SettingsBodyForm camera
    property SettingsBodyForm printing
    readonly property bool mirrored: camera ? camera.values.mirroringEnabled : false
    readonly property string facing: camera ? camera.values.cameraFacing : ""
    readonly property real exposure: camera ? camera.values.exposureCompensation : 0
    readonly property var limit: printing ? printing.values.maxPrintsPerEvent : null
    readonly property bool hasLimit: printing ? printing.values.maxPrintsPerEvent !== undefined : false

    function edit(form, name, value) { return form.setField(name, value) }
}
)";

TEST(SettingsBodyFormQml, ARowReadsAndWritesOneFieldOfTheBody) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(rows, 200, 100));
    CameraSettingsForm camera;
    PrintingSettingsForm printing;
    QObject* root = view.object.get();
    root->setProperty("camera", QVariant::fromValue(static_cast<SettingsBodyForm*>(&camera)));
    root->setProperty("printing", QVariant::fromValue(static_cast<SettingsBodyForm*>(&printing)));
    EXPECT_EQ(root->property("facing").toString(), QStringLiteral("front"));
    EXPECT_FALSE(root->property("mirrored").toBool());
    EXPECT_FALSE(root->property("hasLimit").toBool());

    const auto edit = [&](SettingsBodyForm* form, const char* name, const QVariant& value) {
        QVariant result;
        QMetaObject::invokeMethod(root, "edit", Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, QVariant::fromValue(form)), Q_ARG(QVariant, QString::fromLatin1(name)),
                                  Q_ARG(QVariant, value));
        return result.toBool();
    };
    int changes = 0;
    QObject::connect(&camera, &SettingsBodyForm::changed, [&] { ++changes; });

    // Writes from QML reach the C++ body and the row redraws from it.
    EXPECT_TRUE(edit(&camera, "mirroringEnabled", true));
    EXPECT_TRUE(camera.value().mirroringEnabled);
    EXPECT_TRUE(root->property("mirrored").toBool());
    EXPECT_TRUE(edit(&camera, "slowMoAutoStartSensitivity", 70.0));  // a JS number
    EXPECT_EQ(camera.value().slowMoAutoStartSensitivity, 70);
    EXPECT_TRUE(edit(&camera, "exposureCompensation", -1.5));
    EXPECT_EQ(root->property("exposure").toDouble(), -1.5);
    EXPECT_EQ(changes, 3);
    // The same value again is no change; a value of another kind is refused.
    EXPECT_TRUE(edit(&camera, "mirroringEnabled", true));
    EXPECT_FALSE(edit(&camera, "cameraFacing", 4));
    EXPECT_FALSE(edit(&camera, "noSuchField", true));
    EXPECT_EQ(changes, 3);

    // A change made in C++ redraws the row.
    CameraSettingsUpdate body = camera.value();
    body.cameraFacing = QStringLiteral("back");
    camera.setValue(body);
    EXPECT_EQ(root->property("facing").toString(), QStringLiteral("back"));

    // Optionals: a number sets the limit, null or undefined clears it.
    EXPECT_TRUE(edit(&printing, "maxPrintsPerEvent", 40));
    EXPECT_EQ(printing.value().maxPrintsPerEvent, 40);
    EXPECT_TRUE(root->property("hasLimit").toBool());
    EXPECT_TRUE(edit(&printing, "maxPrintsPerEvent", QVariant::fromValue(nullptr)));
    EXPECT_FALSE(printing.value().maxPrintsPerEvent.has_value());
    EXPECT_FALSE(root->property("hasLimit").toBool());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

}  // namespace
