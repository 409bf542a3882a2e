/*
 * Checks which Qt Quick items count as text entry, by creating one of each type from inline QML
 * and passing it to isTextEntry.
 */
#include "QmlViewLoader.h"
#include "UI/TextEntryFocus.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

#include <memory>

TEST(TextEntryFocus, OnlyItemsThatTakeTypedTextKeepTheKeys) {
    QmlViewLoader loader;
    const struct {
        const char* type;
        bool textEntry;
    } cases[] = {
        {"TextInput", true}, {"TextField", true}, {"TextEdit", true}, {"TextArea", true},
        {"Text", false},     {"Item", false},     {"Button", false},  {"FocusScope", false},
    };
    for (const auto& c : cases) {
        QQmlComponent component(&loader.engine());
        component.setData(QByteArray("import QtQuick\nimport QtQuick.Controls\n") + c.type + " {}",
                          QUrl(QStringLiteral("qrc:/inline/TextEntry.qml")));
        std::unique_ptr<QObject> item(component.create());
        // create() returns null when the QML does not compile, so the test stops here and prints
        // the component's errors.
        ASSERT_NE(item, nullptr) << c.type << component.errorString().toStdString();
        EXPECT_EQ(isTextEntry(item.get()), c.textEntry) << c.type;
    }
    // With no item at all, the answer is no.
    EXPECT_FALSE(isTextEntry(nullptr));
}
