// The templates manager's roads through the pre-made designs, clicked in the
// loaded view against the real stand-in service: Browse pre-made → a library
// template → "Use this template" (clicked twice: one copy) → the editor; and
// Browse pre-made → a pack → "Use this package for your event" → an event →
// Apply → the editor on the template the service added to that event.

#include "BoothServiceProcess.h"
#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "SignedInStoreTest.h"
#include "WaitUntil.h"

#include "Content/TemplatePackDetailViewModel.h"
#include "Content/TemplatesManagerViewModel.h"
#include "Content/UsePackSheetModel.h"
#include "Model/BoothEvent.h"
#include "Service/EventStore.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TemplatesManagerFlowTest : public SignedInStoreTest {
public:
    void SetUp() override {
        startSignedIn({.demo = true, .tls = true, .accessLog = true});
        QList<BoothEvent> events;
        for (const QJsonValue& value :
             service->send("GET", QStringLiteral("device/events"), {}, token).json().value("events").toArray()) {
            BoothEvent event = BoothEvent::make(value.toObject().value("name").toString());
            event.serverID = value.toObject().value("id").toString();
            events.append(event);
        }
        store->setEvents(events);
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("TemplatesManagerView"),
                                {{QStringLiteral("store"), QVariant::fromValue<QObject*>(store.get())}}, 1300, 900, &error))
            << error.toStdString();
        model = qobject_cast<TemplatesManagerViewModel*>(loader.object()->property("model").value<QObject*>());
        ASSERT_TRUE(model);
        ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));
    }
    QQuickItem* shown(const QString& name) {
        QQuickItem* target = nullptr;
        const bool found = waitUntil([&] {
            target = itemNamed(loader.window()->contentItem(), name.toUtf8().constData());
            return target && target->isVisible() && target->width() > 0 && target->isEnabled();
        });
        EXPECT_TRUE(found) << name.toStdString();
        return found ? target : nullptr;
    }
    // A page pushed on the manager's stack slides in: a click during the
    // slide lands where the target is going to be, not where it is.
    bool settled() {
        QObject* stack = loader.object()->findChild<QObject*>(QStringLiteral("templatesStack"));
        return stack && waitUntil([&] { return !stack->property("busy").toBool(); });
    }
    bool click(const QString& name, int times = 1) {
        if (!settled()) return false;
        QQuickItem* target = shown(name);
        if (!target) return false;
        // A page's rows fill in as their answers come and move what is below
        // them: the click goes where the target has held still for a while.
        const auto centreOf = [target] {
            return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        };
        QPoint centre = centreOf();
        const bool still = waitUntil([&] {
            runEventLoopFor(150);
            const QPoint now = centreOf();
            const bool same = now == centre;
            centre = now;
            return same;
        });
        EXPECT_TRUE(still) << name.toStdString();
        for (int i = 0; i < times; ++i) QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre);
        return true;
    }
    QString openedEditor() {
        QQuickItem* editor = nullptr;
        waitUntil([&] {
            editor = itemNamed(loader.window()->contentItem(), "templateEditorRoot");
            return editor && editor->isVisible();
        });
        return editor ? editor->property("templateID").toString() : QString();
    }
    int count(const QString& method, const QString& prefix) const { return service->countRequests(method, prefix); }

    QmlViewLoader loader;
    TemplatesManagerViewModel* model = nullptr;
};

TEST_F(TemplatesManagerFlowTest, ALibraryTemplateUsedTwiceQuicklyIsCopiedOnceAndOpens) {
    const int listed = model->templates()->count();
    ASSERT_TRUE(click(QStringLiteral("browsePremadeButton")));
    ASSERT_TRUE(click(QStringLiteral("libraryTemplateCard-lib_postcard")));
    ASSERT_TRUE(click(QStringLiteral("libraryPreviewUse"), 2));
    const QString id = openedEditor();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(count(QStringLiteral("POST"), QStringLiteral("/api/v1/device/templates/library/lib_postcard/use")), 1);
    EXPECT_FALSE(model->showLibrary());
    EXPECT_EQ(model->openTemplateID(), id);
    EXPECT_TRUE(waitUntil([&] { return model->templates()->count() == listed + 1; }));   // reloaded
}

TEST_F(TemplatesManagerFlowTest, APackAppliedToAnEventOpensTheEditorOnTheEventsNewTemplate) {
    ASSERT_TRUE(click(QStringLiteral("browsePremadeButton")));
    ASSERT_TRUE(click(QStringLiteral("packCard-pack_garden_party")));
    // The pushed page settles before its buttons are pressed.
    ASSERT_TRUE(settled());
    ASSERT_TRUE(shown(QStringLiteral("packTemplate-lib_classic_strip")));
    ASSERT_TRUE(click(QStringLiteral("usePackButton")));
    ASSERT_TRUE(shown(QStringLiteral("usePackSheet")));

    auto* pack = loader.object()->findChild<TemplatePackDetailViewModel*>(QStringLiteral("packModel"));
    ASSERT_TRUE(pack);
    UsePackSheetModel* sheet = pack->sheet();
    const qsizetype tablet = sheet->eventChoices().indexOf(QStringLiteral("Demo: tablet booth"));
    ASSERT_GT(tablet, 0);
    sheet->setEventChoiceIndex(int(tablet));   // the pop-up menu's choice
    const QString eventID = sheet->selectedEventID();
    ASSERT_TRUE(click(QStringLiteral("usePackApply"), 2));

    const QString id = openedEditor();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(count(QStringLiteral("POST"), QStringLiteral("/api/v1/device/template-packs/pack_garden_party/use")), 1);
    bool listed = false;
    for (const QJsonValue& t : service->send("GET", QStringLiteral("device/events/") + eventID, {}, token)
                                   .json().value("event").toObject().value("templates").toArray())
        listed = listed || t.toObject().value("id").toString() == id;
    EXPECT_TRUE(listed);
    EXPECT_FALSE(pack->showUsePackSheet());
}

}  // namespace
