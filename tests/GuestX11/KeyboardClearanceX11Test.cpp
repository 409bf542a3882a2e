#include "Core/KeyboardClearance.h"
#include "TestEnvironment.h"

#include "KeyboardViewX11.h"

namespace {

// The docked keyboard over a screen's content, which moves up to keep the field in sight.
class KeyboardClearanceX11 : public KeyboardViewX11 {
protected:
    // The panel stands at its target and the content has come to rest where the panel put it.
    bool keyboardUpAndSettled() {
        const bool settled = waitUntil([this] {
            QWindow* p = panel->panelWindow();
            return p && p->isVisible() && !panel->animating() && p->geometry() == target() &&
                   contentY() == -panel->contentShift();
        }, 5000);
        if (!settled) {
            QWindow* p = panel->panelWindow();
            ADD_FAILURE() << "panel " << (p ? p->isVisible() : -1) << " at " << (p ? p->geometry().y() : -1) << ","
                          << (p ? p->height() : -1) << " target " << target().y() << "," << target().height()
                          << " animating " << panel->animating() << " tapped " << panel->tappedField()
                          << "; content at " << contentY() << ", shift " << panel->contentShift();
        }
        return settled;
    }
    bool keyboardDownAndContentBack() {
        return waitUntil([this] {
            QWindow* p = panel->panelWindow();
            return (!p || !p->isVisible()) && !panel->animating() && contentY() == 0 && panel->contentShift() == 0;
        }, 5000);
    }

    // From the item's bottom edge (global) down to the panel's top edge.
    double gapAbovePanel(QQuickItem* item) const {
        return panel->panelWindow()->geometry().top() - item->mapToGlobal(QPointF(0, item->height())).y();
    }
    double topInWindow(QQuickItem* item) const { return item->mapToGlobal(QPointF(0, 0)).y() - window->y(); }
};

}  // namespace

TEST_F(KeyboardClearanceX11, TheSignInFieldsRiseWithWhatFollowsThemJustAboveTheKeyboardAndComeBackWhenItHides) {
    // 700 high: there the docked keyboard covers the password field of the centred form.
    ASSERT_NO_FATAL_FAILURE(show(QStringLiteral("LoginView"), {}, 700));
    QQuickItem* password = loader.item(QStringLiteral("passwordField"));
    QQuickItem* email = loader.item(QStringLiteral("emailField"));
    QQuickItem* lamp = loader.item(QStringLiteral("lampModeButton"));
    ASSERT_TRUE(password && email && lamp);
    // Where the form stands, the docked keyboard would cover the password.
    ASSERT_GT(password->mapToGlobal(QPointF(0, password->height())).y(), target().top() - KeyboardClearance::margin);

    peer.click(centreOf(password));
    ASSERT_TRUE(keyboardUpAndSettled());
    EXPECT_TRUE(password->hasActiveFocus());
    EXPECT_GT(panel->contentShift(), 0);
    // The field and every control after it in sight; the last of them 16 points
    // above the keyboard, and no higher than that needs.
    for (const char* name : {"emailField", "passwordField", "forgotPasswordButton", "signInButton",
                             "sharingStationButton", "lampModeButton"}) {
        QQuickItem* item = loader.item(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_GE(gapAbovePanel(item), KeyboardClearance::margin) << name;
        EXPECT_GE(topInWindow(item), 0) << name;
    }
    EXPECT_LT(gapAbovePanel(lamp), KeyboardClearance::margin + 1);

    const double passwordShift = panel->contentShift();

    // A tap on the e-mail field above, in its moved place: the same form stays
    // in sight, so the content stays where it is while the keyboard stays.
    peer.click(centreOf(email));
    ASSERT_TRUE(waitUntil([&] { return email->hasActiveFocus(); }, 2000));
    ASSERT_TRUE(keyboardUpAndSettled());
    EXPECT_EQ(panel->contentShift(), passwordShift);
    EXPECT_GE(gapAbovePanel(email), KeyboardClearance::margin);
    EXPECT_GE(gapAbovePanel(lamp), KeyboardClearance::margin);
    EXPECT_GE(topInWindow(email), 0);

    // A tap off the fields slides the keyboard out and the content back down.
    peer.click(window->mapToGlobal(QPoint(20, 20)));
    EXPECT_TRUE(keyboardDownAndContentBack());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST_F(KeyboardClearanceX11, TheDeliveryEntryRisesFollowsAResizeAndComesBackWhenTheKeyboardIsTurnedOff) {
    ASSERT_NO_FATAL_FAILURE(show(QStringLiteral("DeliveryEntryView"),
                                 {{QStringLiteral("keyboardKind"), QStringLiteral("email")},
                                  {QStringLiteral("mediaWord"), QStringLiteral("photo")},
                                  {QStringLiteral("placeholder"), QStringLiteral("Email address")}}));
    QQuickItem* field = loader.item(QStringLiteral("entryField"));
    QQuickItem* capsule = loader.item(QStringLiteral("entryCapsule"));
    ASSERT_TRUE(field && capsule);
    ASSERT_GT(capsule->mapToGlobal(QPointF(0, capsule->height())).y(), target().top() - KeyboardClearance::margin);

    peer.click(centreOf(field));
    ASSERT_TRUE(keyboardUpAndSettled());
    EXPECT_GE(gapAbovePanel(capsule), KeyboardClearance::margin);
    EXPECT_LT(gapAbovePanel(capsule), KeyboardClearance::margin + 1);
    EXPECT_GE(topInWindow(loader.item(QStringLiteral("entryColumn"))), 0);

    // A shorter window: a shorter keyboard higher up, the view laid out again.
    window->resize(1200, 700);
    qobject_cast<QQuickItem*>(loader.object())->setSize(QSizeF(1200, 700));
    ASSERT_TRUE(waitUntil([&] { return window->height() == 700; }, 2000));
    ASSERT_TRUE(keyboardUpAndSettled());
    EXPECT_GE(gapAbovePanel(capsule), KeyboardClearance::margin);
    EXPECT_LT(gapAbovePanel(capsule), KeyboardClearance::margin + 1);

    UserDefaults::standard().setValue(QStringLiteral("touchKeyboard"), false);
    EXPECT_TRUE(keyboardDownAndContentBack());
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
