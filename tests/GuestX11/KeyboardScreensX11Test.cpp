#include "Guest/TouchKeyboardModel.h"

#include "Core/KeyboardClearance.h"
#include "Model/BoothSettings.h"
#include "Operator/LoginViewModel.h"

#include <QSignalSpy>

#include "KeyboardViewX11.h"
#include <X11/keysym.h>

namespace {

// The app's screens that take text: what the operator needs next stays above
// the docked keyboard, and the keyboard goes when the entry ends.
class KeyboardScreensX11 : public KeyboardViewX11 {
protected:
    // The settings passcode prompt of the quick actions menu, for passcode "2468".
    void showExitPrompt() {
        settings.setSettingsPasscode(QStringLiteral("2468"));
        ASSERT_NO_FATAL_FAILURE(show(QStringLiteral("PasscodePromptView"),
                                     {{QStringLiteral("settings"), QVariant::fromValue<QObject*>(&settings)},
                                      {QStringLiteral("title"), QStringLiteral("Exit Event")}}));
    }
    // Docked, still, and the content at rest where the panel moved it.
    bool keyboardUp() {
        const bool up = waitUntil([this] {
            QWindow* p = panel->panelWindow();
            return p && p->isVisible() && !panel->animating() && p->geometry() == target() &&
                   contentY() == -panel->contentShift() && panel->takesKeyPresses();
        }, 5000);
        if (!up) ADD_FAILURE() << "keyboard not up: tapped " << panel->tappedField() << ", editing "
                               << (panel->editingField() != nullptr);
        return up;
    }
    bool keyboardDown() {
        return waitUntil([this] {
            QWindow* p = panel->panelWindow();
            return (!p || !p->isVisible()) && !panel->animating() && contentY() == 0;
        }, 5000);
    }
    bool keyboardShown() const { return panel->panelWindow() && panel->panelWindow()->isVisible(); }

    // The item's rectangle on the screen.
    static QRectF globalRect(const QQuickItem* item) {
        return QRectF(item->mapToGlobal(QPointF(0, 0)), QSizeF(item->width(), item->height()));
    }
    // Shown, and fully between the window's top and the docked keyboard's top.
    void expectAboveKeyboard(const QQuickItem* item, const char* name) const {
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->isVisible()) << name;
        const QRectF rect = globalRect(item);
        EXPECT_GT(rect.height(), 0) << name;
        EXPECT_GE(rect.top(), window->y()) << name;
        EXPECT_LE(rect.bottom(), target().top()) << name << ": bottom " << rect.bottom() << ", keyboard at "
                                                 << target().top();
    }
    // The first item named so anywhere in the window, popups included.
    QQuickItem* anywhere(const QString& objectName) const {
        QList<QQuickItem*> items{window->contentItem()};
        for (int i = 0; i < items.size(); ++i) {
            if (items[i]->objectName() == objectName) return items[i];
            items.append(items[i]->childItems());
        }
        return nullptr;
    }
    static QQuickItem* textInputIn(QQuickItem* item) {
        QList<QQuickItem*> items{item};
        for (int i = 0; i < items.size(); ++i) {
            if (items[i]->inherits("QQuickTextInput")) return items[i];
            items.append(items[i]->childItems());
        }
        return nullptr;
    }
    QQuickItem* key(const QString& label, const QString& symbol = {}) const {
        return dockedKeyboardKey(panel->panelWindow(), label, symbol);
    }
    // Types `text` on the docked keyboard into the focused field.
    void typeOnKeys(const QString& text, QQuickItem* field) {
        for (const QChar c : text) {
            QQuickItem* k = key(QString(c));
            ASSERT_NE(k, nullptr) << QString(c).toStdString();
            const QString before = field->property("text").toString();
            peer.click(centreOf(k));
            ASSERT_TRUE(waitUntil([&] { return field->property("text").toString() != before; }, 2000));
        }
    }
    void tapReturnKey() {
        QQuickItem* k = key({}, QStringLiteral("return"));
        ASSERT_NE(k, nullptr);
        peer.click(centreOf(k));
    }

    BoothSettings settings;
};

}  // namespace

TEST_F(KeyboardScreensX11, SignInKeepsItsFieldsErrorAndButtonsAboveTheKeyboardAndEndsTheEntryAsAsked) {
    ASSERT_NO_FATAL_FAILURE(showFixture(QStringLiteral("login-error")));
    auto* model = qobject_cast<LoginViewModel*>(fixture->properties.value(QStringLiteral("model")).value<QObject*>());
    ASSERT_NE(model, nullptr);
    QQuickItem* email = loader.item(QStringLiteral("emailField"));
    QQuickItem* password = loader.item(QStringLiteral("passwordField"));
    ASSERT_TRUE(email && password);
    ASSERT_TRUE(loader.item(QStringLiteral("signInError"))->isVisible());
    const QString typedEmail = email->property("text").toString();
    const QString typedPassword = password->property("text").toString();
    ASSERT_FALSE(typedPassword.isEmpty());

    for (QQuickItem* field : {password, email}) {
        peer.click(centreOf(field));
        ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }, 2000));
        ASSERT_TRUE(keyboardUp());
        for (const char* name : {"emailField", "passwordField", "signInError", "signInButton", "forgotPasswordButton",
                                 "sharingStationButton", "lampModeButton"})
            expectAboveKeyboard(loader.item(QString::fromLatin1(name)), name);
    }

    // Escape ends the entry; the field keeps the focus and what was typed.
    peer.pressKey(XK_Escape);
    EXPECT_TRUE(keyboardDown());
    EXPECT_TRUE(email->hasActiveFocus());

    // A press on the background ends it too.
    peer.click(centreOf(password));
    ASSERT_TRUE(keyboardUp());
    peer.click(window->mapToGlobal(QPoint(20, 20)));
    EXPECT_TRUE(keyboardDown());

    // Return in the password field signs in, and the keyboard goes.
    peer.click(centreOf(password));
    ASSERT_TRUE(keyboardUp());
    bool signingIn = false;
    QObject::connect(model, &LoginViewModel::fieldsChanged, model,
                     [&] { signingIn = signingIn || model->isSigningIn(); });
    peer.pressKey(XK_Return);
    EXPECT_TRUE(waitUntil([&] { return signingIn; }, 5000));
    EXPECT_TRUE(keyboardDown());
    EXPECT_EQ(email->property("text").toString(), typedEmail);
    EXPECT_EQ(password->property("text").toString(), typedPassword);
}

TEST_F(KeyboardScreensX11, ThePasscodePadKeepsTheFailureAndWaitingLinesAboveItAndItsReturnUnlocks) {
    ASSERT_NO_FATAL_FAILURE(showExitPrompt());
    QQuickItem* field = loader.item(QStringLiteral("passcodeField"));
    auto* prompt = loader.object();
    ASSERT_TRUE(field && prompt);
    QSignalSpy unlocked(prompt, SIGNAL(unlock()));
    auto* model = prompt->property("model").value<QObject*>();
    ASSERT_NE(model, nullptr);

    // Five wrong codes typed on the pad, each sent with its return key, which also puts the pad away.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        peer.click(centreOf(field));
        ASSERT_TRUE(keyboardUp()) << attempt;
        EXPECT_TRUE(panel->model()->numeric());
        expectAboveKeyboard(loader.item(QStringLiteral("unlockButton")), "unlockButton");
        if (attempt > 1) expectAboveKeyboard(loader.item(QStringLiteral("wrongPasscode")), "wrongPasscode");
        model->setProperty("enteredPasscode", QString());
        ASSERT_NO_FATAL_FAILURE(typeOnKeys(QStringLiteral("1357"), field));
        ASSERT_NO_FATAL_FAILURE(tapReturnKey());
        ASSERT_TRUE(keyboardDown()) << attempt;
        EXPECT_TRUE(loader.item(QStringLiteral("wrongPasscode"))->isVisible());
    }
    ASSERT_TRUE(model->property("isWaiting").toBool());

    // The waiting sentence, the failure line and Unlock above the pad.
    peer.click(centreOf(field));
    ASSERT_TRUE(keyboardUp());
    for (const char* name : {"passcodeField", "wrongPasscode", "passcodeWait", "unlockButton"})
        expectAboveKeyboard(loader.item(QString::fromLatin1(name)), name);
    EXPECT_TRUE(
        loader.item(QStringLiteral("passcodeWait"))->property("text").toString().startsWith("Too many wrong tries."));

    // While it waits even the right code unlocks nothing, and the reason stays in sight.
    model->setProperty("enteredPasscode", QString());
    ASSERT_NO_FATAL_FAILURE(typeOnKeys(QStringLiteral("2468"), field));
    ASSERT_NO_FATAL_FAILURE(tapReturnKey());
    ASSERT_TRUE(keyboardDown());
    EXPECT_EQ(unlocked.count(), 0);
    EXPECT_TRUE(loader.item(QStringLiteral("passcodeWait"))->isVisible());
}

TEST_F(KeyboardScreensX11, ThePadsReturnUnlocksWithTheRightCode) {
    ASSERT_NO_FATAL_FAILURE(showExitPrompt());
    QQuickItem* field = loader.item(QStringLiteral("passcodeField"));
    ASSERT_NE(field, nullptr);
    QSignalSpy unlocked(loader.object(), SIGNAL(unlock()));
    peer.click(centreOf(field));
    ASSERT_TRUE(keyboardUp());
    ASSERT_NO_FATAL_FAILURE(typeOnKeys(QStringLiteral("2468"), field));
    ASSERT_NO_FATAL_FAILURE(tapReturnKey());
    EXPECT_TRUE(waitUntil([&] { return unlocked.count() == 1; }, 2000));
    EXPECT_TRUE(keyboardDown());
}

TEST_F(KeyboardScreensX11, TheGalleryClientEmailKeepsSendingAndCopyingAboveTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(showFixture(QStringLiteral("gallery-options")));
    QQuickItem* row = loader.item(QStringLiteral("clientEmailRow"));
    ASSERT_NE(row, nullptr);
    QQuickItem* field = textInputIn(row);
    ASSERT_NE(field, nullptr);
    ASSERT_LT(globalRect(field).bottom(), window->geometry().bottom()) << "the field is on screen";
    const QString typed = field->property("text").toString();

    peer.click(centreOf(field));
    ASSERT_TRUE(keyboardUp());
    EXPECT_TRUE(field->hasActiveFocus());
    expectAboveKeyboard(row, "clientEmailRow");
    expectAboveKeyboard(loader.item(QStringLiteral("sendGalleryEmailButton")), "sendGalleryEmailButton");
    expectAboveKeyboard(loader.item(QStringLiteral("copyLinkButton")), "copyLinkButton");

    // The keyboard's return key ends the entry of this one-line field.
    ASSERT_NO_FATAL_FAILURE(tapReturnKey());
    EXPECT_TRUE(keyboardDown());
    EXPECT_EQ(field->property("text").toString(), typed);
}

TEST_F(KeyboardScreensX11, AClickAtAButtonWhileOrJustAfterTheLayoutMovesNeverTypes) {
    ASSERT_NO_FATAL_FAILURE(showFixture(QStringLiteral("login-empty")));
    QQuickItem* email = loader.item(QStringLiteral("emailField"));
    QQuickItem* button = loader.item(QStringLiteral("signInButton"));
    ASSERT_TRUE(email && button);
    // The button as the operator saw it before the layout moved: there the keyboard docks.
    const QPoint aimedAt = centreOf(button);
    ASSERT_TRUE(target().contains(aimedAt));

    // Milliseconds after the press that starts the move; -50: 50 after the keyboard came to rest.
    for (const int delay : {0, 50, 120, 200, -50}) {
        peer.click(centreOf(email));
        if (delay >= 0) {
            ASSERT_TRUE(waitUntil([&] { return keyboardShown(); }, 5000)) << delay;
            runEventLoopFor(delay);
        } else {
            ASSERT_TRUE(waitUntil([&] {
                QWindow* p = panel->panelWindow();
                return p && p->isVisible() && !panel->animating() && p->geometry() == target();
            }, 5000));
            runEventLoopFor(-delay);
        }
        peer.click(aimedAt);
        runEventLoopFor(400);
        EXPECT_EQ(email->property("text").toString(), QString()) << "a key took the click " << delay << " ms after";
        // Back to the start: no keyboard, the content in place.
        peer.click(window->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(keyboardDown()) << delay;
    }
}

TEST_F(KeyboardScreensX11, CreateEventKeepsCreateAboveAndItsCalendarAndTimeSlotsOpenInSight) {
    ASSERT_NO_FATAL_FAILURE(showFixture(QStringLiteral("create-event-modal")));
    QQuickItem* nameField = loader.item(QStringLiteral("createEventName"));
    ASSERT_NE(nameField, nullptr);

    peer.click(centreOf(nameField));
    ASSERT_TRUE(keyboardUp());
    expectAboveKeyboard(nameField, "createEventName");
    expectAboveKeyboard(loader.item(QStringLiteral("createEventSubmit")), "createEventSubmit");

    const struct {
        const char* face;
        const char* popupContent;
    } popovers[] = {{"dateFieldFace", "dateCalendar"}, {"timeFieldFace", "timeSlotList"}};
    for (const auto& popover : popovers) {
        if (!keyboardShown()) {
            peer.click(centreOf(nameField));
            ASSERT_TRUE(keyboardUp());
        }
        const QRect keyboard = target();
        // The face is read where it stands now, moved up with the content.
        peer.click(centreOf(loader.item(QString::fromLatin1(popover.face))));
        // From its first frame on screen the popover is clear of the keyboard that was docked.
        QQuickItem* content = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            content = anywhere(QString::fromLatin1(popover.popupContent));
            return content && content->isVisible() && content->height() > 0;
        }, 3000)) << popover.face;
        QQuickItem* card = content->parentItem();
        ASSERT_NE(card, nullptr);
        EXPECT_LE(globalRect(card).bottom(), keyboard.top()) << popover.popupContent;
        EXPECT_GE(globalRect(card).top(), window->y()) << popover.popupContent;
        // Once the keyboard has gone it still lies fully in the window.
        ASSERT_TRUE(keyboardDown());
        runEventLoopFor(100);
        EXPECT_LE(globalRect(card).bottom(), window->geometry().bottom() - KeyboardClearance::margin + 1)
            << popover.popupContent;
        EXPECT_GE(globalRect(card).top(), window->y()) << popover.popupContent;
        // Closed again from its face.
        peer.click(centreOf(loader.item(QString::fromLatin1(popover.face))));
        ASSERT_TRUE(waitUntil([&] { return !content->isVisible() || anywhere(popover.popupContent) == nullptr; }, 3000));
    }
}

TEST_F(KeyboardScreensX11, TheNewDesignSheetKeepsCreateAboveTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(showFixture(QStringLiteral("new-design-root"), {{QStringLiteral("scrolledToEnd"), true}}));
    QQuickItem* width = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        width = anywhere(QStringLiteral("customWidthField"));
        return width && width->isVisible() && globalRect(width).bottom() < window->geometry().bottom();
    }, 5000));
    runEventLoopFor(400);   // the sheet's opening transition

    peer.click(centreOf(width));
    ASSERT_TRUE(keyboardUp());
    EXPECT_TRUE(width->hasActiveFocus());
    expectAboveKeyboard(width, "customWidthField");
    expectAboveKeyboard(anywhere(QStringLiteral("customHeightField")), "customHeightField");
    expectAboveKeyboard(anywhere(QStringLiteral("customCreateButton")), "customCreateButton");

    peer.pressKey(XK_Escape);
    EXPECT_TRUE(keyboardDown());
}

TEST_F(KeyboardScreensX11, TheKeyboardLeavesWithItsScreenAndNeverShowsOverOneWithoutTextEntry) {
    ASSERT_NO_FATAL_FAILURE(showFixture(QStringLiteral("login-empty")));
    auto* model = fixture->properties.value(QStringLiteral("model")).value<QObject*>();
    ASSERT_NE(model, nullptr);
    peer.click(centreOf(loader.item(QStringLiteral("emailField"))));
    ASSERT_TRUE(keyboardUp());
    // The reset page takes the sign-in form's place: no field of the form is on screen any more.
    model->setProperty("showResetPassword", true);
    EXPECT_TRUE(keyboardDown());

    // The reset page's own field brings it back, with "Send" in sight.
    QQuickItem* resetEmail = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        resetEmail = loader.item(QStringLiteral("resetEmailField"));
        return resetEmail && resetEmail->isVisible() && resetEmail->opacity() == 1;
    }, 3000));
    runEventLoopFor(300);   // the cross-fade
    peer.click(centreOf(resetEmail));
    ASSERT_TRUE(waitUntil([&] { return resetEmail->hasActiveFocus(); }, 2000));
    ASSERT_TRUE(keyboardUp());
    expectAboveKeyboard(resetEmail, "resetEmailField");
    expectAboveKeyboard(loader.item(QStringLiteral("sendResetButton")), "sendResetButton");

}

TEST_F(KeyboardScreensX11, AScreenWithoutTextEntryNeverShowsTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(show(QStringLiteral("EventNotStartedView"),
                                 QmlViewLoader::fixtureProperties(QStringLiteral("EventNotStartedView"))));
    // Presses all over it, a few at a pace a keyboard would follow.
    for (int y = 60; y < 800; y += 140) {
        for (int x = 100; x < 1200; x += 250) {
            peer.click(window->mapToGlobal(QPoint(x, y)));
            runEventLoopFor(60);
            EXPECT_FALSE(keyboardShown()) << x << "," << y;
        }
    }
    runEventLoopFor(400);
    EXPECT_FALSE(keyboardShown());
    EXPECT_EQ(panel->panelWindow(), nullptr);
}
