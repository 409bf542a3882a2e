// Every view of the module and every render-view fixture, loaded with the
// texts that reach it from outside replaced by markup whose <img> points at a
// local server: no text item may lay that out as markup, and nothing may ever
// connect to the server. Views and fixtures are found at run time, so a new
// one is checked as soon as it registers.

#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"

#include "Model/BoothSettings.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <unistd.h>
#include <csignal>
#include <cstring>
#include <optional>

namespace {

// A loopback server that only counts who connects; it never answers.
class ProbeServer {
public:
    ProbeServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                socket->abort();
                socket->deleteLater();
            }
        });
    }
    bool listening() const { return m_server.isListening(); }
    int connections() const { return m_connections; }
    QString imageAddress() const { return QStringLiteral("http://127.0.0.1:%1/probe.png").arg(m_server.serverPort()); }
    QString markup() const { return QStringLiteral("<b>x</b><img src=\"%1\">").arg(imageAddress()); }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

// How much of a fixture's JSON becomes the probe: every string, or only the
// texts. A text is a string that is not one of our own identifiers, colours,
// times or addresses, nor the value of a key that picks a kind of thing
// ("type": "Section title"): a view needs those to show anything at all.
enum class JsonProbe { everyString, textsOnly };

bool isOwnToken(const QString& value) {
    static const QRegularExpression token(QStringLiteral(
        R"(^([a-z][A-Za-z0-9_.-]*|#[0-9A-Fa-f]{3,8}|\d{4}-\d\d-\d\dT[0-9:.]+Z?|[a-z]+://\S*|[\d.]+)$)"));
    return value.isEmpty() || token.match(value).hasMatch();
}

bool picksAKind(const QString& key) {
    static const QSet<QString> keys{QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("kind"), QStringLiteral("stage"), QStringLiteral("boothType")};
    return keys.contains(key);
}

QVariant probed(const QVariant& value, const QString& markup, JsonProbe mode) {
    switch (value.typeId()) {
        case QMetaType::QString:
            return mode == JsonProbe::everyString || !isOwnToken(value.toString()) ? QVariant(markup) : value;
        case QMetaType::QStringList: {
            QStringList list = value.toStringList();
            for (QString& entry : list)
                if (mode == JsonProbe::everyString || !isOwnToken(entry)) entry = markup;
            return list;
        }
        case QMetaType::QVariantList: {
            QVariantList list = value.toList();
            for (QVariant& entry : list) entry = probed(entry, markup, mode);
            return list;
        }
        case QMetaType::QVariantMap: {
            QVariantMap map = value.toMap();
            for (auto it = map.begin(); it != map.end(); ++it)
                if (mode == JsonProbe::everyString || !picksAKind(it.key()))
                    it.value() = probed(it.value(), markup, mode);
            return map;
        }
        default:
            return value;
    }
}

// Properties of Qt's own classes (objectName, state, Text.text of an inner
// item…) are left alone: the probe goes where the views take their input,
// the properties our QML files and C++ types declare.
bool declaredByQt(const QMetaObject* meta, int index) {
    while (meta->superClass() && index < meta->propertyOffset()) meta = meta->superClass();
    static const QRegularExpression qtClass(
        QStringLiteral("^(QQuick|QQml|QObject$|QAbstract|QWindow|QSG|QMedia|QVideo|QAudio|QWebEngine)"));
    const QString name = QLatin1String(meta->className());
    return !name.contains(QLatin1String("_QML")) && qtClass.match(name).hasMatch();
}

// Writes the probe into every writable string property that `object`'s own
// classes declare (texts, optional texts, string lists, and the strings in
// QML `var` values), then does the same to the objects its properties hold,
// `depth` levels down.
void probeObject(QObject* object, const QString& markup, int depth, QSet<QObject*>& seen) {
    if (!object || seen.contains(object)) return;
    seen.insert(object);
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (declaredByQt(meta, i)) continue;
        const QMetaType type = property.metaType();
        if (type.flags().testFlag(QMetaType::PointerToQObject)) {
            if (depth > 0) probeObject(property.read(object).value<QObject*>(), markup, depth - 1, seen);
            continue;
        }
        if (!property.isWritable()) continue;
        if (type.id() == QMetaType::QString) {
            property.write(object, markup);
        } else if (type.id() == QMetaType::QStringList) {
            property.write(object, QStringList{markup, markup});
        } else if (type == QMetaType::fromType<std::optional<QString>>()) {
            property.write(object, QVariant::fromValue(std::optional<QString>(markup)));
        } else if (type.id() == QMetaType::QVariant) {
            const QVariant value = property.read(object);
            if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QStringList ||
                value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QVariantMap)
                property.write(object, probed(value, markup, JsonProbe::everyString));
        }
    }
}

// What `item` renders its text as when that text holds the probe: its own
// format, or for Text.AutoText the one Qt picks (styled text for anything
// Qt::mightBeRichText takes for markup; rich text in a TextEdit).
QString markupFormatOf(QQuickItem* item, const ProbeServer& server) {
    const bool isText = item->inherits("QQuickText");
    if (!isText && !item->inherits("QQuickTextEdit")) return {};
    const QString text = item->property("text").toString();
    // A rich TextEdit gives its text back as HTML, the address still in it.
    if (!text.contains(server.imageAddress())) return {};
    const int format = item->property("textFormat").toInt();
    switch (format) {
        case Qt::PlainText:
            return {};
        case Qt::RichText:
            return QStringLiteral("RichText");
        case Qt::MarkdownText:
            return QStringLiteral("MarkdownText");
        case Qt::AutoText:
            if (!Qt::mightBeRichText(text)) return {};
            return isText ? QStringLiteral("StyledText (from AutoText)") : QStringLiteral("RichText (from AutoText)");
        default:
            return QStringLiteral("StyledText");
    }
}

QString describe(QQuickItem* item) {
    QStringList path;
    for (QQuickItem* at = item; at && at->parentItem(); at = at->parentItem()) {
        QString step = QString::fromLatin1(at->metaObject()->className());
        step.remove(QRegularExpression(QStringLiteral("_QML(TYPE)?_\\d+$")));
        if (!at->objectName().isEmpty()) step += QStringLiteral("#") + at->objectName();
        path.prepend(step);
    }
    return path.join(QStringLiteral(" > "));
}

// Walks the window's items: every text item that shows the probe is counted
// in `shown`, and each that lays it out as markup is a fault.
void collectMarkupTexts(QQuickItem* item, const ProbeServer& server, QStringList& found, int& shown) {
    if (!item) return;
    if ((item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) &&
        item->property("text").toString().contains(server.imageAddress()))
        ++shown;
    const QString format = markupFormatOf(item, server);
    if (!format.isEmpty()) found << describe(item) + QStringLiteral(" lays out the probe as ") + format;
    for (QQuickItem* child : item->childItems()) collectMarkupTexts(child, server, found, shown);
}

// One view as loaded: its properties and the objects it holds get the probe,
// two frames are drawn, then what it shows and what reached the server are
// checked. Returns the faults, empty when the view is sound.
QStringList checkLoaded(QmlViewLoader& loader, const ProbeServer& server, int& shown, int waitMs) {
    const int before = server.connections();
    QSet<QObject*> seen;
    // A view whose root is a window is the window.
    QObject* root = loader.object() ? loader.object() : static_cast<QObject*>(loader.window());
    probeObject(root, server.markup(), 2, seen);
    // The models the view made for itself.
    if (root)
        for (QObject* child : root->children())
            if (!qobject_cast<QQuickItem*>(child)) probeObject(child, server.markup(), 1, seen);
    loader.grab();
    QCoreApplication::processEvents();
    loader.grab();
    // An image request would be on its way by now; give it time to land.
    QElapsedTimer waited;
    waited.start();
    while (server.connections() == before && waited.elapsed() < waitMs) QTest::qWait(5);

    QStringList faults;
    if (loader.window()) collectMarkupTexts(loader.window()->contentItem(), server, faults, shown);
    if (server.connections() != before)
        faults << QStringLiteral("%1 connection(s) to the probe's image address").arg(server.connections() - before);
    return faults;
}

// The load being checked, named on stderr if the process dies in it: Qt's
// controls can crash laying out an <img> in a label, which ends the run before
// any expectation could name the view.
char currentLoad[512] = "";

void nameTheLoadAndDie(int signal) {
    const char lead[] = "\nPlainTextEverywhere: crashed while checking ";
    [[maybe_unused]] auto a = ::write(STDERR_FILENO, lead, sizeof lead - 1);
    [[maybe_unused]] auto b = ::write(STDERR_FILENO, currentLoad, std::strlen(currentLoad));
    [[maybe_unused]] auto c = ::write(STDERR_FILENO, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Live settings or a session controller for a view that takes one (made by
// QmlViewLoader from the description), by what its file declares; every text
// of the settings is the probe from the start.
QVariantMap liveObjectsFor(const QString& view, const QString& markup) {
    QFile file(QStringLiteral(":/Vorquillane/%1.qml").arg(view));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString source = QString::fromUtf8(file.readAll());
    QVariantMap texts;
    const QMetaObject& meta = BoothSettings::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        if (property.isWritable() && (property.metaType().id() == QMetaType::QString ||
                                      property.metaType() == QMetaType::fromType<std::optional<QString>>()))
            texts.insert(QString::fromLatin1(property.name()), markup);
    }
    if (source.contains(QRegularExpression(QStringLiteral(R"(property\s+BoothViewModel\s+viewModel\b)"))))
        return {{QStringLiteral("viewModel"), QVariantMap{{QStringLiteral("settings"), texts}}}};
    if (source.contains(QRegularExpression(QStringLiteral(R"(property\s+BoothSettings\s+settings\b)"))))
        return {{QStringLiteral("settings"), texts}};
    return {};
}

class PlainTextEverywhere : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listening());
        m_previousSegv = std::signal(SIGSEGV, nameTheLoadAndDie);
        m_previousAbort = std::signal(SIGABRT, nameTheLoadAndDie);
    }
    void TearDown() override {
        std::signal(SIGSEGV, m_previousSegv);
        std::signal(SIGABRT, m_previousAbort);
    }

    // Loads `view` with `properties`, probes it and records its faults under
    // `name`; a view that cannot load is a fault only when `mustLoad`.
    void check(const QString& name, const QString& view, const QVariantMap& properties, bool mustLoad) {
        noteLateConnections();
        std::strncpy(currentLoad, name.toUtf8().constData(), sizeof currentLoad - 1);
        QStringList faults;
        {
            QmlViewLoader loader;
            QString error;
            int shownHere = 0;
            // The objects a fixture made get the probe before the view reads them.
            QSet<QObject*> seen;
            for (const QVariant& value : properties)
                if (value.metaType().flags().testFlag(QMetaType::PointerToQObject))
                    probeObject(value.value<QObject*>(), server.markup(), 1, seen);
            if (loader.load(view, properties, 1200, 800, &error))
                faults = checkLoaded(loader, server, shownHere, 25);
            else if (mustLoad)
                faults << QStringLiteral("could not be loaded: ") + error;
            shown += shownHere;
        }
        // The probe makes some views complain (an unknown mode, a missing
        // font); the load test, not this one, keeps views quiet.
        TestEnvironment::takeWarnings();
        if (!faults.isEmpty()) failures << name + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
        ++checked;
        lastChecked = name;
        counted = server.connections();
    }

    // A request that set out too late to be counted for its load.
    void noteLateConnections() {
        if (server.connections() == counted) return;
        failures << QStringLiteral("%1 late connection(s) to the probe's image address after %2")
                                       .arg(server.connections() - counted)
                                       .arg(lastChecked);
        counted = server.connections();
    }

    void report() {
        QTest::qWait(300);
        noteLateConnections();
        // The probe reached the views' texts at all.
        EXPECT_GT(shown, 0) << "of " << checked << " loads";
        EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << checked
                                        << " loads show outside text as markup:\n"
                                        << failures.join(u'\n').toStdString();
    }

    ProbeServer server;
    QStringList failures;
    int checked = 0;
    int shown = 0;  // text items that showed the probe, over all loads
    int counted = 0;  // connections seen by the end of the last load
    QString lastChecked;

private:
    void (*m_previousSegv)(int) = SIG_DFL;
    void (*m_previousAbort)(int) = SIG_DFL;
};

}  // namespace

TEST(PlainTextProbe, OwnTokensKeepTheirValuesAndTextsBecomeTheProbe) {
    const QString probe = QStringLiteral("<b>x</b>");
    const QVariantMap fixture{{"mode", "photo"},
                              {"type", "Section title"},
                              {"color", "#F4E9D8"},
                              {"startAt", "2026-05-01T18:30:00Z"},
                              {"image", "https://example.test/a.png"},
                              {"title", "Garden Party"},
                              {"label", "PHOTO"},
                              {"list", QVariantList{"heart", "Send me news", QVariantMap{{"text", "Where?"}}}}};
    const QVariantMap textsOnly = probed(fixture, probe, JsonProbe::textsOnly).toMap();
    EXPECT_EQ(textsOnly.value("mode"), "photo");
    EXPECT_EQ(textsOnly.value("type"), "Section title");
    EXPECT_EQ(textsOnly.value("color"), "#F4E9D8");
    EXPECT_EQ(textsOnly.value("startAt"), "2026-05-01T18:30:00Z");
    EXPECT_EQ(textsOnly.value("image"), "https://example.test/a.png");
    EXPECT_EQ(textsOnly.value("title"), probe);
    EXPECT_EQ(textsOnly.value("label"), probe);
    const QVariantList list = textsOnly.value("list").toList();
    EXPECT_EQ(list.value(0), "heart");
    EXPECT_EQ(list.value(1), probe);
    EXPECT_EQ(list.value(2).toMap().value("text"), probe);

    const QVariantMap every = probed(fixture, probe, JsonProbe::everyString).toMap();
    for (auto it = every.begin(); it != every.end(); ++it)
        if (it.value().typeId() == QMetaType::QString) {
            EXPECT_EQ(it.value(), probe) << it.key().toStdString();
        }
}

// The detector itself, on text items laid out in each format: only markup
// rendering of the probe counts, and a styled <img> really reaches the server.
TEST_F(PlainTextEverywhere, TheCheckCatchesMarkupAndPassesPlainText) {
    const auto scene = [this](const QString& format) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Probe.qml"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(
            QStringLiteral("import QtQuick\nItem { property string label\n"
                                  "  Text { text: parent.label; %1 }\n"
                                  "  Text { text: \"fixed\" } }\n")
                               .arg(format)
                               .toUtf8());
        file.close();
        QmlViewLoader loader;
        QString error;
        EXPECT_TRUE(loader.load(path, {}, 400, 300, &error)) << error.toStdString();
        int shownHere = 0;
        const QStringList faults = checkLoaded(loader, server, shownHere, 1000);
        EXPECT_EQ(shownHere, 1) << format.toStdString();
        TestEnvironment::takeWarnings();
        return faults;
    };
    EXPECT_EQ(scene(QStringLiteral("textFormat: Text.PlainText")), QStringList());
    const QStringList automatic = scene(QString());
    ASSERT_FALSE(automatic.isEmpty());
    EXPECT_TRUE(automatic.first().contains(QLatin1String("StyledText"))) << automatic.join(u'\n').toStdString();
    EXPECT_TRUE(automatic.last().contains(QLatin1String("connection"))) << automatic.join(u'\n').toStdString();
    EXPECT_FALSE(scene(QStringLiteral("textFormat: Text.RichText")).isEmpty());
    EXPECT_FALSE(scene(QStringLiteral("textFormat: Text.StyledText")).isEmpty());
}

TEST_F(PlainTextEverywhere, EveryViewOfTheModule) {
    const QStringList views = QmlViewLoader::moduleViews();
    ASSERT_FALSE(views.isEmpty());
    for (const QString& view : views) {
        // Views with a session state are checked with it below.
        if (QmlViewLoader::isApplicationWindowPart(view) || !ViewFixtures::defaultFor(view).isEmpty()) continue;
        const QVariantMap fixture = QmlViewLoader::fixtureProperties(view);
        if (fixture.isEmpty()) {
            check(view, view, {}, true);
            // A view of the session or of the settings also gets live ones,
            // whose texts then get the probe.
            const QVariantMap live = liveObjectsFor(view, server.markup());
            if (!live.isEmpty()) check(view + QStringLiteral(" (live settings)"), view, live, true);
            continue;
        }
        // Every string first (the view may refuse such data), then the texts only.
        check(view + QStringLiteral(" (every fixture string)"), view,
                                    probed(fixture, server.markup(), JsonProbe::everyString).toMap(), false);
        check(view + QStringLiteral(" (fixture texts)"), view,
                                    probed(fixture, server.markup(), JsonProbe::textsOnly).toMap(), true);
    }
    report();
}

TEST_F(PlainTextEverywhere, EveryRenderViewFixture) {
    const QStringList names = ViewFixtures::names();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        std::unique_ptr<ViewFixture> fixture = ViewFixtures::make(name);
        if (!fixture) {
            failures << name + QStringLiteral(": the fixture could not be made");
            continue;
        }
        check(QStringLiteral("%1 (fixture %2)").arg(fixture->view, name), fixture->view, fixture->properties, true);
    }
    report();
}
