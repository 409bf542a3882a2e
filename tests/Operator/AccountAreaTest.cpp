// The account area: its sections by label, which screen shows, and that a
// screen is built (and so loads) again only when another section is chosen.

#include "AccountServiceFixture.h"
#include "AwaitTask.h"
#include "DebugLogLines.h"
#include "HeicFixture.h"
#include "InlineQmlView.h"
#include "ItemTree.h"
#include "WaitUntil.h"
#include "Operator/AccountAreaModel.h"
#include "Operator/AccountDestination.h"
#include "UI/MacFilePickerModel.h"

#include <QQuickItem>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

TEST(AccountDestination, IsMadeFromExactlyTheThreeLabels) {
    const struct {
        const char* raw;
        std::optional<AccountDestination> destination;
    } cases[] = {
        {"My Account", AccountDestination::profile}, {"Devices", AccountDestination::devices},
        {"Security", AccountDestination::security},  {"my account", std::nullopt},
        {"Devices ", std::nullopt},                  {"profile", std::nullopt},
        {"", std::nullopt},                          {"Account", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fromRaw<AccountDestination>(QString::fromUtf8(c.raw)), c.destination) << c.raw;
    EXPECT_EQ(AccountAreaModel::labels(), (QStringList{"My Account", "Devices", "Security"}));
    EXPECT_EQ(AccountAreaModel::symbols(), (QStringList{"person.crop.circle", "ipad", "lock.shield"}));
}

TEST(AccountAreaModel, ChoosingTheShownSectionChangesNothing) {
    AccountAreaModel area;
    area.setInitialSection(int(AccountDestination::devices));
    EXPECT_EQ(area.section(), AccountDestination::devices);
    QSignalSpy changes(&area, &AccountAreaModel::sectionChanged);
    area.choose(int(AccountDestination::devices));
    area.choose(7);
    area.choose(-1);
    EXPECT_EQ(changes.count(), 0);
    area.choose(int(AccountDestination::security));
    EXPECT_EQ(area.section(), AccountDestination::security);
    EXPECT_EQ(changes.count(), 1);
}

TEST(AccountAreaModel, EachSectionShowsItsOwnScreenWithTheModelHandedInForIt) {
    AccountAreaModel area;
    QObject profile, devices;
    area.setProfileModel(&profile);
    area.setDevicesModel(&devices);
    QSignalSpy modelChanges(&area, &AccountAreaModel::screenModelChanged);
    const struct {
        AccountDestination section;
        const char* source;
        QObject* model;
    } cases[] = {
        {AccountDestination::devices, "qrc:/Vorquillane/DevicesScreen.qml", &devices},
        {AccountDestination::security, "qrc:/Vorquillane/SecurityScreen.qml", nullptr},
        {AccountDestination::profile, "qrc:/Vorquillane/AccountProfileScreen.qml", &profile},
    };
    for (const auto& c : cases) {
        area.choose(int(c.section));
        EXPECT_EQ(area.screenSource(), QUrl(QString::fromUtf8(c.source))) << c.source;
        EXPECT_EQ(area.screenModel(), c.model) << c.source;
    }
    EXPECT_EQ(modelChanges.count(), 3);
}

namespace {

class AccountAreaViewTest : public AccountServiceFixture {
protected:
    QQuickItem* shownScreen() const {
        auto* loader = view.child<QQuickItem>("accountSectionLoader");
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    AccountAreaModel* area() const { return view.object->findChild<AccountAreaModel*>(); }

    InlineQmlView view;
};

}  // namespace

TEST_F(AccountAreaViewTest, ASectionLoadsOnceEachTimeItIsChosenAndNotWhenItIsAlreadyShown) {
    ASSERT_TRUE(view.create("import Vorquillane\nAccountAreaView { initialSection: 1 }", 1100, 800));
    ASSERT_TRUE(waitUntil([&] { return itemNamed(view.window->contentItem(), "deviceCard") != nullptr; }));
    EXPECT_EQ(requests("GET", "device/devices"), 1);
    EXPECT_EQ(requests("GET", "device/account"), 0) << "no visit to the other sections";
    EXPECT_TRUE(itemNamed(view.window->contentItem(), "thisDeviceBadge")->isVisible());

    QQuickItem* devices = shownScreen();
    area()->choose(1);
    runEventLoopFor(300);
    EXPECT_EQ(shownScreen(), devices) << "the screen shown is not rebuilt";
    EXPECT_EQ(requests("GET", "device/devices"), 1);

    area()->choose(0);
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "device/account") == 1; }));
    area()->choose(1);
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "device/devices") == 2; }));
    runEventLoopFor(300);
    EXPECT_EQ(requests("GET", "device/devices"), 2);
    EXPECT_EQ(requests("GET", "device/account"), 1);
}

TEST_F(AccountAreaViewTest, TheSecurityScreenStartsEmptyAgainAfterAnotherSection) {
    ASSERT_TRUE(view.create("import Vorquillane\nAccountAreaView { initialSection: 2 }", 1100, 800));
    QQuickItem* field = itemNamed(view.window->contentItem(), "newPasswordField");
    ASSERT_NE(field, nullptr);
    field->setProperty("text", QStringLiteral("typed secret"));
    area()->choose(1);
    area()->choose(2);
    field = itemNamed(view.window->contentItem(), "newPasswordField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text").toString(), QString());
    EXPECT_EQ(requests("", "device/account/security"), 0) << "the security screen loads nothing";
}

TEST_F(AccountAreaViewTest, AHeicPhotoShowsAndABadOneKeepsTheInitialsWithOneDebugLine) {
    const QByteArray heic = heicStill(QSize(96, 96), QColor(30, 90, 200));
    ASSERT_FALSE(heic.isEmpty()) << "heif-enc (libheif-examples) made no file";
    const QString failure = QStringLiteral("DEBUG: HEIC picture not shown: ");
    const struct {
        const char* name;
        QByteArray bytes;
        bool shows;
    } photos[] = {
        {"a HEIC photo", heic, true},
        {"HEIC's first box over other bytes", heic.left(28) + QByteArray(2000, '\x11'), false},
        {"a HEIC photo cut short", heic.left(heic.size() - 100), false},
    };
    for (const auto& photo : photos) {
        SCOPED_TRACE(photo.name);
        awaitTask(accounts->uploadAvatar(photo.bytes, QStringLiteral("image/heic")));
        const qsizetype logged = boothDebugLines(failure).size();
        InlineQmlView screen;
        ASSERT_TRUE(screen.create("import Vorquillane\nAccountAreaView { initialSection: 0 }", 1100, 800));
        QQuickItem* picture = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            picture = itemNamed(screen.window->contentItem(), "circleImage");
            const int status = picture ? picture->property("status").toInt() : 0;
            return status == 1 || status == 3;   // Image.Ready, Image.Error
        }, 15000));
        EXPECT_EQ(picture->property("status").toInt(), photo.shows ? 1 : 3);
        QQuickItem* avatar = itemNamed(screen.window->contentItem(), "accountAvatar");
        ASSERT_TRUE(avatar);
        const QPointF centre = avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 4));
        const auto middleOfAvatar = [&] {
            return screen.grab().pixelColor(centre.toPoint() * screen.window->devicePixelRatio());
        };
        // The software renderer paints the circle from its own copy of the
        // picture, which may land a turn after the decode.
        if (photo.shows) waitUntil([&] { return middleOfAvatar().blue() > 150; }, 5000);
        const QColor middle = middleOfAvatar();
        if (photo.shows) EXPECT_GT(middle.blue(), 150) << "the photo, not the black initials circle";
        else EXPECT_LT(middle.blue(), 60) << "the initials' circle";
        EXPECT_EQ(boothDebugLines(failure).size() - logged, photo.shows ? 0 : 1);
    }
}

TEST_F(AccountAreaViewTest, APhotoOverTheLimitOrEmptyIsRefusedWithASentenceAndNothingIsSent) {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.heic"));
    const QString empty = dir.filePath(QStringLiteral("empty.png"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(10 * 1024 * 1024 + 1));
        ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(view.create("import Vorquillane\nAccountAreaView { initialSection: 0 }", 1100, 800));
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* content = itemNamed(view.window->contentItem(), "accountProfileContent");
        return content && content->isVisible();
    }));
    QQuickItem* button = itemNamed(view.window->contentItem(), "accountPhotoButton");
    ASSERT_TRUE(button);
    auto* picker = button->findChild<MacFilePickerModel*>();
    ASSERT_TRUE(picker);
    const struct {
        QString file;
        QString sentence;
    } cases[] = {
        {big, QStringLiteral("That file is too big (over 10 MB).")},
        {empty, QStringLiteral("That file is empty.")},
    };
    for (const auto& c : cases) {
        picker->pick(QUrl::fromLocalFile(c.file));
        QQuickItem* banner = itemNamed(view.window->contentItem(), "accountProfileError");
        ASSERT_TRUE(banner);
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->property("message").toString(), c.sentence);
    }
    runEventLoopFor(200);
    EXPECT_EQ(requests("POST", "device/account/avatar"), 0);
}
