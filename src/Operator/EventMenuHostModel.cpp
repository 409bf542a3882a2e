/*
 * Drives the event menu host: one string names the screen that shows, and its QML file and
 * starting properties are worked out from that string on demand. Screen changes go through
 * setScreen, which swaps the child models, stores the new state and announces it with one signal.
 * The launch flow is kept apart from the screen, so opening or closing it leaves the screen as it
 * was. Child models get the store and the event id when they are built, so both have to be set
 * before the menu is shown; the setters here do not pass later changes on.
 */
#include "Operator/EventMenuHostModel.h"

#include "Guest/WelcomeScreenEditorModel.h"
#include "Model/EventSettingsSection.h"
#include "Operator/AppShellModel.h"
#include "Operator/EventMenuViewModel.h"
#include "Operator/LaunchEventFlowViewModel.h"
#include "Service/EventStore.h"

#include <QTimer>

EventMenuHostModel::EventMenuHostModel(QObject* parent) : QObject(parent) {}

EventMenuHostModel::~EventMenuHostModel() = default;

EventStore* EventMenuHostModel::store() const { return m_store; }

AppShellModel* EventMenuHostModel::shellModel() const { return m_shellModel; }

void EventMenuHostModel::setStore(EventStore* store) {
    if (m_store == store) return;
    m_store = store;
    Q_EMIT storeChanged();
}

void EventMenuHostModel::setEventID(const QString& id) {
    if (m_eventID == id) return;
    m_eventID = id;
    Q_EMIT eventIDChanged();
}

void EventMenuHostModel::setShellModel(AppShellModel* model) {
    if (m_shellModel == model) return;
    m_shellModel = model;
    Q_EMIT shellModelChanged();
}

// The index is a position in allCases order. One outside the list, such as -1, gives "menu", which
// selectCategory treats as no choice. The four sections with a screen of their own return their
// raw value, so those texts must match the names compared in screenSource and setScreen.
QString EventMenuHostModel::screenFor(int section) {
    const QList<EventSettingsSection> sections = allCases<EventSettingsSection>();
    if (section < 0 || section >= sections.size()) return QStringLiteral("menu");
    switch (sections.at(section)) {
    case EventSettingsSection::welcomeScreen:
    case EventSettingsSection::captureMode:
    case EventSettingsSection::printSetup:
    case EventSettingsSection::sharingSettings: return rawValue(sections.at(section));
    default: return QStringLiteral("placeholder");
    }
}

QUrl EventMenuHostModel::screenSource() const {
    const auto file = [](const char* name) {
        return QUrl(QStringLiteral("qrc:/Vorquillane/%1.qml").arg(QLatin1String(name)));
    };
    if (m_screen == QLatin1String("menu")) return file("EventMenuView");
    if (m_screen == QLatin1String("welcomeScreen")) return file("WelcomeScreenEditorView");
    if (m_screen == QLatin1String("captureMode")) return file("CaptureSettingsView");
    if (m_screen == QLatin1String("printSetup")) return file("PrintSettingsView");
    if (m_screen == QLatin1String("sharingSettings")) return file("SharingSettingsView");
    // Reached by "placeholder" and by a name that matches none of the tests above.
    return file("PlaceholderSettingsView");
}

QVariantMap EventMenuHostModel::screenProperties() const {
    if (m_screen == QLatin1String("menu")) return {{QStringLiteral("model"), QVariant::fromValue(m_menu)}};
    if (m_screen == QLatin1String("welcomeScreen"))
        return {{QStringLiteral("model"), QVariant::fromValue(m_welcomeEditor)}};
    if (m_screen == QLatin1String("placeholder")) return {{QStringLiteral("section"), m_section}};
    // The three settings screens have no model here and get the store and the id instead. A store
    // that has been destroyed arrives as a null pointer, since m_store is a QPointer.
    return {{QStringLiteral("store"), QVariant::fromValue(m_store.data())}, {QStringLiteral("eventID"), m_eventID}};
}

void EventMenuHostModel::setScreen(const QString& screen, int section) {
    // The old pointers move to locals and the fields are cleared first, so a getter read during
    // screenChanged gives the new model or null while the old objects are still alive.
    WelcomeScreenEditorModel* previous = m_welcomeEditor;
    m_welcomeEditor = nullptr;
    EventMenuViewModel* previousMenu = m_menu;
    m_menu = nullptr;
    if (screen == QLatin1String("menu")) {
        m_menu = new EventMenuViewModel(this);
        m_menu->setStore(m_store);
        m_menu->setEventIDText(m_eventID);
        connect(m_menu, &EventMenuViewModel::categorySelected, this, &EventMenuHostModel::selectCategory);
        connect(m_menu, &EventMenuViewModel::launchRequested, this, &EventMenuHostModel::launch);
    }
    if (screen == QLatin1String("welcomeScreen")) {
        // Text that is not a UUID parses to a null id.
        m_welcomeEditor = new WelcomeScreenEditorModel(m_store, QUuid::fromString(m_eventID), this);
        // Done leads back into setScreen, which retires the very editor that is emitting. That is
        // why the old model goes through deleteLater and not a plain delete.
        connect(m_welcomeEditor, &WelcomeScreenEditorModel::doneRequested, this, &EventMenuHostModel::closeScreen);
        connect(m_welcomeEditor, &WelcomeScreenEditorModel::launchRequested, this, &EventMenuHostModel::launch);
    }
    // Both fields change before the signal, because the screen, section, source and properties are
    // all read again on screenChanged.
    m_screen = screen;
    m_section = section;
    Q_EMIT screenChanged();
    // The old models go after their views have let go of them.
    if (previous) previous->deleteLater();
    if (previousMenu) previousMenu->deleteLater();
}

void EventMenuHostModel::selectCategory(int section) {
    const QString screen = screenFor(section);
    if (screen != QLatin1String("menu")) setScreen(screen, section);
}

// A menu that is already built stays untouched. The null test matters at the start, when m_screen
// says "menu" but no menu model exists yet.
void EventMenuHostModel::closeScreen() {
    if (m_screen != QLatin1String("menu") || !m_menu) setScreen(QStringLiteral("menu"), -1);
}

std::optional<BoothEvent> EventMenuHostModel::stored() const {
    const QUuid id = QUuid::fromString(m_eventID);
    if (!m_store || id.isNull()) return std::nullopt;
    return m_store->event(id);
}

void EventMenuHostModel::launch() {
    if (stored()) setIsShowingLaunchFlow(true);
}

void EventMenuHostModel::setIsShowingLaunchFlow(bool shown) {
    // Asking for the state already held changes nothing, so a second launch() keeps the open flow
    // and its progress.
    if (m_isShowingLaunchFlow == shown) return;
    m_isShowingLaunchFlow = shown;
    // Each presentation starts afresh, on the record as stored now.
    LaunchEventFlowViewModel* previous = m_launchFlow;
    m_launchFlow = nullptr;
    if (shown) {
        m_launchFlow = new LaunchEventFlowViewModel(this);
        m_launchFlow->setStore(m_store);
        m_launchFlow->setEventIDText(m_eventID);
        connect(m_launchFlow, &LaunchEventFlowViewModel::startRequested, this, &EventMenuHostModel::startFromLaunchFlow);
        connect(m_launchFlow, &LaunchEventFlowViewModel::dismissRequested, this, &EventMenuHostModel::closeLaunchFlow);
    }
    Q_EMIT isShowingLaunchFlowChanged();
    if (previous) previous->deleteLater();
}

void EventMenuHostModel::startFromLaunchFlow() {
    // The flow closes before the record is looked up, so it goes away even when the event is no
    // longer stored.
    setIsShowingLaunchFlow(false);
    const std::optional<BoothEvent> event = stored();
    if (!event) return;
    Q_EMIT launchRequested(*event);
    // After the press that started it has been handled: the launch swaps the
    // window's screens and may run the event loop, which must not delete the
    // system check while its handler still runs.
    QTimer::singleShot(0, this, [shell = m_shellModel, id = m_eventID] {
        // The captured shell is a QPointer and reads null if the shell went before the timer
        // fired. The id is a copy, so a later setEventID does not redirect this launch.
        if (shell) shell->startEvent(id);
    });
}
