// The guest sub-screens as drawn: the full-window QR code (its code grabbed
// from the screen, read back with zxing and opened with curl against the
// local media server on "lo"), the print copies chooser, the delivery entry
// in both modes, the kit they are built from, and the full-window cover that
// slides them in and out.

#include "AwaitTask.h"
#include "InlineQmlView.h"
#include "PhoneClient.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"

#include "Core/UserDefaults.h"
#include "Guest/DeliveryEntryViewModel.h"
#include "Guest/LocalMediaServer.h"
#include "Guest/MacFullWindowCoverModel.h"
#include "Guest/QRCodeFullScreenViewModel.h"
#include "Guest/TouchKeyboardSetting.h"
#include "Platform/WiFiAddress.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <memory>

using namespace std::chrono_literals;

namespace {

// By object name, through object children and the visual tree (a
// repeater's items are only in the latter).
QQuickItem* shareScreenItem(QObject* root, const char* name) {
    // A null root gives null, as does a name that is not found, so callers test the pointer before
    // using it where a missing item should fail the test cleanly.
    if (!root) return nullptr;
    if (auto* found = root->findChild<QQuickItem*>(QString::fromLatin1(name))) return found;
    auto* item = qobject_cast<QQuickItem*>(root);
    const QList<QQuickItem*> children = item ? item->childItems() : QList<QQuickItem*>();
    // findChild() never returns the object it is called on, so each visual child is compared by
    // name first. The recursion then searches that child's own object children as well as its
    // visual ones, depth first.
    for (QQuickItem* child : children) {
        if (child->objectName() == QLatin1String(name)) return child;
        if (QQuickItem* found = shareScreenItem(child, name)) return found;
    }
    return nullptr;
}

QRectF sceneRect(const QQuickItem* item) {
    // Maps through every parent's position and transform. Scene coordinates are the window's own,
    // so the results can be compared between items and used for clicks.
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

void tapItem(QQuickWindow* window, const QQuickItem* item) {
    // The click goes to a point in the window, not to the item, and Qt delivers it as it would a
    // real one. A disabled or covered item therefore gets nothing, which several tests below rely
    // on.
    QTest::mouseClick(window, Qt::LeftButton, {}, sceneRect(item).center().toPoint());
}

// Typed key by key into the focused field.
void typeOnScreen(QQuickWindow* window, const char* text) {
    // The keys go to the window, which passes them to its focused item, so the field must have
    // focus first. One char is one key, so this suits plain ASCII text.
    for (const char* key = text; *key; ++key) QTest::keyClick(window, *key);
}

// The Wi-Fi address of the local links comes from the loopback interface.
class LoopbackInterface {
public:
    // Sets the interface for the lifetime of the object. The destructor removes the setting
    // instead of restoring an earlier value, so two of these must not overlap.
    LoopbackInterface() {
        UserDefaults::standard().setValue(QString::fromLatin1(WiFiAddress::interfaceDefaultsKey), QStringLiteral("lo"));
    }
    ~LoopbackInterface() { UserDefaults::standard().remove(QString::fromLatin1(WiFiAddress::interfaceDefaultsKey)); }
};

}  // namespace

TEST(QRCodeFullScreenView, TheCodeOnScreenOpensThePayloadOnAPhone) {
    const LoopbackInterface loopback;
    LocalMediaServer server;
    QByteArray photo(256 * 1024, Qt::Uninitialized);
    // i * 7 alone would repeat every 256 bytes; adding i / 251 shifts the pattern as it goes. Byte
    // 0 is 0, while byte 256 is 1792 + 1, which wraps to 1. A body with blocks swapped or repeated
    // would thus not compare equal.
    for (qsizetype i = 0; i < photo.size(); ++i) photo[i] = char(i * 7 + i / 251);

    const struct {
        int width, height;
        double side;          // the card's code
        double pillWidth;
        double headSize;
    } cases[] = {
        {1200, 800, 360, 300, 40},
        {800, 1200, 460, 340, 50},
    };
    for (const auto& c : cases) {
        // Drops warnings left from before, so the check at the end of the pass covers this window
        // size alone.
        TestEnvironment::takeWarnings();
        QRCodeFullScreenTiming timing;
        // Long enough for the waiting face to be checked after loading, and short enough not to
        // hold up the test.
        timing.openingDelay = 300ms;
        timing.offlinePoll = 20ms;
        // Answers without waiting for anything, so the outcome does not depend on the machine's
        // network.
        auto offline = []() -> QCoro::Task<bool> { co_return false; };
        // The model is handed a pointer to the server, which is declared outside the loop and
        // outlives it. The loader comes after the model, so the view is destroyed before the model
        // it shows.
        QRCodeFullScreenViewModel model(std::nullopt,
                                        LocalMediaServer::MediaPayload{photo, QStringLiteral("image/jpeg")},
                                        QStringLiteral("photo"), {nullptr, &server, offline, timing});
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load("QRCodeFullScreenView", {{"model", QVariant::fromValue(&model)}}, c.width, c.height,
                                &error))
            << error.toStdString();
        QObject* view = loader.object();
        // The waiting face until the opening delay is over, even with the link known.
        EXPECT_TRUE(shareScreenItem(view, "qrWaitingFace")->isVisible());
        EXPECT_FALSE(shareScreenItem(view, "qrImage")->isVisible());
        // Two waits, since the model changes first and the view follows through its bindings.
        // Sizes and the screen grab are taken once the code is really visible.
        ASSERT_TRUE(waitUntil([&] { return model.showsQRCode(); }));
        ASSERT_TRUE(waitUntil([&] { return shareScreenItem(view, "qrImage")->isVisible(); }));

        QQuickItem* code = shareScreenItem(view, "qrImage");
        QQuickItem* card = shareScreenItem(view, "qrCard");
        QQuickItem* head = shareScreenItem(view, "qrHead");
        QQuickItem* pill = shareScreenItem(view, "donePill");
        ASSERT_TRUE(code && card && head && pill);
        EXPECT_DOUBLE_EQ(code->width(), c.side);
        // The card is 64 wider than its code: 424 for the 360 code and 524 for the 460 one.
        EXPECT_DOUBLE_EQ(card->width(), c.side + 64);
        EXPECT_DOUBLE_EQ(pill->width(), c.pillWidth);
        EXPECT_DOUBLE_EQ(pill->height(), 68);
        EXPECT_DOUBLE_EQ(head->property("size").toDouble(), c.headSize);
        const QRectF cardArea = sceneRect(card);
        const QRectF headArea = sceneRect(head);
        if (c.width > c.height) {
            // The card, 90 apart, then the 540-wide column of head over pill; the row centred.
            EXPECT_DOUBLE_EQ(headArea.width(), 540);
            EXPECT_NEAR(headArea.left() - cardArea.right(), 90, 0.5);
            // Left edge plus right edge equals the window's width exactly when both margins are
            // the same. For 1200 the row is 424 + 90 + 540 = 1054 wide, leaving 73 on each side:
            // 73 + 1127 = 1200.
            EXPECT_NEAR(cardArea.left() + headArea.right(), c.width, 1);
            EXPECT_NEAR(cardArea.center().y(), c.height / 2.0, 1);
            EXPECT_NEAR(sceneRect(pill).top() - headArea.bottom(), 48, 0.5);
            EXPECT_DOUBLE_EQ(sceneRect(pill).left(), headArea.left());
        } else {
            // The head 60 in from each side above the card, the pill below it, 44 apart.
            EXPECT_NEAR(headArea.left(), 60, 0.5);
            EXPECT_NEAR(headArea.width(), c.width - 120, 0.5);
            EXPECT_NEAR(cardArea.top() - headArea.bottom(), 44, 0.5);
            EXPECT_NEAR(sceneRect(pill).top() - cardArea.bottom(), 44, 0.5);
            EXPECT_NEAR(cardArea.center().x(), c.width / 2.0, 1);
        }

        // What a phone's camera sees on the screen opens the capture's bytes.
        const QString scanned = decodedQRText(loader.grab());
        // An empty text means no code could be read from the grab. The test stops here, as the
        // checks below would otherwise open an empty address.
        ASSERT_FALSE(scanned.isEmpty()) << c.width << "x" << c.height;
        EXPECT_EQ(QUrl(scanned), model.resolvedURL());
        EXPECT_EQ(QUrl(scanned).host(), QStringLiteral("127.0.0.1"));
        const CurlFetch fetched = curlFetch(QUrl(scanned));
        EXPECT_EQ(fetched.exitCode, 0);
        // Compared inside EXPECT_TRUE so that a mismatch prints the body's size and not 256 KiB of
        // raw bytes.
        EXPECT_TRUE(fetched.body == photo) << fetched.body.size();

        // "Done" and the back button both hand back to the caller.
        QSignalSpy done(view, SIGNAL(done()));
        // The view just emits done() and leaves closing to its caller. It is still there after the
        // first tap, so the second button can be tried on the same view.
        tapItem(loader.window(), pill);
        tapItem(loader.window(), shareScreenItem(view, "backButtonDisc"));
        EXPECT_EQ(done.size(), 2);
        EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
    }
}

TEST(PrintCopiesView, SteppersKeepTheCountInRangeAndTheirPlaces) {
    const struct {
        int width, height;
        double countSize, pillGap;
    } sizes[] = {{1200, 800, 120, 40}, {800, 1200, 130, 56}};
    for (const auto& s : sizes) {
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load("PrintCopiesView", {{"maxCopies", 12}}, s.width, s.height, &error))
            << error.toStdString();
        QObject* view = loader.object();
        QQuickItem* minus = shareScreenItem(view, "minusButton");
        QQuickItem* plus = shareScreenItem(view, "plusButton");
        QQuickItem* count = shareScreenItem(view, "countBox");
        QQuickItem* row = shareScreenItem(view, "stepperRow");
        QQuickItem* pill = shareScreenItem(view, "printPill");
        ASSERT_TRUE(minus && plus && count && row && pill);
        // These signals are declared in QML and have no C++ member to point to, so the spies need
        // the string form with SIGNAL().
        QSignalSpy printed(view, SIGNAL(print(int)));
        QSignalSpy closed(view, SIGNAL(close()));

        EXPECT_DOUBLE_EQ(shareScreenItem(view, "countDigit")->property("font").value<QFont>().pixelSize(),
                         s.countSize);
        EXPECT_NEAR(sceneRect(pill).top() - sceneRect(row).bottom(), s.pillGap, 0.5);
        EXPECT_DOUBLE_EQ(pill->width(), 340);
        EXPECT_DOUBLE_EQ(minus->width(), 84);

        // At 1 the minus button is disabled and drawn at 40 %.
        EXPECT_FALSE(minus->isEnabled());
        EXPECT_DOUBLE_EQ(minus->opacity(), 0.4);
        // Tapping the disabled button must leave the count at 1. The loop below would notice a
        // change, since its first tap on plus has to give 2.
        tapItem(loader.window(), minus);
        // Positions and width at one digit are kept as the reference. A guest tapping plus quickly
        // would miss it if the count box grew and pushed the buttons apart.
        const double minusX = sceneRect(minus).x();
        const double plusX = sceneRect(plus).x();
        const double oneDigitWidth = count->width();
        EXPECT_GE(oneDigitWidth, 130);
        // From 1 to 9 the count keeps its width and the buttons their places.
        for (int expected = 2; expected <= 9; ++expected) {
            tapItem(loader.window(), plus);
            ASSERT_TRUE(waitUntil([&] { return shareScreenItem(view, "countDigit")->property("text") ==
                                               QString::number(expected); }));
            EXPECT_DOUBLE_EQ(count->width(), oneDigitWidth) << expected;
            EXPECT_DOUBLE_EQ(sceneRect(minus).x(), minusX) << expected;
            EXPECT_DOUBLE_EQ(sceneRect(plus).x(), plusX) << expected;
        }
        EXPECT_TRUE(minus->isEnabled());
        EXPECT_DOUBLE_EQ(minus->opacity(), 1);
        // The count stands at 9, so three taps reach 12 and the last two land on the disabled
        // button. The 12 that print() passes below shows that they added nothing.
        for (int press = 0; press < 5; ++press) tapItem(loader.window(), plus);   // two beyond the maximum
        EXPECT_FALSE(plus->isEnabled());
        EXPECT_DOUBLE_EQ(plus->opacity(), 0.4);

        tapItem(loader.window(), pill);
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed.first().first().toInt(), 12);
        tapItem(loader.window(), shareScreenItem(view, "backButtonDisc"));
        EXPECT_EQ(closed.size(), 1);
        // Going back must not print: the count of print signals is still the one from the pill.
        EXPECT_EQ(printed.size(), 1);
    }

    // A single copy: both steppers disabled, "Print" passes 1.
    QmlViewLoader single;
    ASSERT_TRUE(single.load("PrintCopiesView", {{"maxCopies", 1}}, 1200, 800, nullptr));
    QSignalSpy printed(single.object(), SIGNAL(print(int)));
    for (const char* name : {"minusButton", "plusButton"}) {
        EXPECT_FALSE(shareScreenItem(single.object(), name)->isEnabled()) << name;
        EXPECT_DOUBLE_EQ(shareScreenItem(single.object(), name)->opacity(), 0.4) << name;
    }
    // With a maximum of 1 the count is at both ends of its range at once. The tap on plus has no
    // effect, so print() still passes 1.
    tapItem(single.window(), shareScreenItem(single.object(), "plusButton"));
    tapItem(single.window(), shareScreenItem(single.object(), "printPill"));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.first().first().toInt(), 1);
}

TEST(DeliveryEntryView, PhoneModeTypesAndSendsAnInternationalNumber) {
    // Clears a remembered country before the model is made, so it starts from the default, which
    // the +44 number below expects.
    UserDefaults::standard().remove(QString::fromLatin1(DialCountry::savedKey));
    DeliveryEntryViewModel model;
    model.setKeyboardKind(DeliveryKeyboardKind::phone);
    model.setMediaWord(QStringLiteral("GIF"));
    model.setPlaceholder(QStringLiteral("Mobile number"));
    QStringList recipients;
    // Records the number in place of a real delivery, so nothing is sent. The returned sentence
    // stands for a refusal, which the view has to show. `recipient` is taken by value, so the
    // coroutine keeps its own copy.
    model.setOnSend([&](QString recipient) -> QCoro::Task<std::optional<QString>> {
        recipients.append(recipient);
        co_return QStringLiteral("That number can't get texts.");
    });
    {
        // The inner scope destroys the view before the last check of the keyboard hint, while the
        // model lives on. The hint must therefore go with the view.
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load("DeliveryEntryView", {{"model", QVariant::fromValue(&model)}}, 1200, 800, &error))
            << error.toStdString();
        QObject* view = loader.object();
        EXPECT_EQ(TouchKeyboardSetting::hint(), TouchKeyboardSetting::phone);
        QQuickItem* field = shareScreenItem(view, "entryField");
        QQuickItem* send = shareScreenItem(view, "sendPill");
        QQuickItem* capsule = shareScreenItem(view, "entryCapsule");
        ASSERT_TRUE(field && send && capsule);
        // An item gets active focus only once its window is active, and activation arrives later
        // from the window system. Without the wait the typed keys could be lost.
        loader.window()->requestActivate();
        ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
        EXPECT_TRUE(model.isFocused());
        // `border.width` is a grouped property. QObject::property() does not follow the dot, so
        // QQmlProperty reads it.
        EXPECT_DOUBLE_EQ(QQmlProperty::read(shareScreenItem(view, "entryRim"), "border.width").toDouble(), 2);
        EXPECT_EQ(capsule->size(), QSizeF(560, 76));
        EXPECT_DOUBLE_EQ(send->width(), 560);
        EXPECT_TRUE(shareScreenItem(view, "countryMenuButton")->isVisible());
        EXPECT_TRUE(shareScreenItem(view, "consentText")->isVisible());
        EXPECT_NEAR(sceneRect(shareScreenItem(view, "consentText")).top() - sceneRect(capsule).bottom(), 14, 0.5);
        EXPECT_FALSE(shareScreenItem(view, "errorText")->isVisible());

        // Blanks only: Send stays disabled and return does nothing.
        typeOnScreen(loader.window(), "   ");
        EXPECT_FALSE(send->isEnabled());
        EXPECT_DOUBLE_EQ(send->opacity(), 0.5);
        QTest::keyClick(loader.window(), Qt::Key_Return);
        EXPECT_TRUE(recipients.isEmpty());

        typeOnScreen(loader.window(), "07700 900123");
        // The three blanks typed earlier are still in the field, and the value keeps them as
        // typed. Tidying up happens on sending.
        EXPECT_EQ(model.value(), QStringLiteral("   07700 900123"));
        EXPECT_TRUE(send->isEnabled());
        QTest::keyClick(loader.window(), Qt::Key_Return);
        // Both conditions are needed: before sending starts isSending() is false too, and the
        // recipient is recorded while sending is still under way.
        ASSERT_TRUE(waitUntil([&] { return !model.isSending() && !recipients.isEmpty(); }));
        // The blanks go, the leading 0 is dropped and the country's code is put in front: 07700
        // 900123 becomes +447700900123.
        EXPECT_EQ(recipients, QStringList{QStringLiteral("+447700900123")});
        // The caller's sentence shows under the controls, 14 below the consent text.
        QQuickItem* errorText = shareScreenItem(view, "errorText");
        ASSERT_TRUE(waitUntil([&] { return errorText->isVisible(); }));
        EXPECT_EQ(errorText->property("text").toString(), QStringLiteral("That number can't get texts."));
        // Measures anew on each call, because the error text takes its place in a later layout
        // pass. A gap measured once could be the one from before it moved.
        const auto gapAboveError = [&] {
            return sceneRect(errorText).top() - sceneRect(shareScreenItem(view, "consentText")).bottom();
        };
        EXPECT_TRUE(waitUntil([&] { return std::abs(gapAboveError() - 14) < 0.5; }, 2000)) << gapAboveError();
        EXPECT_NEAR(sceneRect(send).top() - sceneRect(errorText).bottom(), 20, 0.5);

        // The country menu lists the table; a pick is shown and remembered at once.
        tapItem(loader.window(), shareScreenItem(view, "countryMenuButton"));
        // A Qt Quick Controls popup is a QObject but not a QQuickItem, so shareScreenItem() could
        // not return it and the plain object search is used.
        QObject* menu = view->findChild<QObject*>(QStringLiteral("countryMenu"));
        ASSERT_TRUE(menu);
        ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
        auto* list = menu->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(list);
        // The number of rows in the country table. Adding or removing a country means changing it
        // here, and a new first row would also move the one picked by index below.
        EXPECT_EQ(list->property("count").toInt(), 72);
        QQuickItem* unitedStates = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // The list makes its rows as they are needed, so itemAtIndex() can give null at first,
            // and a new row may have no width yet. Waiting for both keeps the tap from missing.
            // Index 1 is the second row.
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, unitedStates), Q_ARG(int, 1));
            return unitedStates && unitedStates->width() > 0;
        }));
        EXPECT_EQ(unitedStates->property("text").toString(), QStringLiteral("🇺🇸  United States  +1"));
        tapItem(loader.window(), unitedStates);
        EXPECT_EQ(model.countryDialLabel(), QStringLiteral("+1"));
        // Reads the stored setting and not the model, which shows that the pick is saved without
        // anything being sent.
        EXPECT_EQ(DialCountry::saved().iso, QStringLiteral("US"));
        // The menu stays visible until its closing is over, and an open menu could take the tap
        // meant for the back button.
        ASSERT_TRUE(waitUntil([&] { return !menu->property("visible").toBool(); }));

        QSignalSpy closed(view, SIGNAL(close()));
        tapItem(loader.window(), shareScreenItem(view, "backButtonDisc"));
        EXPECT_EQ(closed.size(), 1);
        EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
    }
    // Leaves no remembered country for other tests. A failed ASSERT above returns before this
    // line, which is why this test also clears the key at its start.
    UserDefaults::standard().remove(QString::fromLatin1(DialCountry::savedKey));
    // Gone: the keyboard's hint is back to none.
    EXPECT_EQ(TouchKeyboardSetting::hint(), TouchKeyboardSetting::none);
}

// Loads the view without a model and sets it up through its own properties, so this also covers
// that way of using it. The portrait window differs from the phone test as well.
TEST(DeliveryEntryView, EmailModeShowsNeitherCountryNorConsent) {
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load("DeliveryEntryView",
                            {{"keyboardKind", "email"}, {"mediaWord", "photo"}, {"placeholder", "Email address"}},
                            800, 1200, &error))
        << error.toStdString();
    QObject* view = loader.object();
    EXPECT_EQ(TouchKeyboardSetting::hint(), TouchKeyboardSetting::email);
    EXPECT_FALSE(shareScreenItem(view, "countryMenuButton")->isVisible());
    EXPECT_FALSE(shareScreenItem(view, "consentText")->isVisible());
    QQuickItem* capsule = shareScreenItem(view, "entryCapsule");
    QQuickItem* send = shareScreenItem(view, "sendPill");
    // With nothing between them, the Send pill sits 20 below the capsule.
    EXPECT_NEAR(sceneRect(send).top() - sceneRect(capsule).bottom(), 20, 0.5);
    // The field is 500 wide, 60 less than its 560 capsule.
    EXPECT_DOUBLE_EQ(shareScreenItem(view, "entryField")->width(), 560 - 60);
    // The placeholder shows (as plain text) until something is typed.
    QQuickItem* placeholder = shareScreenItem(view, "entryPlaceholder");
    EXPECT_EQ(placeholder->property("text").toString(), "Email address");
    // A QML Text guesses from its content whether to treat it as markup. Plain text has to be set
    // for the placeholder to appear letter by letter as given.
    EXPECT_EQ(placeholder->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_TRUE(placeholder->isVisible());
    // Set on the field directly, so neither focus nor an active window is needed here.
    shareScreenItem(view, "entryField")->setProperty("text", QStringLiteral("guest@example.test"));
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(ShareKit, PillsReactOnlyWhenEnabledAndShowTheirSpinnerWhileLoading) {
    InlineQmlView view;
    // The taps are counted in properties of the root item, which the test can read from C++. The
    // phone pill sits one level deeper, hence its parent.parent.
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            property int offTaps: 0
            property int loadingTaps: 0
            property int phoneTaps: 0
            PadWhitePill { objectName: "off"; y: 10; width: 300; label: "Done"; enabled: false
                           onAction: parent.offTaps += 1 }
            PadWhitePill { objectName: "loading"; y: 100; width: 560; label: "Send"; loading: true
                           onAction: parent.loadingTaps += 1 }
            Item {
                y: 200; width: 390; height: 56
                PhoneShareWhitePill { objectName: "phone"; label: "Done"; onAction: parent.parent.phoneTaps += 1 }
            }
        })", 800, 400));
    QQuickItem* off = view.child("off");
    QQuickItem* loading = view.child("loading");
    QQuickItem* phone = view.child("phone");
    ASSERT_TRUE(off && loading && phone);
    EXPECT_DOUBLE_EQ(off->opacity(), 0.5);
    EXPECT_EQ(off->size(), QSizeF(300, 68));
    tapItem(view.window.get(), off);
    EXPECT_EQ(view.object->property("offTaps").toInt(), 0);

    EXPECT_DOUBLE_EQ(loading->opacity(), 1);
    // Both pills contain an item with this name, so the search starts from each pill and not from
    // the root.
    EXPECT_TRUE(loading->findChild<QQuickItem*>("pillSpinner")->isVisible());
    EXPECT_FALSE(off->findChild<QQuickItem*>("pillSpinner")->isVisible());
    EXPECT_DOUBLE_EQ(loading->findChild<QQuickItem*>("pillSpinner")->width(), 46);
    tapItem(view.window.get(), loading);
    // Loading alone does not block taps: the pill still reports its action. An owner that must not
    // act twice has to disable the pill or ignore the second call.
    EXPECT_EQ(view.object->property("loadingTaps").toInt(), 1);

    // The pill is given no width of its own and takes the 390 of the item around it.
    EXPECT_EQ(phone->size(), QSizeF(390, 56));
    tapItem(view.window.get(), phone);
    EXPECT_EQ(view.object->property("phoneTaps").toInt(), 1);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(ShareKit, HeadsShrinkLongTitlesThenCutThemShortAndAlignTheirLines) {
    const QString longTitle = QStringLiteral("Scan to get your photos, your GIFs, your videos and everything else too");
    // The smallest title size is 46 times the scale, rounded up: 46 * 0.7 = 32.2 gives 33 for the
    // pad head, and 46 * 0.6 = 27.6 gives 28 for the phone head.
    const struct {
        const char* kit;
        const char* alignment;
        double minimumScale;
        double subtitleMaxWidth;   // 0: the head's width
        int lineAlignment;
    } cases[] = {
        {"PadHead", "Qt.AlignLeft", 0.7, 0, Qt::AlignLeft},
        {"PadHead", "Qt.AlignHCenter", 0.7, 0, Qt::AlignHCenter},
        {"PhoneShareHead", "Qt.AlignLeft", 0.6, 340, Qt::AlignLeft},
        {"PhoneShareHead", "Qt.AlignHCenter", 0.6, 340, Qt::AlignHCenter},
    };
    for (const auto& c : cases) {
        InlineQmlView view;
        // Puts a short and a long head of the same kit in one scene. Both are 500 wide, so the
        // title's length alone decides whether it is cut.
        const QByteArray qml = QByteArray("import QtQuick\nimport Vorquillane\nItem {\n") + c.kit +
                               " { objectName: \"short\"; width: 500; title: \"Print\"; subtitle: \"s\"; size: 46; "
                               "alignment: " + c.alignment + " }\n" + c.kit +
                               " { objectName: \"long\"; y: 200; width: 500; title: \"" + longTitle.toUtf8() +
                               "\"; subtitle: \"Point your phone camera at the code and your photos open right "
                               "away.\"; size: 46; alignment: " + c.alignment + " }\n}";
        ASSERT_TRUE(view.create(qml, 800, 500));
        QQuickItem* shortTitle = view.child("short")->findChild<QQuickItem*>("headTitle");
        QQuickItem* longTitleText = view.child("long")->findChild<QQuickItem*>("headTitle");
        QQuickItem* subtitle = view.child("long")->findChild<QQuickItem*>("headSubtitle");
        ASSERT_TRUE(shortTitle && longTitleText && subtitle);
        EXPECT_FALSE(shortTitle->property("truncated").toBool()) << c.kit;
        // Shrunk to the smallest size allowed, then cut short.
        EXPECT_EQ(longTitleText->property("minimumPixelSize").toInt(), int(std::ceil(46 * c.minimumScale))) << c.kit;
        EXPECT_TRUE(longTitleText->property("truncated").toBool()) << c.kit;
        EXPECT_EQ(longTitleText->property("lineCount").toInt(), 1) << c.kit;
        EXPECT_EQ(longTitleText->property("horizontalAlignment").toInt(), c.lineAlignment) << c.kit;
        EXPECT_EQ(subtitle->property("horizontalAlignment").toInt(), c.lineAlignment) << c.kit;
        const double subtitleWidth = c.subtitleMaxWidth > 0 ? c.subtitleMaxWidth : 500;
        EXPECT_DOUBLE_EQ(subtitle->width(), subtitleWidth) << c.kit;
        // A limited subtitle is centred as a box too, not just its lines: (500 - 340) / 2 = 80 for
        // the phone head. The pad head's subtitle fills all 500, so it starts at 0 with either
        // alignment.
        const double subtitleX = c.lineAlignment == Qt::AlignLeft ? 0 : (500 - subtitleWidth) / 2;
        EXPECT_DOUBLE_EQ(subtitle->x(), subtitleX) << c.kit;
        EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty()) << c.kit;
    }
}

TEST(ShareKit, CirclesAndBackButtonsHaveTheirSetsMeasures) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            property int padBacks: 0
            property int phoneBacks: 0
            PadIconCircle { objectName: "padCircle"; x: 300; y: 300; name: "printer" }
            PhoneShareIconCircle { objectName: "phoneCircle"; x: 500; y: 300; name: "mail" }
            PadBackButton { objectName: "padBack"; onAction: parent.padBacks += 1 }
            PhoneShareBackButton { objectName: "phoneBack"; x: 600; onAction: parent.phoneBacks += 1 }
        })", 800, 500));
    const struct {
        const char* name;
        double diameter, outer;
    } circles[] = {{"padCircle", 88, 104}, {"phoneCircle", 72, 84}};
    for (const auto& c : circles) {
        QQuickItem* circle = view.child(c.name);
        ASSERT_TRUE(circle);
        EXPECT_DOUBLE_EQ(circle->width(), c.diameter) << c.name;
        // The ring reaches past the circle without adding to the item's width: 8 on each side for
        // the pad (88 to 104) and 6 for the phone (72 to 84).
        EXPECT_DOUBLE_EQ(circle->findChild<QQuickItem*>("iconCircleRing")->width(), c.outer) << c.name;
    }
    // The discs are given in scene coordinates. The phone button stands at x 600, so its disc at
    // 616 is 16 in from the button's edge and 8 down.
    const struct {
        const char* name;
        const char* counter;
        QRectF disc;
    } backs[] = {{"padBack", "padBacks", {32, 32, 56, 56}}, {"phoneBack", "phoneBacks", {616, 8, 44, 44}}};
    for (const auto& b : backs) {
        QQuickItem* disc = view.child(b.name)->findChild<QQuickItem*>("backButtonDisc");
        ASSERT_TRUE(disc);
        EXPECT_EQ(sceneRect(disc), b.disc) << b.name;
        // Only the disc takes taps.
        QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, (b.disc.topLeft() - QPointF(4, 4)).toPoint());
        // The click landed 4 left of and 4 above the corner of the disc's rectangle, at (28, 28)
        // for the pad and (612, 4) for the phone.
        EXPECT_EQ(view.object->property(b.counter).toInt(), 0) << b.name;
        tapItem(view.window.get(), disc);
        EXPECT_EQ(view.object->property(b.counter).toInt(), 1) << b.name;
    }
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

// Drives the model without any QML, so the order of its states can be checked: mounted, then shown
// a turn later, and on the way out not shown at once but unmounted only after the slide.
TEST(MacFullWindowCover, PresentsSlidesAndUnmountsOnlyWhenStillDismissed) {
    MacFullWindowCoverModel cover;
    cover.setLayerHeight(800);
    // Wanted before it is on screen: presented as soon as it appears.
    cover.setIsPresented(true);
    EXPECT_FALSE(cover.mounted());
    cover.appear();
    EXPECT_TRUE(cover.mounted());   // laid out below the window first
    EXPECT_FALSE(cover.shown());
    // The hidden place is the layer's height plus 40, here 800 + 40. Mounting there first gives
    // the slide a starting point outside the window.
    EXPECT_DOUBLE_EQ(cover.offset(), 840);
    QCoreApplication::processEvents();   // the next turn: slides up
    EXPECT_TRUE(cover.shown());
    EXPECT_DOUBLE_EQ(cover.offset(), 0);

    // Dismissed: slides down and unmounts once the slide is over.
    QSignalSpy unmounted(&cover, &MacFullWindowCoverModel::mountedChanged);
    cover.setIsPresented(false);
    // `shown` falls at once, while `mounted` stays true so that the overlay still exists while it
    // slides away.
    EXPECT_FALSE(cover.shown());
    EXPECT_TRUE(cover.mounted());
    ASSERT_TRUE(waitUntil([&] { return !cover.mounted(); }, 2000));

    // Presented again during the slide-out: stays mounted and slides back up.
    cover.setIsPresented(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(cover.shown());
    cover.setIsPresented(false);
    runEventLoopFor(100);
    cover.setIsPresented(true);
    // Waits for a whole slide and 200 ms more. An unmount left over from the dismissal just before
    // would have struck by then.
    runEventLoopFor(int(MacFullWindowCoverModel::slide.count()) + 200);
    EXPECT_TRUE(cover.mounted());
    EXPECT_TRUE(cover.shown());
    // A slide-out cut short and dismissed again waits for its own slide.
    cover.setIsPresented(false);
    runEventLoopFor(200);
    cover.setIsPresented(true);
    cover.setIsPresented(false);
    // It is now 450 ms since the first dismissal but 250 ms since the second. The check tells the
    // two apart only while the slide lasts longer than 250 ms and less than 450, so a new slide
    // length needs new waits here.
    runEventLoopFor(250);   // the first slide-out would be over by now
    EXPECT_TRUE(cover.mounted());
    ASSERT_TRUE(waitUntil([&] { return !cover.mounted(); }, 2000));
}

// Runs the cover in a real window with tappable content beneath it. Two counters tell who received
// each tap, and the pixel colours tell what is drawn.
TEST(MacFullWindowCover, TakesInputOnlyWhileMountedAndShowsNothingOutsideTheWindow) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            id: root
            property int contentTaps: 0
            property int overlayTaps: 0
            Rectangle {
                anchors.fill: parent
                color: "#336699"
                TapHandler { onTapped: root.contentTaps += 1 }
            }
            MacFullWindowCover {
                objectName: "cover"
                anchors.fill: parent
                overlay: Component {
                    Rectangle {
                        color: "#CC3300"
                        PadWhitePill {
                            anchors.centerIn: parent
                            width: 300
                            label: "Done"
                            onAction: root.overlayTaps += 1
                        }
                    }
                }
            }
        })", 600, 400));
    QObject* root = view.object.get();
    QQuickItem* cover = view.child("cover");
    QQuickItem* layer = view.child("coverLayer");
    ASSERT_TRUE(cover && layer);
    // The centre of the 600 by 400 window, which is also where the overlay centres its pill. The
    // same tap thus reaches the content or the pill, depending on the cover's state.
    const QPoint middle(300, 200);
    const auto tap = [&] { QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, middle); };

    // Hidden: the content below takes taps.
    tap();
    EXPECT_EQ(root->property("contentTaps").toInt(), 1);

    // Entering: mounted below the window; nothing of it shows, and the content no longer takes taps.
    cover->setProperty("isPresented", true);
    EXPECT_TRUE(cover->property("mounted").toBool());
    EXPECT_FALSE(cover->property("shown").toBool());
    // Again 40 beyond the height: 400 + 40. The clipping checked next keeps a layer outside the
    // cover's bounds from being drawn.
    EXPECT_DOUBLE_EQ(layer->y(), 440);
    EXPECT_TRUE(cover->clip());
    const QImage entering = view.grab();
    EXPECT_EQ(entering.pixelColor(300, 399), QColor("#336699"));
    EXPECT_EQ(entering.pixelColor(300, 5), QColor("#336699"));
    tap();
    EXPECT_EQ(root->property("contentTaps").toInt(), 1);

    // Presented: after the slide the overlay covers the window and its pill
    // takes the tap, which goes no further.
    ASSERT_TRUE(waitUntil([&] { return layer->y() == 0; }, 3000));
    // A point near the corner lies outside the centred pill, so it shows the overlay's own colour.
    EXPECT_EQ(view.grab().pixelColor(20, 20), QColor("#CC3300"));
    tap();
    EXPECT_EQ(root->property("overlayTaps").toInt(), 1);
    EXPECT_EQ(root->property("contentTaps").toInt(), 1);

    // Leaving: the sliding overlay ignores taps, and so does the content.
    cover->setProperty("isPresented", false);
    runEventLoopFor(60);
    // Makes sure that the next tap falls during the slide, after it has begun. The wait of 60 ms
    // must stay well below the slide's length.
    EXPECT_GT(layer->y(), 0);
    tap();
    EXPECT_EQ(root->property("overlayTaps").toInt(), 1);
    EXPECT_EQ(root->property("contentTaps").toInt(), 1);

    // Hidden again: taps reach the content.
    ASSERT_TRUE(waitUntil([&] { return !cover->property("mounted").toBool(); }, 3000));
    // Taken at the spot where the pill was, so anything left of the overlay would show.
    EXPECT_EQ(view.grab().pixelColor(middle), QColor("#336699"));
    tap();
    EXPECT_EQ(root->property("contentTaps").toInt(), 2);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
