#include "TouchKeyboardPanel.h"

#include "Core/KeyboardClearance.h"
#include "Guest/KeyboardKeep.h"
#include "Guest/TouchKeyboardModel.h"
#include "Guest/TouchKeyboardSetting.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTimer>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

namespace {

// The keyboard view's top and bottom insets together, and its row spacing.
constexpr double dockedKeyboardInsets = 44;
constexpr double dockedKeyboardRowSpacing = 8;
constexpr int panelSlideInMs = 280;
constexpr int panelSlideOutMs = 200;
// How long after the panel came to rest its keys still take no press: a
// press that soon was aimed before the keys arrived there.
constexpr int panelSettleMs = 200;

QEasingCurve panelEaseCurve(bool easeOut) {
    // The platform's standard ease-out and ease-in cubic curves.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    if (easeOut)
        curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    else
        curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    return curve;
}

}  // namespace

TouchKeyboardPanel::TouchKeyboardPanel(QObject* parent) : QObject(parent), m_model(new TouchKeyboardModel(this)) {}

TouchKeyboardPanel::~TouchKeyboardPanel() {
    if (m_panel && m_panel->isVisible()) TouchKeyboardSetting::setDockedHeight(0);
    if (m_movedContent) TouchKeyboardSetting::setContentShift(0);
    if (m_contentAnimation) m_contentAnimation->stop();
    if (m_movedContent) m_movedContent->setY(0);
    delete m_panel;
}

TouchKeyboardPanel& TouchKeyboardPanel::shared() {
    static TouchKeyboardPanel* instance = new TouchKeyboardPanel(QCoreApplication::instance());
    return *instance;
}

void TouchKeyboardPanel::setEngine(QQmlEngine* engine) { m_engine = engine; }

void TouchKeyboardPanel::start() {
    if (m_timer) return;
    m_timer = new QTimer(this);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &TouchKeyboardPanel::refresh);
    m_timer->start();
    if (!m_filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_filterInstalled = true;
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            connect(gui, &QGuiApplication::focusObjectChanged, this, &TouchKeyboardPanel::focusChanged);
    }
}

TouchKeyboardPanel::Layout TouchKeyboardPanel::layoutFor(double windowHeight, bool numeric) {
    Layout layout;
    layout.numeric = numeric;
    layout.panelHeight = std::min(600.0, std::max(320.0, 0.46 * windowHeight));
    const int rows = numeric ? 4 : 5;
    layout.keyHeight = std::max(
        54.0, (layout.panelHeight - dockedKeyboardInsets - dockedKeyboardRowSpacing * (rows - 1)) / rows);
    return layout;
}

QRect TouchKeyboardPanel::targetFrame(const QRect& windowFrame, double panelHeight) {
    const int height = int(std::lround(panelHeight));
    return QRect(windowFrame.x(), windowFrame.y() + windowFrame.height() - height, windowFrame.width(), height);
}

QWindow* TouchKeyboardPanel::panelWindow() const { return m_panel; }

namespace {

// Tap, drag and other handlers take presses for their item; a hover handler does not.
bool hasPressHandler(const QQuickItem* item) {
    for (const QObject* child : item->children())
        if (child->inherits("QQuickPointerHandler") && !child->inherits("QQuickHoverHandler")) return true;
    return false;
}

// The topmost item under the point that takes presses, in the order Qt
// delivers them: children above their parent, by z, later siblings above
// earlier ones. Items that take none (a sheen or rim laid over a field) let
// the press through to what lies below, as they do for the press itself.
QQuickItem* pressTarget(QQuickItem* item, const QPointF& scenePosition) {
    if (!item->isVisible() || !item->isEnabled()) return nullptr;
    const QPointF local = item->mapFromScene(scenePosition);
    if (item->clip() && !item->contains(local)) return nullptr;
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child)
        if (QQuickItem* hit = pressTarget(*child, scenePosition)) return hit;
    const bool takesPresses =
        (item->acceptedMouseButtons() & Qt::LeftButton) || item->acceptTouchEvents() || hasPressHandler(item);
    return takesPresses && item->contains(local) ? item : nullptr;
}

}  // namespace

bool TouchKeyboardPanel::isOnField(QWindow* window, const QPointF& scenePosition) {
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    if (!quickWindow || !quickWindow->contentItem()) return false;
    for (QQuickItem* item = pressTarget(quickWindow->contentItem(), scenePosition); item; item = item->parentItem()) {
        if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) return true;
    }
    return false;
}

bool TouchKeyboardPanel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && watched == QGuiApplication::focusObject()) {
        keyPressed(watched, static_cast<QKeyEvent*>(event)->key(), type == QEvent::KeyPress);
        return false;
    }
    if (!watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    // The panel is told by identity: Qt::Tool shares its bits with every
    // other window type.
    const bool onKeyboard = m_panel && window == m_panel;
    if (onKeyboard) return dropsPanelEvent(type);
    if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) {
        QPointF position;
        bool classify = false;
        if (type == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            classify = mouse->button() == Qt::LeftButton;
            position = mouse->scenePosition();
        } else {
            auto* touch = static_cast<QTouchEvent*>(event);
            classify = !touch->points().isEmpty();
            if (classify) position = touch->points().constFirst().scenePosition();
        }
        if (classify) clicked(isOnField(window, position), false, window);
    }
    return false;
}

bool TouchKeyboardPanel::dropsPanelEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        // Keys that are still sliding, or have only just stopped, are not
        // where the press was aimed: such a press reaches nothing, and so
        // does the rest of it.
        if (!takesKeyPresses()) m_droppingPress = true;
        return m_droppingPress;
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
        return m_droppingPress;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        const bool dropped = m_droppingPress;
        m_droppingPress = false;
        return dropped;
    }
    default:
        return false;
    }
}

bool TouchKeyboardPanel::takesKeyPresses() const {
    return !m_animating && (!m_rested.isValid() || m_rested.hasExpired(panelSettleMs));
}

void TouchKeyboardPanel::keyPressed(QObject* target, int key, bool delivered) {
    const bool escape = key == Qt::Key_Escape;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!escape && !(enter && delivered)) return;
    if (target != editingField()) return;
    // Return ends the entry of a single-line field only: a text edit takes it as a new line.
    if (enter && !target->inherits("QQuickTextInput")) return;
    // Once the field has done what the key does there (submit, unlock, move on).
    QTimer::singleShot(0, this, [this, field = QPointer<QObject>(target)] {
        QObject* now = editingField();
        // Return that moved the focus on to the screen's next field keeps the keyboard.
        if (now && now != field) return;
        endEntry();
    });
}

void TouchKeyboardPanel::endEntry() {
    m_tappedField = false;
    m_pendingTapWindow = nullptr;
    hide();
}

void TouchKeyboardPanel::focusChanged() {
    checkTappedField();
    if (!m_tappedField || editingField()) return;
    // Focus that leaves text entry (another control, a closed screen) takes
    // the keyboard away now; focus that only passes through another item on
    // its way to a field does not.
    QTimer::singleShot(0, this, [this] {
        if (m_tappedField && !editingField()) endEntry();
    });
}

void TouchKeyboardPanel::clicked(bool onField, bool onKeyboard, QWindow* window) {
    if (onKeyboard) return;
    m_pendingTapWindow = nullptr;
    if (!onField) {
        // At once, not at the next tick: the press may open a popup that must not open under the keyboard.
        if (m_tappedField) endEntry();
        m_tappedField = false;
        return;
    }
    // Once the press has been delivered and the field has taken the focus.
    QTimer::singleShot(0, this, [this, target = QPointer<QWindow>(window)] {
        m_tappedField = editingField() != nullptr;
        // A window activated by this very click gets the focus a moment
        // later, and a field inside a popup may take it after the popup has
        // had it: the tap waits for the field until the next press.
        if (!m_tappedField && target) m_pendingTapWindow = target;
    });
}

void TouchKeyboardPanel::checkTappedField() {
    if (!m_pendingTapWindow || QGuiApplication::focusWindow() != m_pendingTapWindow || !editingField()) return;
    m_pendingTapWindow = nullptr;
    m_tappedField = true;
}

QObject* TouchKeyboardPanel::editingField() const {
    QWindow* keyWindow = QGuiApplication::focusWindow();
    if (!keyWindow || keyWindow == m_panel) return nullptr;
    QObject* focused = QGuiApplication::focusObject();
    if (!focused) return nullptr;
    // A field of a screen that has gone (hidden with its screen) is not being edited.
    if (auto* item = qobject_cast<QQuickItem*>(focused); item && !item->isVisible()) return nullptr;
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImReadOnly);
    QCoreApplication::sendEvent(focused, &query);
    if (!query.value(Qt::ImEnabled).toBool() || query.value(Qt::ImReadOnly).toBool()) return nullptr;
    return focused;
}

void TouchKeyboardPanel::refresh() {
    if (m_animating) return;
    QObject* field = editingField();
    if (!field) m_tappedField = false;
    QWindow* keyWindow = QGuiApplication::focusWindow();
    if (!TouchKeyboardSetting::enabled() || !m_tappedField || !keyWindow || !field) {
        hide();
        return;
    }
    const Layout layout = layoutFor(keyWindow->height(), TouchKeyboardSetting::wantsNumberPad());
    if (m_model->numeric() != layout.numeric) m_model->setNumeric(layout.numeric);
    if (std::abs(m_model->keyHeight() - layout.keyHeight) > 0.5) m_model->setKeyHeight(layout.keyHeight);
    if (!m_panel) m_panel = makePanel();
    if (!m_panel) return;
    if (m_panel->transientParent() != keyWindow) m_panel->setTransientParent(keyWindow);
    const QRect target = targetFrame(keyWindow->geometry(), layout.panelHeight);
    if (m_panel->isVisible()) {
        // A resize snaps the content with the panel; another field glides to its place.
        int contentMs = panelSlideInMs;
        if (m_panel->geometry() != target) {
            m_panel->setGeometry(target);
            ++m_frameSets;
            m_rested.start();
            contentMs = 0;
        }
        TouchKeyboardSetting::setDockedHeight(target.height());
        keepInSight(field, layout.panelHeight, contentMs);
        return;
    }
    m_panel->setGeometry(target.translated(0, target.height()));
    ++m_frameSets;
    m_panel->show();
    m_panel->raise();
    TouchKeyboardSetting::setDockedHeight(target.height());
    slide(target.y(), panelSlideInMs, true);
    keepInSight(field, layout.panelHeight, panelSlideInMs);
}

void TouchKeyboardPanel::hide() {
    moveContent(m_movedContent, 0, panelSlideOutMs);
    if (!m_panel || !m_panel->isVisible()) return;
    slide(m_panel->y() + m_panel->height(), panelSlideOutMs, false);
}

void TouchKeyboardPanel::keepInSight(QObject* field, double keyboardHeight, int durationMs) {
    auto* item = qobject_cast<QQuickItem*>(field);
    QQuickWindow* window = item ? item->window() : nullptr;
    QQuickItem* content = window ? window->contentItem() : nullptr;
    if (!content) {
        moveContent(m_movedContent, 0, durationMs);
        return;
    }
    // In the content item's own coordinates: the window's, as they were before any shift.
    const auto rectOf = [content](QQuickItem* shown) {
        return content->mapRectFromItem(shown, QRectF(0, 0, shown->width(), shown->height()));
    };
    QList<QRectF> companions;
    for (QQuickItem* companion : KeyboardKeep::companionsOf(item))
        if (companion->window() == window) companions.append(rectOf(companion));
    moveContent(content, KeyboardClearance::contentShift(rectOf(item), companions, window->height(), keyboardHeight),
                durationMs);
}

void TouchKeyboardPanel::moveContent(QQuickItem* content, double shift, int durationMs) {
    if (content != m_movedContent) {
        if (m_contentAnimation) m_contentAnimation->stop();
        if (m_movedContent) {
            disconnect(m_movedContent, &QQuickItem::yChanged, this, nullptr);
            m_movedContent->setY(0);
        }
        m_movedContent = content;
        m_contentShift = 0;
        TouchKeyboardSetting::setContentShift(content ? -content->y() : 0);
        // Popups keep their margins in the moved content's coordinates: they follow it step by step.
        if (content)
            connect(content, &QQuickItem::yChanged, this,
                    [content] { TouchKeyboardSetting::setContentShift(-content->y()); });
    }
    if (!content || std::abs(shift - m_contentShift) < 0.5) return;
    m_contentShift = shift;
    if (!m_contentAnimation) m_contentAnimation = new QPropertyAnimation(this);
    m_contentAnimation->stop();
    if (durationMs <= 0) {
        content->setY(-shift);
        return;
    }
    m_contentAnimation->setTargetObject(content);
    m_contentAnimation->setPropertyName("y");
    m_contentAnimation->setStartValue(content->y());
    m_contentAnimation->setEndValue(-shift);
    m_contentAnimation->setDuration(durationMs);
    // Back down with the panel's slide out, up with its slide in.
    m_contentAnimation->setEasingCurve(panelEaseCurve(shift > 0));
    m_contentAnimation->start();
}

void TouchKeyboardPanel::slide(int toY, int durationMs, bool in) {
    if (!m_animation) {
        m_animation = new QPropertyAnimation(m_panel, "y", this);
        connect(m_animation, &QPropertyAnimation::finished, this, [this] {
            if (m_animation->property("slidesOut").toBool()) {
                m_panel->hide();
                TouchKeyboardSetting::setDockedHeight(0);
            }
            m_animating = false;
            m_rested.start();
        });
    }
    m_animating = true;
    m_animation->stop();
    m_animation->setProperty("slidesOut", !in);
    m_animation->setStartValue(m_panel->y());
    m_animation->setEndValue(toY);
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(panelEaseCurve(in));
    m_animation->start();
}

bool TouchKeyboardPanel::canMakePanelWindow() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QQuickView* TouchKeyboardPanel::makePanel() {
    if (!canMakePanelWindow() || !m_engine) return nullptr;
    auto* view = new QQuickView(m_engine.data(), nullptr);
    view->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(QColor::fromRgbF(0.06f, 0.06f, 0.06f));
    view->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(m_model)}});
    view->setSource(QUrl(QStringLiteral("qrc:/Vorquillane/DockedKeyboardRoot.qml")));
    if (QQuickItem* root = view->rootObject()) {
        connect(root, SIGNAL(insert(QString)), this, SLOT(insert(QString)));
        connect(root, SIGNAL(backspace()), this, SLOT(backspace()));
        connect(root, SIGNAL(clear()), this, SLOT(clear()));
        connect(root, SIGNAL(returnKey()), this, SLOT(returnKey()));
    }
    return view;
}

void TouchKeyboardPanel::insert(const QString& text) {
    QObject* field = editingField();
    if (!field) return;
    // A commit replaces the selection at the insertion point, as typed text does.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

namespace {

void sendTouchKeyboardKey(int key, const QString& text) {
    QWindow* window = QGuiApplication::focusWindow();
    if (!window) return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &release);
}

}  // namespace

void TouchKeyboardPanel::backspace() {
    if (!editingField()) return;
    sendTouchKeyboardKey(Qt::Key_Backspace, QString());
}

void TouchKeyboardPanel::clear() {
    QObject* field = editingField();
    if (!field) return;
    QMetaObject::invokeMethod(field, "selectAll");
    sendTouchKeyboardKey(Qt::Key_Backspace, QString());
}

void TouchKeyboardPanel::returnKey() {
    if (!editingField()) return;
    sendTouchKeyboardKey(Qt::Key_Return, QStringLiteral("\r"));
}
