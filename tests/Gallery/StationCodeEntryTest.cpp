// The station code entry: its submit (the message, the code kept and handed
// over, a keychain that refuses) and its screen offscreen (the focus on
// appear, Return and the pill alike). Codes are compared, never printed.

#include "QmlViewLoader.h"
#include "WaitUntil.h"

#include "Gallery/StationCodeEntryViewModel.h"

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct KeptCodes {
    QStringList kept;
    bool refuse = false;
    StationCodeEntryViewModel::CodeStore store() {
        return [this](const QString& code) {
            if (refuse) return false;
            kept.append(code);
            return true;
        };
    }
};

}  // namespace

TEST(StationCodeEntry, ASubmitHandsOverTheCleanCodeOrSaysWhy) {
    KeptCodes keeper;
    StationCodeEntryViewModel entry(keeper.store());
    QStringList handed;
    // The message is already gone when the code is handed over.
    bool errorAtHandOver = true;
    QObject::connect(&entry, &StationCodeEntryViewModel::codeAccepted, [&](const QString& code) {
        handed.append(code);
        errorAtHandOver = entry.hasError();
    });

    // Empty, too short, a link without a usable item: the sentence, nothing handed over.
    for (const char* text : {"", "K7M2Q9", "https://vorquillane.example/station?Code=k7m2-q9xa"}) {
        entry.setText(QString::fromUtf8(text));
        entry.submit();
        EXPECT_EQ(entry.errorText(), QStringLiteral("That doesn't look like a station code.")) << text;
        EXPECT_EQ(entry.text(), QString::fromUtf8(text)) << "the text stays as typed";
    }
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(keeper.kept.isEmpty());

    // Typing does not clear the message; a good submit does, before the hand-over.
    entry.setText(QStringLiteral("k7m2-q9xa"));
    EXPECT_TRUE(entry.hasError());
    entry.submit();
    EXPECT_FALSE(entry.hasError());
    EXPECT_FALSE(errorAtHandOver);
    EXPECT_EQ(handed, QStringList{QStringLiteral("K7M2Q9XA")});
    EXPECT_EQ(keeper.kept, QStringList{QStringLiteral("K7M2Q9XA")});

    // A pasted station link.
    entry.setText(QStringLiteral("https://vorquillane.example/station?event=x&code=ab12-cd34"));
    entry.submit();
    EXPECT_EQ(handed.last(), QStringLiteral("AB12CD34"));
}

TEST(StationCodeEntry, AKeychainThatRefusesTheCodeIsSaidAndNothingIsHandedOver) {
    KeptCodes keeper;
    keeper.refuse = true;
    StationCodeEntryViewModel entry(keeper.store());
    QSignalSpy handed(&entry, &StationCodeEntryViewModel::codeAccepted);
    entry.setText(QStringLiteral("K7M2-Q9XA"));
    entry.submit();
    EXPECT_EQ(handed.count(), 0);
    EXPECT_EQ(entry.errorText(), StationCodeEntryViewModel::notKeptText());
    EXPECT_FALSE(entry.errorText().contains(QStringLiteral("K7M2")));
    // Once the keychain takes it, the same text goes through.
    keeper.refuse = false;
    entry.submit();
    EXPECT_EQ(handed.count(), 1);
    EXPECT_FALSE(entry.hasError());
}

namespace {

QPointF centreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }

}  // namespace

TEST(StationCodeEntryView, TheFieldHasTheFocusAndReturnAndThePillGiveTheSameCode) {
    KeptCodes keeper;
    StationCodeEntryViewModel model(keeper.store());
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("StationCodeEntryView"), {{"model", QVariant::fromValue<QObject*>(&model)}},
                            1200, 800, &error))
        << error.toStdString();
    QSignalSpy codes(loader.object(), SIGNAL(code(QString)));
    QSignalSpy cancels(loader.object(), SIGNAL(cancel()));

    QQuickItem* field = loader.item(QStringLiteral("stationCodeField"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }, 2000)) << "the field has the focus on appear";

    // Typed in lower case with a hyphen, then Return.
    for (const char key : QByteArray("k7m2-q9xa")) QTest::keyClick(loader.window(), key);
    ASSERT_TRUE(waitUntil([&] { return model.text() == QStringLiteral("k7m2-q9xa"); }, 2000));
    QTest::keyClick(loader.window(), Qt::Key_Return);
    ASSERT_EQ(codes.count(), 1);
    EXPECT_EQ(codes.at(0).at(0).toString(), QStringLiteral("K7M2Q9XA"));

    // The pill gives the same.
    QQuickItem* pill = loader.item(QStringLiteral("openStationPill"));
    ASSERT_NE(pill, nullptr);
    QTest::mouseClick(loader.window(), Qt::LeftButton, Qt::NoModifier, centreOf(pill).toPoint());
    ASSERT_EQ(codes.count(), 2);
    EXPECT_EQ(codes.at(1).at(0).toString(), QStringLiteral("K7M2Q9XA"));

    // A bad code: the message under the field, in its place.
    model.setText(QStringLiteral("nope"));
    QTest::mouseClick(loader.window(), Qt::LeftButton, Qt::NoModifier, centreOf(pill).toPoint());
    EXPECT_EQ(codes.count(), 2);
    runEventLoopFor(100);   // the column places the message at its next polish
    QQuickItem* message = loader.item(QStringLiteral("stationCodeError"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    const QQuickItem* frame = loader.item(QStringLiteral("stationCodeFieldFrame"));
    EXPECT_DOUBLE_EQ(message->y() - (frame->y() + frame->height()), 14);
    EXPECT_DOUBLE_EQ(pill->y() - (message->y() + message->height()), 20);

    QQuickItem* cancel = loader.item(QStringLiteral("stationCodeCancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(loader.window(), Qt::LeftButton, Qt::NoModifier, centreOf(cancel).toPoint());
    EXPECT_EQ(cancels.count(), 1);
}

TEST(StationCodeEntryView, ItsColumnHasThePartsMeasuresAndFitsTheSmallestWindow) {
    KeptCodes keeper;
    StationCodeEntryViewModel model(keeper.store());
    QmlViewLoader loader;
    QString error;
    // The window's least size.
    ASSERT_TRUE(loader.load(QStringLiteral("StationCodeEntryView"), {{"model", QVariant::fromValue<QObject*>(&model)}},
                            900, 640, &error))
        << error.toStdString();
    const QQuickItem* frame = loader.item(QStringLiteral("stationCodeFieldFrame"));
    const QQuickItem* pill = loader.item(QStringLiteral("openStationPill"));
    const QQuickItem* head = loader.item(QStringLiteral("stationCodeHead"));
    const QQuickItem* cancel = loader.item(QStringLiteral("stationCodeCancel"));
    ASSERT_TRUE(frame && pill && head && cancel);
    EXPECT_DOUBLE_EQ(frame->width(), 560);
    EXPECT_DOUBLE_EQ(frame->height(), 84);
    EXPECT_DOUBLE_EQ(pill->width(), 560);
    EXPECT_DOUBLE_EQ(frame->y() - (head->y() + head->height()), 40);
    EXPECT_DOUBLE_EQ(pill->y() - (frame->y() + frame->height()), 20) << "no message: the pill follows the field";
    EXPECT_DOUBLE_EQ(cancel->y() - (pill->y() + pill->height()), 26);
    const QPointF bottom = cancel->mapToScene(QPointF(0, cancel->height()));
    EXPECT_LE(bottom.y(), 640);
}
