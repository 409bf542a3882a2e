// What a tab's save puts on the wire: a whole body as the text its record
// writes, which is the compact text of the object bodyToSend gives; a body
// the tab changes (nulls for keys the event held, or only the changed keys
// after a failed load) as that object.

#include "SettingsTabFixture.h"

#include "Core/Json.h"

TEST_F(SettingsTabTest, AWholeBodyGoesAsItsRecordsTextAndAPickedOneAsItsObject) {
    const QString path = QStringLiteral("device/events/demo-dslr");
    SettingsTabController* interface = controller(SettingsTabKind::interface, eventFor(QStringLiteral("demo-dslr")));
    ASSERT_TRUE(showAndLoad(interface));
    ASSERT_FALSE(interface->hasError());
    auto* form = dynamic_cast<InterfaceSettingsForm*>(interface->form());
    ASSERT_NE(form, nullptr);

    // Texts Qt escapes, and a cleared key that goes as null.
    InterfaceSettingsUpdate body = form->value();
    body.startTitle = QStringLiteral("Caf\u00e9 \"Gala\"\n\t\\ \U0001F600 ") + QChar(0x01);
    body.standbyScreenMessage.reset();
    body.clearedKeys.insert(QStringLiteral("standbyScreenMessage"));
    body.startScreenButtonPositions.insert(QStringLiteral("photo"), RemoteButtonPosition{.x = 0.1 + 0.2, .y = 0.5});
    form->setValue(body);
    ASSERT_TRUE(waitUntil([&] { return patchCount(path) == 1 && interface->saved(); })) << "the autosave";

    // (The save wrote the tab's date into the body first: read it after.)
    const QByteArray text = interface->encodedBodyToSend(form).encoded();
    const QJsonObject object = interface->bodyToSend(form);
    EXPECT_EQ(text, Json::compact(object));
    EXPECT_TRUE(object.value(QStringLiteral("standbyScreenMessage")).isNull());
    const BoothServiceProcess::LoggedRequest sent = patches(path).first();
    EXPECT_EQ(sent.size, text.size());
    EXPECT_EQ(sorted(sent.keys), sortedKeys(object));
    const QJsonObject document = serviceEvent(QStringLiteral("demo-dslr"));
    EXPECT_EQ(document.value(QStringLiteral("startTitle")).toString(), body.startTitle);
    EXPECT_FALSE(document.contains(QStringLiteral("standbyScreenMessage")));
    EXPECT_EQ(document.value(QStringLiteral("startScreenButtonPositions")).toObject().value(QStringLiteral("photo")),
              (QJsonObject{{QStringLiteral("x"), 0.1 + 0.2}, {QStringLiteral("y"), 0.5}}));

    // A tab that sends nulls for keys the event held: its object.
    SettingsTabController* modes = controller(SettingsTabKind::modes, eventFor(QStringLiteral("demo-dslr")));
    ASSERT_TRUE(showAndLoad(modes));
    EXPECT_EQ(modes->encodedBodyToSend(modes->form()).document().object(), modes->bodyToSend(modes->form()));

    // After a failed load: the changed keys' object (none yet).
    SettingsTabController* camera = controller(SettingsTabKind::camera, eventFor(QStringLiteral("demo-ipad")));
    service->stop();
    ASSERT_TRUE(showAndLoad(camera));
    ASSERT_TRUE(camera->sendsChangesOnly());
    EXPECT_EQ(camera->encodedBodyToSend(camera->form()).document().object(), QJsonObject());
}
