// The stand-in's template PATCH (nulls remove, canvases are checked) and the
// output sizes of the events that use a template, straight over HTTP.

#include "DemoServiceTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Drives the template routes of a running service: it creates a template, patches it, and compares
// what a later GET returns with what was sent. The helpers build on each other, as createEvent and
// the tests turn objects into bodies with templateJson, canvasLayout gives a valid canvas that
// tests then spoil, and stored reads the state back. For events whose document lacks newer keys,
// removeFromStoredEvent edits the service's SQLite file directly, so it has to run after the event
// was created and patched through HTTP.
QByteArray templateJson(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Gives a canvas the service accepts, with one text element. Tests for refusals start from it and
// spoil a single member, so the refusal can be put down to that member.
QJsonObject canvasLayout(qint64 width, qint64 height) {
    return {{"backgroundColor", "transparent"},
            {"width", width},
            {"height", height},
            {"elements", QJsonArray{QJsonObject{{"id", "L1"}, {"kind", "text"}, {"x", 1}}}}};
}

// Takes keys out of an event document in the service's database, as a
// document kept from before those keys existed.
void removeFromStoredEvent(const BoothServiceProcess& service, const QString& eventId, const QStringList& keys) {
    // Qt keeps connections by name for the whole process, so a fresh UUID keeps this one from
    // replacing another that is in use.
    const QString connection = QUuid::createUuid().toString();
    {
        // The inner block ends the life of the database handle and both queries before
        // removeDatabase runs. Qt requires this: removing a connection that is still referenced
        // gives a warning and leaves those queries unusable.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(service.dataPath() + QStringLiteral("/booth-service.sqlite"));
        // The running service works on the same file, so a lock held by it is waited out for up to
        // 5000 ms instead of failing at once.
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        // ASSERT macros return from the enclosing function, which is why this helper returns void.
        // A failure ends the helper only, and the calling test goes on.
        ASSERT_TRUE(database.open());
        QSqlQuery read(database);
        read.prepare(QStringLiteral("SELECT document FROM events WHERE id = ?"));
        read.addBindValue(eventId);
        // Requiring next() as well catches an unknown id. Without it an empty document would be
        // read, and the UPDATE would match no row yet still succeed.
        ASSERT_TRUE(read.exec() && read.next());
        QJsonObject document = QJsonDocument::fromJson(read.value(0).toByteArray()).object();
        for (const QString& key : keys) document.remove(key);
        QSqlQuery write(database);
        write.prepare(QStringLiteral("UPDATE events SET document = ? WHERE id = ?"));
        // Bound as a QString, the document is written as SQLite text. A QByteArray would be stored
        // as a blob.
        write.addBindValue(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact)));
        write.addBindValue(eventId);
        ASSERT_TRUE(write.exec());
    }
    QSqlDatabase::removeDatabase(connection);
}

class TemplateRoutesTest : public DemoServiceTest {
protected:
    BoothServiceProcess::Response send(const QByteArray& method, const QString& path, const QByteArray& body = {}) const {
        return service->send(method, path, body, token);
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
    // create the test therefore continues with whatever id the reply held.
    QString createTemplate() const {
        const auto created = send("POST", QStringLiteral("device/templates"),
                                  R"({"name":"Routes","width":1200,"height":1800,"elements":[{"id":"A","kind":"photoSlot"}]})");
        EXPECT_EQ(created.status, 200) << created.body.toStdString();
        return created.json().value("template").toObject().value("id").toString();
    }
    // Reads through a separate GET, so comparisons are made with what the service kept and not
    // with what a PATCH reply claimed.
    QJsonObject stored(const QString& id) const {
        return send("GET", QStringLiteral("device/templates/") + id).json().value("template").toObject();
    }
    // Works in two requests: the POST carries only the name and booth type, and everything the
    // test cares about arrives by PATCH. The id comes from the first reply.
    QString createEvent(const QString& name, const QJsonObject& changes) const {
        const auto created = send("POST", QStringLiteral("device/events"), templateJson({{"name", name}, {"boothType", "Mirror"}}));
        EXPECT_EQ(created.status, 200) << created.body.toStdString();
        const QString id = created.json().value("event").toObject().value("id").toString();
        const auto patched = send("PATCH", QStringLiteral("device/events/") + id, templateJson(changes));
        EXPECT_EQ(patched.status, 200) << patched.body.toStdString();
        return id;
    }
};

TEST_F(TemplateRoutesTest, ANullMemberIsRemovedAndEveryOtherMemberMerges) {
    const QString id = createTemplate();
    QJsonObject full{{"category", "Wedding"}, {"overlayType", "gif"}, {"printerBrand", "Brand"}, {"printerModel", "M1"},
                     {"backgroundImageUrl", "https://example.com/b.png"}};
    const QStringList layouts = {"aiPortraitLayout",       "aiLandscapeLayout",        "gifPortraitLayout",
                                 "gifLandscapeLayout",     "boomerangPortraitLayout",  "boomerangLandscapeLayout",
                                 "videoPortraitLayout",    "videoLandscapeLayout"};
    // Five plain members and eight layouts make thirteen, all set in one PATCH. The same map later
    // drives the clearing, so a key added here is tested for both.
    for (const QString& key : layouts) full.insert(key, canvasLayout(720, 1280));
    ASSERT_EQ(send("PATCH", QStringLiteral("device/templates/") + id, templateJson(full)).status, 200);
    QJsonObject afterFull = stored(id);
    // Walks only the members that were sent. The template has others of its own, such as its id,
    // so the whole objects cannot be compared here.
    for (auto it = full.begin(); it != full.end(); ++it) EXPECT_EQ(afterFull.value(it.key()), it.value()) << it.key().toStdString();

    QJsonObject clear;
    // Same keys, each with an explicit JSON null. Null asks for removal, while a key left out of a
    // PATCH is left alone.
    for (auto it = full.begin(); it != full.end(); ++it) clear.insert(it.key(), QJsonValue::Null);
    const auto cleared = send("PATCH", QStringLiteral("device/templates/") + id, templateJson(clear));
    ASSERT_EQ(cleared.status, 200) << cleared.body.toStdString();
    const QJsonObject after = stored(id);
    // Checks contains and not isNull, since a member stored as null would still be present and
    // must fail.
    for (auto it = full.begin(); it != full.end(); ++it) EXPECT_FALSE(after.contains(it.key())) << it.key().toStdString();
    // The PATCH reply has to show the same template as the GET that follows it.
    EXPECT_EQ(cleared.json().value("template").toObject(), after);
    // The elements were not named in the clearing PATCH, so the one photo slot from createTemplate
    // is still there.
    EXPECT_EQ(after.value("elements").toArray().size(), 1);

    // A partial PATCH still merges, leaving everything else as it was.
    ASSERT_EQ(send("PATCH", QStringLiteral("device/templates/") + id, R"({"backgroundRemovalEnabled":true})").status, 200);
    // The expected template is the earlier reading plus one member. Comparing whole objects means
    // that a change to any other member fails too.
    QJsonObject expected = after;
    expected.insert("backgroundRemovalEnabled", true);
    EXPECT_EQ(stored(id), expected);
}

TEST_F(TemplateRoutesTest, AnUnreadableCanvasIsRefusedAndChangesNothing) {
    const QString id = createTemplate();
    // A valid layout is stored first, so a refused PATCH that overwrote or dropped
    // gifPortraitLayout would show in the comparison with this state.
    ASSERT_EQ(send("PATCH", QStringLiteral("device/templates/") + id, templateJson({{"gifPortraitLayout", canvasLayout(720, 1280)}})).status, 200);
    const QJsonObject before = stored(id);

    QJsonObject elementsNumber = canvasLayout(720, 1280);
    elementsNumber.insert("elements", QJsonArray{7});
    QJsonObject elementNoKind = canvasLayout(720, 1280);
    elementNoKind.insert("elements", QJsonArray{QJsonObject{{"id", "x"}}});
    QJsonObject stringSize = canvasLayout(720, 1280);
    stringSize.insert("width", "720");
    QJsonObject noColour = canvasLayout(720, 1280);
    noColour.remove("backgroundColor");
    QJsonObject fractional = canvasLayout(720, 1280);
    // 12.5 lies well inside the allowed range, so only the fraction can cause the refusal.
    fractional.insert("height", 12.5);
    QJsonObject elementsMissing = canvasLayout(720, 1280);
    elementsMissing.remove("elements");
    struct Case {
        const char* name;
        QByteArray body;
        int status;
    };
    // Sizes are tried just outside both ends: 0 and 20,001 are refused, while the 20,000 by 1
    // canvas at the end of the test passes. The long name has 5 * 1024 * 1024 + 1 = 5,242,881
    // characters, and the JSON around it adds 11 more, so that body is over the limit and gets 413
    // instead of 400.
    const QList<Case> cases = {
        {"a layout that is text", templateJson({{"gifPortraitLayout", "big"}}), 400},
        {"a layout that is a list", templateJson({{"videoLandscapeLayout", QJsonArray{}}}), 400},
        {"layout sizes as text", templateJson({{"gifPortraitLayout", stringSize}}), 400},
        {"a layout 0 wide", templateJson({{"gifPortraitLayout", canvasLayout(0, 1280)}}), 400},
        {"a layout 20,001 high", templateJson({{"aiPortraitLayout", canvasLayout(720, 20001)}}), 400},
        {"a fractional layout height", templateJson({{"aiPortraitLayout", fractional}}), 400},
        {"a layout without a background colour", templateJson({{"aiPortraitLayout", noColour}}), 400},
        {"a layout without elements", templateJson({{"aiPortraitLayout", elementsMissing}}), 400},
        {"layout elements holding a number", templateJson({{"gifLandscapeLayout", elementsNumber}}), 400},
        {"a layout element without a kind", templateJson({{"gifLandscapeLayout", elementNoKind}}), 400},
        {"the template 0 wide", templateJson({{"width", 0}}), 400},
        {"the template 20,001 high", templateJson({{"height", 20001}}), 400},
        {"the template's width as text", templateJson({{"width", "1200"}}), 400},
        {"template elements holding a number", templateJson({{"elements", QJsonArray{1}}}), 400},
        {"a body over 5 MiB", templateJson({{"name", QString(5 * 1024 * 1024 + 1, QLatin1Char('n'))}}), 413},
    };
    // The template is read again after each refusal, so the case that changed something is the one
    // named in the trace.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refused = send("PATCH", QStringLiteral("device/templates/") + id, c.body);
        EXPECT_EQ(refused.status, c.status) << refused.body.toStdString();
        EXPECT_FALSE(refused.json().value("error").toString().isEmpty());
        EXPECT_FALSE(refused.json().value("code").toString().isEmpty());
        EXPECT_EQ(stored(id), before);
    }
    // The largest canvas passes.
    EXPECT_EQ(send("PATCH", QStringLiteral("device/templates/") + id, templateJson({{"aiPortraitLayout", canvasLayout(20000, 1)}})).status, 200);
}

TEST_F(TemplateRoutesTest, OutputSizesListOnlyTheEventsThatUseTheTemplate) {
    const QString id = createTemplate();
    const QString other = createTemplate();
    // A new template is used by no event yet, and the answer is then an empty list.
    EXPECT_TRUE(send("GET", QStringLiteral("device/templates/%1/output-sizes").arg(id)).json().value("events").toArray().isEmpty());

    // Events refer to a template in two ways: the templates list holds a full copy of it, while
    // the overlay members hold only its id. Both have to count as use.
    const QString printing = createEvent("Printing", {{"templates", QJsonArray{stored(id)}},
                                                      {"gifOutputSize", "square1080p"},
                                                      {"videoOutputSize", "rect1080p"}});
    const QString gif = createEvent("GIF frame", {{"gifOverlayTemplateId", id}});
    // The keys are taken out after createEvent has finished, so the service finds a document
    // without sizes. It must then answer rect720p for both, as checked below.
    removeFromStoredEvent(*service, gif, {"gifOutputSize", "videoOutputSize"});
    const QString boomerang = createEvent("Boomerang frame", {{"boomerangOverlayTemplateId", id}, {"gifOutputSize", "square720p"}});
    const QString video = createEvent("Video frame", {{"videoOverlayTemplateId", id}, {"videoOutputSize", "rect1080x720"}});
    // This event uses the second template in both ways and must not be listed. It would appear if
    // the route returned events that use just any template.
    createEvent("Someone else's", {{"templates", QJsonArray{stored(other)}}, {"gifOverlayTemplateId", other}});

    // Keyed by event id, so the test does not depend on the order in which the service lists the
    // events.
    QMap<QString, QJsonObject> listed;
    for (const QJsonValue& e : send("GET", QStringLiteral("device/templates/%1/output-sizes").arg(id)).json().value("events").toArray())
        listed.insert(e.toObject().value("id").toString(), e.toObject());
    const QStringList users{printing, gif, boomerang, video};
    // Comparing sets fails for a missing event as well as for one too many.
    EXPECT_EQ(QSet<QString>(listed.keyBegin(), listed.keyEnd()), QSet<QString>(users.cbegin(), users.cend()));
    // The whole object is compared here, so an entry has exactly these four members and no other
    // part of the event document.
    EXPECT_EQ(listed.value(printing), (QJsonObject{{"id", printing}, {"name", "Printing"}, {"gifOutputSize", "square1080p"}, {"videoOutputSize", "rect1080p"}}));
    EXPECT_EQ(listed.value(gif).value("gifOutputSize"), "rect720p");
    EXPECT_EQ(listed.value(gif).value("videoOutputSize"), "rect720p");
    // A boomerang frame has no size member of its own in this list; the size set for it is
    // gifOutputSize.
    EXPECT_EQ(listed.value(boomerang).value("gifOutputSize"), "square720p");
    EXPECT_EQ(listed.value(video).value("videoOutputSize"), "rect1080x720");
}

}  // namespace
