// The operator's texts in the device's language, and their fill-ins.

#include "Model/DeviceSettings.h"
#include "UI/L10n.h"
#include "UI/L10nQml.h"

#include "InlineQmlView.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The language is a setting shared by the whole process, so each test's end puts English back,
// even after a failed assertion.
class L10nTest : public ::testing::Test {
protected:
    void TearDown() override { DeviceSettings::shared().setLanguageCode(QStringLiteral("en")); }
    static void useLanguage(const char* code) { DeviceSettings::shared().setLanguageCode(QString::fromUtf8(code)); }
};

}  // namespace

TEST_F(L10nTest, EachTableGivesItsEightTextsAndEverythingElsePassesThrough) {
    struct Row {
        const char* english;
        const char* es;
        const char* fr;
    } rows[] = {
        {"Hello, %@", "Hola, %@", "Bonjour, %@"},
        {"Camera", "Cámara", "Caméra"},
        {"Audio", "Audio", "Audio"},
        {"Language", "Idioma", "Langue"},
        {"Downloads", "Descargas", "Téléchargements"},
        {"Uploads & Shares", "Subidas y compartidos", "Envois et partages"},
        {"Your Events", "Tus eventos", "Vos événements"},
        {"New Event", "Nuevo evento", "Nouvel événement"},
    };
    // The language is switched again and again for the same text, so a translation remembered from
    // an earlier language would fail here.
    for (const Row& row : rows) {
        const QString english = QString::fromUtf8(row.english);
        useLanguage("en");
        EXPECT_EQ(L10n::t(english), english);
        useLanguage("es");
        EXPECT_EQ(L10n::t(english), QString::fromUtf8(row.es)) << row.english;
        useLanguage("fr");
        EXPECT_EQ(L10n::t(english), QString::fromUtf8(row.fr)) << row.english;
        // A code with no table, and an empty one, give the English text.
        useLanguage("de");
        EXPECT_EQ(L10n::t(english), english);
        useLanguage("");
        EXPECT_EQ(L10n::t(english), english);
    }
    // Keys match exactly: case, spacing and unknown texts come back unchanged.
    useLanguage("es");
    // Spanish is set because in English a wrong match would go unseen: the text would come back
    // unchanged anyway. "Hello, %@!" is a known key plus one character, so matching by prefix
    // would fail.
    for (const char* text : {"camera", "Camera ", "Settings", "", "Hello, %@!"})
        EXPECT_EQ(L10n::t(QString::fromUtf8(text)), QString::fromUtf8(text)) << text;
}

// The format is translated first and filled afterwards, left to right in a single pass. For "%@
// and %@" with "%@" and "B", the first marker becomes a literal "%@" that is not looked at again,
// so "B" goes to the second and gives "%@ and B". Surplus arguments are dropped, and a marker
// without an argument stays in the text.
TEST_F(L10nTest, ArgumentsFillTheFormatOnceAndAreShownAsWritten) {
    struct Case {
        const char* language;
        const char* format;
        QStringList arguments;
        const char* expected;
    } cases[] = {
        {"fr", "Hello, %@", {QStringLiteral("Ana")}, "Bonjour, Ana"},
        {"es", "Hello, %@", {QStringLiteral("Ana")}, "Hola, Ana"},
        {"en", "Hello, %@", {QStringLiteral("%@ %1 %s")}, "Hello, %@ %1 %s"},
        {"fr", "Hello, %@", {QStringLiteral("%@ %1 %s"), QStringLiteral("second")}, "Bonjour, %@ %1 %s"},
        {"en", "No marker here", {QStringLiteral("Ana")}, "No marker here"},
        {"en", "%@ and %@", {QStringLiteral("%@"), QStringLiteral("B")}, "%@ and B"},
        {"en", "%@ and %@", {QStringLiteral("A")}, "A and %@"},
        {"en", "100%@%", {QStringLiteral("x")}, "100x%"},
    };
    for (const Case& c : cases) {
        useLanguage(c.language);
        EXPECT_EQ(L10n::t(QString::fromUtf8(c.format), c.arguments), QString::fromUtf8(c.expected)) << c.format;
    }
}

TEST_F(L10nTest, TheLanguagesAreListedInOrder) {
    const QList<L10n::Language>& languages = L10n::supportedLanguages();
    // An assertion and not an expectation, since the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(languages.size(), 3);
    EXPECT_EQ(languages[0].code, QStringLiteral("en"));
    EXPECT_EQ(languages[0].name, QStringLiteral("English"));
    EXPECT_EQ(languages[1].code, QStringLiteral("es"));
    EXPECT_EQ(languages[1].name, QStringLiteral("Español"));
    EXPECT_EQ(languages[2].code, QStringLiteral("fr"));
    EXPECT_EQ(languages[2].name, QStringLiteral("Français"));
}

// The binding reads L10n.languageCode and discards it, because QML re-evaluates a binding when a
// property it read changes. The call to t() alone would give it no property to follow.
TEST_F(L10nTest, AQmlBindingFollowsTheLanguageAsItChanges) {
    useLanguage("en");
    InlineQmlView view;
    ASSERT_TRUE(view.create(QByteArray(R"(
import QtQuick
import Vorquillane
Text {
    text: { L10n.languageCode; return L10n.t("Language") }
}
)"), 200, 40));
    QObject* title = view.object.get();
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Language"));
    useLanguage("es");
    // Read with no events run in between, so the change has to reach the binding within the setter
    // call.
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Idioma"));
    useLanguage("fr");
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Langue"));
    // Coming from French, the fallback for a code without a table is visible as a change back to
    // English.
    useLanguage("de");
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Language"));
}
