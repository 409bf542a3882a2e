/*
 * Connects the interface settings panel to the editor: the body being edited lives in the form of
 * the editor's interface controller, and the getters here read it anew at each call. Setting an
 * editor attaches to that controller and form, rebuilds the navigation rows and then announces the
 * new state; the same sequence runs again whenever the editor reports a changed event. Edits go
 * down through setField() or editBody(), and the form's changed signal comes back as formChanged,
 * which refreshes the switches and shown values. The booth type decides which sections are
 * offered, and so which rows exist and which section is active. Without an editor the getters give
 * defaults or empty values, and edits do nothing.
 */
#include "EventInterfaceSettingsTabModel.h"

#include "Core/Json.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTabController.h"
#include "UI/MacNavItem.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

// The match is exact and case-sensitive, so an empty or unknown booth type gets no orientation
// section.
bool offersOrientation(const QString& boothType) {
    return boothType == QLatin1String("DSLR") || boothType == QLatin1String("Mirror") ||
           boothType == QLatin1String("iPad");
}

// An invalid QDateTime wrapped in a QVariant would still count as a value; the empty QVariant lets
// the view tell "no date" from a date.
QVariant dateOrNull(const QDateTime& date) { return date.isValid() ? QVariant(date) : QVariant(); }

}  // namespace

EventInterfaceSettingsTabModel::EventInterfaceSettingsTabModel(QObject* parent) : QObject(parent) {
    using B = InterfaceSettingsUpdate;
    // The last two arguments of each call are `saves` and `removable`. Of these rows only this one
    // saves right after its upload. The field pointer and the key must name the same field, which
    // the compiler cannot check.
    m_autoStartBackground = makeActions(&B::eventAutoStartBackgroundUrl, QStringLiteral("eventAutoStartBackgroundUrl"), true, true);
    m_startImage = makeActions(&B::startScreenImageUrl, QStringLiteral("startScreenImageUrl"), false, true);
    m_standbyMedia = makeActions(&B::standbyScreenMediaUrl, QStringLiteral("standbyScreenMediaUrl"), false, true);
    m_virtualLogo = makeActions(&B::virtualHeaderLogoUrl, QStringLiteral("virtualHeaderLogoUrl"), false, false);
    // Writes the same body field as m_startImage, so the start screen and the virtual page share
    // one image; this row just offers no removal.
    m_virtualBackground = makeActions(&B::startScreenImageUrl, QStringLiteral("startScreenImageUrl"), false, false);
    m_virtualFullScreen = makeActions(&B::virtualFullScreenUrl, QStringLiteral("virtualFullScreenUrl"), false, true);
    m_virtualStartButton = makeActions(&B::virtualStartButtonImageUrl, QStringLiteral("virtualStartButtonImageUrl"), false, false);
    m_vaStartScreen = makeActions(&B::vaStartScreenUrl, QStringLiteral("vaStartScreenUrl"), false, false);
    m_attractMenuOpen = menuStartsOpen(QCoreApplication::arguments());
    LibraryPickerSheetModel::Setup picker;
    picker.kind = LibraryPickerKind::attract;
    // The callbacks capture `this` without a guard; the sheet model is made below as a child of
    // this object.
    picker.loadLibrary = [this] { return attractLibraryForPicker(); };
    picker.onPickLibrary = [this](const LibraryPickerVariant& variant) { pickAttractEntrySoon(false, variant.id); };
    picker.onPickOwn = [this](const QString& screenId) { pickAttractEntrySoon(true, screenId); };
    picker.onClose = [this] { closeAttractPicker(); };
    m_attractPicker = new LibraryPickerSheetModel(std::move(picker), this);
    connect(this, &EventInterfaceSettingsTabModel::attractChanged, this, &EventInterfaceSettingsTabModel::syncAttractPicker);
    // The chooser's orientation comes from the body, so a form edit can change which own screens
    // the sheet lists, even when no attract state changed.
    connect(this, &EventInterfaceSettingsTabModel::formChanged, this, &EventInterfaceSettingsTabModel::syncAttractPicker);
    // One list model per slot is made here and kept for this object's life, so vaClipList() hands
    // the view the same model every time.
    for (const QString& slot : vaSlots()) m_vaClipLists.insert(slot, new VaClipIdListModel(this));
}

EventInterfaceSettingsTabModel::~EventInterfaceSettingsTabModel() = default;

void EventInterfaceSettingsTabModel::setEditor(EventSettingsViewModel* editor) {
    if (editor == m_editor) return;
    if (m_editor) disconnect(m_editor, nullptr, this, nullptr);
    // Must run before m_editor is replaced: controller() looks the tab up through m_editor and
    // would otherwise give the new editor's controller.
    if (SettingsTabController* tab = controller()) disconnect(tab, nullptr, this, nullptr);
    m_editor = editor;
    // The order matters: the new form is followed and the rows are rebuilt before editorChanged
    // tells the view to read them. The later formChanged also sets the switches of rows that were
    // kept.
    auto reopened = [this] {
        followForm();
        rebuildNavItems();
        Q_EMIT editorChanged();
        Q_EMIT activeSubChanged();
        Q_EMIT formChanged();
        Q_EMIT dateFieldsChanged();
        updateCustomizationKeys();
        updateVaClipIds();
        Q_EMIT attractChanged();
    };
    if (m_editor) {
        connect(m_editor, &EventSettingsViewModel::subChanged, this, &EventInterfaceSettingsTabModel::activeSubChanged);
        connect(m_editor, &EventSettingsViewModel::eventChanged, this, reopened);
    }
    // Runs for a null editor too, so the view drops the values of the previous one.
    reopened();
}

// Called again on every eventChanged, possibly with the same form, so each connection is unique; a
// repeat would otherwise run the slots twice per change. Qt can detect duplicates only for member
// function pointers, so a lambda would not work here.
void EventInterfaceSettingsTabModel::followForm() {
    // The editor makes its bodies anew when it opens an event.
    SettingsTabController* tab = controller();
    if (!tab) return;
    connect(tab->form(), &SettingsBodyForm::changed, this, &EventInterfaceSettingsTabModel::formChanged,
            Qt::UniqueConnection);
    connect(tab->form(), &SettingsBodyForm::changed, this, &EventInterfaceSettingsTabModel::updateCustomizationKeys,
            Qt::UniqueConnection);
    connect(tab->form(), &SettingsBodyForm::changed, this, &EventInterfaceSettingsTabModel::updateVaClipIds,
            Qt::UniqueConnection);
    // The early load fills the body and the chosen screen together.
    connect(tab->form(), &SettingsBodyForm::changed, this, &EventInterfaceSettingsTabModel::attractChanged,
            Qt::UniqueConnection);
    // The load sets the chosen attract screen.
    connect(tab, &SettingsTabController::loadEnded, this, &EventInterfaceSettingsTabModel::attractChanged,
            Qt::UniqueConnection);
    connect(tab, &SettingsTabController::eventDayChanged, this, &EventInterfaceSettingsTabModel::dateFieldsChanged,
            Qt::UniqueConnection);
    connect(tab, &SettingsTabController::eventTimeChanged, this, &EventInterfaceSettingsTabModel::dateFieldsChanged,
            Qt::UniqueConnection);
}

// Makes one row per offered section, in the order of subSections(), and wires both directions of
// the switch for sections that have one.
void EventInterfaceSettingsTabModel::rebuildNavItems() {
    // Kept while the booth type stays: the view holds the rows.
    if (!m_navItems.isEmpty() && m_navBoothType == boothType()) return;
    m_navBoothType = boothType();
    qDeleteAll(m_navItems);
    m_navItems.clear();
    for (InterfaceSubSection sub : subSections()) {
        auto* item = new MacNavItem(this);
        item->setItemId(rawValue(sub));
        item->setTitle(title(sub));
        if (toggleField(sub)) {
            item->setHasToggle(true);
            item->setIsOn(toggleOn(sub));
            // The row is the connection's context object, so deleting it in a later rebuild also
            // ends this connection and the captured pointer is not used afterwards.
            connect(this, &EventInterfaceSettingsTabModel::formChanged, item, [this, item, sub] { item->setIsOn(toggleOn(sub)); });
            connect(item, &MacNavItem::toggled, this, [this, sub](bool on) { setToggle(sub, on); });
        }
        m_navItems.append(item);
    }
}

// QML gets a pointer to the member list, not a copy, so the list has to live as long as this
// object.
QQmlListProperty<MacNavItem> EventInterfaceSettingsTabModel::navItems() {
    return QQmlListProperty<MacNavItem>(this, &m_navItems);
}

// Null without an editor, and also once the editor is destroyed, since m_editor is a QPointer.
// Callers check the result each time instead of storing it.
SettingsTabController* EventInterfaceSettingsTabModel::controller() const {
    return m_editor ? m_editor->controller(SettingsTabKind::interface) : nullptr;
}

// The controller hands out its form by a general type; the cast gives null if the form is not the
// interface one.
InterfaceSettingsForm* EventInterfaceSettingsTabModel::form() const {
    SettingsTabController* tab = controller();
    return tab ? dynamic_cast<InterfaceSettingsForm*>(tab->form()) : nullptr;
}

// Returns a copy: changing the result does not reach the form. Use editBody() or setField() to
// write.
InterfaceSettingsUpdate EventInterfaceSettingsTabModel::body() const {
    const InterfaceSettingsForm* body = form();
    return body ? body->value() : InterfaceSettingsUpdate();
}

// Applies the edit to a copy and stores it only if it differs, so an edit that changes nothing
// leaves the form untouched.
bool EventInterfaceSettingsTabModel::editBody(const Edit& edit) {
    InterfaceSettingsForm* body = form();
    if (!body) return false;
    InterfaceSettingsUpdate next = body->value();
    edit(next);
    if (next == body->value()) return false;
    body->setValue(next);
    return true;
}

bool EventInterfaceSettingsTabModel::setField(const QString& name, const QVariant& value) {
    SettingsTabController* tab = controller();
    return tab && tab->setField(name, value);
}

// Resetting the field alone would not tell the save to send null; the key in clearedKeys does.
// Both are done in one edit, so the form gets them together.
bool EventInterfaceSettingsTabModel::clearField(std::optional<QString> InterfaceSettingsUpdate::*field, const QString& key) {
    return editBody([&](InterfaceSettingsUpdate& body) {
        (body.*field).reset();
        body.clearedKeys.insert(key);
    });
}

QString EventInterfaceSettingsTabModel::boothType() const { return m_editor ? m_editor->boothType() : QString(); }

// The list order is the row order, and its first entry is what activeSub() falls back to. "360"
// gives attract screen, start screen, disclaimer and lock PIN; "iPad" gives nine sections,
// starting with screen orientation.
QList<InterfaceSubSection> EventInterfaceSettingsTabModel::subSections() const {
    using S = InterfaceSubSection;
    const QString type = boothType();
    if (type == QLatin1String("Virtual"))
        return {S::virtualHeader, S::virtualBackground, S::virtualFullScreen, S::virtualStartButton, S::disclaimer};
    QList<S> list;
    if (offersOrientation(type)) list << S::screenOrientation;
    list << S::attractScreen << S::startScreen;
    if (type != QLatin1String("360")) list << S::digitalHost << S::standbyScreen << S::eventAutoStart;
    list << S::disclaimer;
    if (type == QLatin1String("iPad")) list << S::handsFree;
    list << S::lockPin;
    return list;
}

QStringList EventInterfaceSettingsTabModel::subSectionIds() const {
    QStringList ids;
    for (InterfaceSubSection sub : subSections()) ids.append(rawValue(sub));
    return ids;
}

QString EventInterfaceSettingsTabModel::navDescription() const {
    return boothType() == QLatin1String("Virtual") ? tr("What guests see on the web page.")
                                                   : tr("What guests see on the booth screen.");
}

// The fallback is computed, not stored. With handsFree selected on an "iPad" event, a change to
// "DSLR" shows screenOrientation, and a change back shows handsFree again.
InterfaceSubSection EventInterfaceSettingsTabModel::activeSub() const {
    const QList<InterfaceSubSection> offered = subSections();
    const std::optional<InterfaceSubSection> selected =
        m_editor ? interfaceSubFromCaseName(m_editor->interfaceSub()) : std::nullopt;
    if (selected && offered.contains(*selected)) return *selected;
    return offered.isEmpty() ? selected.value_or(InterfaceSubSection::attractScreen) : offered.first();
}

double EventInterfaceSettingsTabModel::contentSpacing() const {
    switch (activeSub()) {
    case InterfaceSubSection::startScreen: return 22;
    case InterfaceSubSection::digitalHost: return 24;
    default: return 20;
    }
}

// Rows are identified by raw value while the editor stores the case name, so the id is translated
// here. Nothing is emitted directly; activeSubChanged follows from the editor's subChanged.
void EventInterfaceSettingsTabModel::select(const QString& id) {
    if (!m_editor) return;
    for (InterfaceSubSection sub : subSections()) {
        if (rawValue(sub) == id) {
            m_editor->setInterfaceSub(caseName(sub));
            return;
        }
    }
}

// Returning a name here is what gives a section its switch, in the row and in the panel header
// alike. The name must be one the controller's setField() knows, or the switch does nothing.
std::optional<QString> EventInterfaceSettingsTabModel::toggleField(InterfaceSubSection sub) {
    switch (sub) {
    case InterfaceSubSection::standbyScreen: return QStringLiteral("standbyScreenEnabled");
    case InterfaceSubSection::eventAutoStart: return QStringLiteral("eventAutoStartEnabled");
    case InterfaceSubSection::disclaimer: return QStringLiteral("disclaimerEnabled");
    case InterfaceSubSection::handsFree: return QStringLiteral("handsFreeModeEnabled");
    default: return std::nullopt;
    }
}

bool EventInterfaceSettingsTabModel::toggleOn(InterfaceSubSection sub) const {
    const std::optional<QString> field = toggleField(sub);
    const SettingsTabController* tab = controller();
    return field && tab && tab->field(*field).toBool();
}

void EventInterfaceSettingsTabModel::setToggle(InterfaceSubSection sub, bool on) {
    const std::optional<QString> field = toggleField(sub);
    SettingsTabController* tab = controller();
    // A refused write ends here, so no save is sent for it.
    if (!field || !tab || !tab->setField(*field, on)) return;
    // The edit has armed the autosave; this save goes at once beside it.
    tab->save();
}

// Screen orientation.

bool EventInterfaceSettingsTabModel::orientationSelected(const QString& value) const {
    return body().screenOrientation == value;
}

// Unlike setToggle(), this does not save at once but leaves the sending to the autosave.
void EventInterfaceSettingsTabModel::setOrientation(const QString& value) {
    setField(QStringLiteral("screenOrientation"), value);
}

// Auto-start: the day and time fields.

QVariant EventInterfaceSettingsTabModel::eventDay() const {
    const SettingsTabController* tab = controller();
    return tab ? dateOrNull(tab->eventDay()) : QVariant();
}

QVariant EventInterfaceSettingsTabModel::eventTime() const {
    const SettingsTabController* tab = controller();
    return tab ? dateOrNull(tab->eventTime()) : QVariant();
}

void EventInterfaceSettingsTabModel::setDateFieldOpen(bool open) {
    // Closing clears the shared value only if this field is the open one. If "time" has opened
    // meanwhile, a late close of the date field leaves "time" in place.
    const QString next = open ? QStringLiteral("date") : (m_openDateField == QLatin1String("date") ? QString() : m_openDateField);
    if (next == m_openDateField) return;
    m_openDateField = next;
    Q_EMIT dateFieldsChanged();
}

void EventInterfaceSettingsTabModel::setTimeFieldOpen(bool open) {
    const QString next = open ? QStringLiteral("time") : (m_openDateField == QLatin1String("time") ? QString() : m_openDateField);
    if (next == m_openDateField) return;
    m_openDateField = next;
    Q_EMIT dateFieldsChanged();
}

// The day goes to the controller first, because writeEventDateNow() composes the date from what
// the controller holds.
void EventInterfaceSettingsTabModel::pickDay(const QVariant& day) {
    SettingsTabController* tab = controller();
    if (!tab) return;
    tab->setEventDay(day.toDateTime());
    writeEventDateNow();
}

void EventInterfaceSettingsTabModel::pickTime(const QVariant& time) {
    SettingsTabController* tab = controller();
    if (!tab) return;
    tab->setEventTime(time.toDateTime());
    writeEventDateNow();
}

void EventInterfaceSettingsTabModel::writeEventDateNow() {
    // Into the body at once (an edit the autosave sends), so a day picked
    // just before leaving the tab is not lost; without a day nothing is
    // written and the loaded text stays.
    const SettingsTabController* tab = controller();
    if (!tab) return;
    if (const std::optional<QDateTime> date = tab->composedEventDate())
        setField(QStringLiteral("eventDate"), Json::isoString(*date));
}

// Examples: 45 gives "45 min", 60 gives "1h", and 90 gives "1h 30m" (90 / 60 = 1, 90 % 60 = 30).
// Zero and negative values take the first branch, so 0 gives "0 min".
QString EventInterfaceSettingsTabModel::durationLabel(qint64 minutes) {
    if (minutes <= 59) return QString::number(minutes) + QStringLiteral(" min");
    if (minutes % 60 != 0)
        return QString::number(minutes / 60) + QStringLiteral("h ") + QString::number(minutes % 60) + QStringLiteral("m");
    return QString::number(minutes / 60) + QStringLiteral("h");
}

// Labels the stored number even if it is not an offered option: 75 shows as "1h 15m".
QString EventInterfaceSettingsTabModel::durationTitle() const {
    return durationLabel(body().eventAutoStartDurationMinutes);
}

QVariantList EventInterfaceSettingsTabModel::durationOptions() {
    QVariantList options;
    // The values are passed as text because setDuration() parses text.
    for (int minutes : {30, 60, 90, 120, 180, 240, 300, 360, 480})
        options.append(QVariantMap{{QStringLiteral("value"), QString::number(minutes)},
                                   {QStringLiteral("title"), durationLabel(minutes)}});
    return options;
}

// Text that is not a base-10 whole number, such as "1h", is ignored and the stored duration stays.
// The number is not checked against the offered options.
void EventInterfaceSettingsTabModel::setDuration(const QString& minutes) {
    bool ok = false;
    const qint64 value = minutes.toLongLong(&ok, 10);
    if (ok) setField(QStringLiteral("eventAutoStartDurationMinutes"), value);
}
