// Uploaded fonts in the editing model against the stand-in service: real
// font files of every format uploaded, downloaded, written to the font
// library's folder and registered; bad addresses and answers register nothing.

#include "TemplateEditorServiceFixture.h"

#include "ScriptedHttpPeer.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A file that can't be opened marks the test failed but doesn't end it, since ASSERT can't be used
// in a function that returns a value. The caller then carries on with an empty array, so the first
// failure reported is the one to read.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class TemplateEditorFontsTest : public TemplateEditorServiceTest {
protected:
    // Reads the folder afresh on each call, so a list taken before an upload can be compared with
    // one taken after it. The entries are bare file names, without the folder.
    QStringList fontFiles() const { return QDir(fontsFolder.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(TemplateEditorFontsTest, UploadedFontsOfEveryFormatAreRegisteredUnderTheirNames) {
    struct Case {
        const char* path;
        const char* name;
        const char* format;
        const char* extension;
    };
    // The expected name is the file name without its suffix: Lato-Regular.ttf gives
    // "Lato-Regular". Both web formats keep their own format on the record but are expected on
    // disk with the suffix ttf.
    const Case cases[] = {
        {"/usr/share/fonts/truetype/lato/Lato-Regular.ttf", "Lato-Regular", "truetype", "ttf"},
        {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", "Cantarell-Regular", "opentype", "otf"},
        {"/usr/share/fonts/woff/dejavu/DejaVuSans.woff", "DejaVuSans", "woff", "ttf"},
        {"/usr/share/fonts/woff2/dejavu/DejaVuSansMono.woff2", "DejaVuSansMono", "woff2", "ttf"},
    };
    const QString id = createTemplate();
    auto model = open(id);
    // The account may already hold fonts, so the counts below are relative to this number. It is
    // also the index of the first font uploaded here, because uploads are appended.
    const qsizetype accountFonts = model->customFonts().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QStringList before = fontFiles();
        awaitTask(model->uploadFont(fileBytes(QLatin1String(c.path)), QFileInfo(QLatin1String(c.path)).fileName()));
        EXPECT_FALSE(model->saveError());
        ASSERT_FALSE(model->customFonts().isEmpty());
        // Taken as a copy of the newest entry, which relies on an upload being added at the end of
        // the list.
        const RemoteCustomFont uploaded = model->customFonts().last();
        EXPECT_EQ(uploaded.name, QLatin1String(c.name));
        EXPECT_EQ(uploaded.format, QLatin1String(c.format));
        // The end of the upload task doesn't mean that the face is registered, so this waits for
        // the name before asking the library for it.
        ASSERT_TRUE(waitUntil([&] { return model->registeredFontNames().contains(uploaded.name); }));
        EXPECT_TRUE(FontLibrary::templateFamily(uploaded.name)) << "the compositor finds the face by name";

        // The expected file name is worked out from the prefixed id and the format. Its absence
        // from the earlier listing shows that this upload wrote it.
        const QString file = FontLibrary::uploadedFontFileName(QStringLiteral("custom-") + uploaded.id, uploaded.format);
        EXPECT_TRUE(fontFiles().contains(file)) << file.toStdString();
        EXPECT_FALSE(before.contains(file));
        EXPECT_EQ(QFileInfo(file).suffix(), QLatin1String(c.extension));
        EXPECT_FALSE(file.contains(uploaded.id)) << "named by a hash, not by the service's id";
    }
    EXPECT_EQ(model->customFonts().size(), accountFonts + 4);

    // A second editor starts with no names and registers the same fonts again.
    auto second = open(id);
    // Waits for the last of the four uploads; the second model was never told to upload anything.
    ASSERT_TRUE(waitUntil([&] { return second->registeredFontNames().contains(QStringLiteral("DejaVuSansMono")); }));

    // Deleting: gone from the list once the service confirms, still registered.
    const RemoteCustomFont lato = model->customFonts().at(accountFonts);
    awaitTask(model->deleteFont(lato));
    EXPECT_FALSE(model->saveError());
    EXPECT_EQ(model->customFonts().size(), accountFonts + 3);
    for (const RemoteCustomFont& font : model->customFonts()) EXPECT_NE(font.id, lato.id);
    EXPECT_TRUE(model->registeredFontNames().contains(lato.name));
    EXPECT_TRUE(FontLibrary::templateFamily(lato.name));
}

TEST_F(TemplateEditorFontsTest, FailedUploadsAndDeletionsShowInTheSaveErrorUntilTheNextSave) {
    const QString id = createTemplate();
    auto model = open(id);
    const QList<RemoteCustomFont> before = model->customFonts();
    awaitTask(model->uploadFont("not a font at all", QStringLiteral("Broken.ttf")));
    EXPECT_EQ(model->saveError(), QStringLiteral("Couldn't upload that font."));
    EXPECT_EQ(model->customFonts(), before);

    // The error has to be gone as soon as the stepped clock passes the autosave delay, before the
    // save is known to have ended. The save is then awaited so that it can't overlap the failing
    // deletion below.
    model->scheduleAutosave();
    clock.advance(700);
    EXPECT_FALSE(model->saveError());
    ASSERT_TRUE(waitUntil([&] { return !model->isSaving(); }));

    // The service has no font of this id, so the deletion fails and the list must stay as it was.
    awaitTask(model->deleteFont(RemoteCustomFont{QStringLiteral("font_missing"), QStringLiteral("Gone"), QString(), QString()}));
    EXPECT_TRUE(model->saveError());
    EXPECT_EQ(model->customFonts(), before);
}

// The font library's one-font loading refuses every address and answer that
// is no font file over http(s), and leaves nothing behind.
TEST_F(TemplateEditorFontsTest, NoFontIsRegisteredFromABadAddressOrAnswer) {
    const QByteArray lato = fileBytes(QStringLiteral("/usr/share/fonts/truetype/lato/Lato-Regular.ttf"));
    ScriptedHttpPeer peer([&lato](const ScriptedHttpPeer::Request& request) {
        if (request.target.startsWith("/page")) return ScriptedHttpPeer::reply(200, "<html><body>Fonts</body></html>", "text/html");
        // A real font followed by 30 × 1024 × 1024 = 31,457,280 zero bytes. It starts as a valid
        // file, and the same font without the padding is accepted at the end of the test, so the
        // size is what gets it refused.
        if (request.target.startsWith("/huge")) {
            QByteArray body = lato;
            body.append(QByteArray(30 * 1024 * 1024, '\0'));
            return ScriptedHttpPeer::reply(200, body, "font/ttf");
        }
        return ScriptedHttpPeer::reply(404, "{}");
    });
    struct Case {
        const char* name;
        QString fileUrl;
    };
    // The local Lato file is a valid font, so only its scheme can rule it out. The addresses on
    // the peer end in .ttf, so a suffix alone must not be enough.
    const QList<Case> cases = {
        {"an empty address", QString()},
        {"not an address", QStringLiteral("not a url")},
        {"a local file", QStringLiteral("file:///etc/hostname")},
        {"a local font file", QStringLiteral("file:///usr/share/fonts/truetype/lato/Lato-Regular.ttf")},
        {"ftp", QStringLiteral("ftp://127.0.0.1/Lato.ttf")},
        {"a 404 of the service", service->origin() + QStringLiteral("/media/missing.ttf")},
        {"an HTML page", peer.origin() + QStringLiteral("/page.ttf")},
        {"a 30 MiB answer", peer.origin() + QStringLiteral("/huge.ttf")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Bad font %1").arg(++n);
        // Each case has its own id and name, so a font registered by one case can't hide behind
        // the check of another.
        const RemoteCustomFont font{QStringLiteral("font_bad_%1").arg(n), name, c.fileUrl, QStringLiteral("truetype")};
        EXPECT_FALSE(awaitTask(fonts->loadUploadedFont(font)));
        EXPECT_FALSE(FontLibrary::templateFamily(name));
        EXPECT_TRUE(fontFiles().isEmpty()) << fontFiles().join(',').toStdString();
    }

    // The same file within the limit registers.
    ScriptedHttpPeer good([&lato](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, lato, "font/ttf"); });
    const RemoteCustomFont font{QStringLiteral("font_good"), QStringLiteral("Good font"), good.origin() + QStringLiteral("/f.ttf"),
                                QStringLiteral("truetype")};
    EXPECT_TRUE(awaitTask(fonts->loadUploadedFont(font)));
    EXPECT_TRUE(FontLibrary::templateFamily(QStringLiteral("Good font")));
    EXPECT_EQ(fontFiles().size(), 1);
}

}  // namespace
