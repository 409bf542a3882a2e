/*
 * Reads one event record from a store, presents it as colours, fonts and chips, and writes
 * single-field edits back. Getters look the record up again on each call, so they share no cached
 * copy that could go stale. An edit passes through write() and canWrite() to the store. When the
 * store emits eventsChanged, or the store or event id is replaced, follow() refreshes the chips
 * and presets and then emits changed, which also reaches the two text element bindings.
 */
#include "WelcomeScreenEditorModel.h"

#include "Core/HexColor.h"
#include "Guest/CaptureRowListModel.h"
#include "Guest/TextElementBinding.h"
#include "Guest/ThemePreset.h"
#include "Guest/ThemePresetListModel.h"
#include "Service/EventStore.h"
#include "UI/Font.h"

namespace {

// These names serve both directions: selectedElementName() hands them out and select() matches
// incoming text against them, so a renamed string changes both.
const char* welcomeElementName(WelcomeScreenEditorModel::WelcomeElement element) {
    switch (element) {
    case WelcomeScreenEditorModel::WelcomeElement::background: return "background";
    case WelcomeScreenEditorModel::WelcomeElement::title: return "title";
    case WelcomeScreenEditorModel::WelcomeElement::subtitle: return "subtitle";
    }
    // Reached only by a value outside the enumerators. Without a default label, a compiler can
    // warn when a new element has no case.
    return "background";
}

}  // namespace

WelcomeScreenEditorModel::WelcomeScreenEditorModel(QObject* parent) : WelcomeScreenEditorModel(nullptr, QUuid(), parent) {}

WelcomeScreenEditorModel::WelcomeScreenEditorModel(EventStore* store, const QUuid& eventID, QObject* parent)
    : QObject(parent),
      m_eventID(eventID),
      m_chips(new CaptureRowListModel(this)),
      m_presets(new ThemePresetListModel(this)),
      m_titleElement(new TextElementBinding(
          this, QStringLiteral("Title"),
          {&BoothEvent::startTitle, &BoothEvent::titleColorHex, &BoothEvent::titleFont})),
      m_subtitleElement(new TextElementBinding(
          this, QStringLiteral("Subtitle"),
          {&BoothEvent::startSubtitle, &BoothEvent::subtitleColorHex, &BoothEvent::subtitleFont})) {
    connect(this, &WelcomeScreenEditorModel::changed, m_titleElement, &TextElementBinding::changed);
    connect(this, &WelcomeScreenEditorModel::changed, m_subtitleElement, &TextElementBinding::changed);
    // Runs last because it calls follow(), which needs the chip and preset models and the event
    // id.
    setStore(store);
}

WelcomeScreenEditorModel::~WelcomeScreenEditorModel() = default;

EventStore* WelcomeScreenEditorModel::store() const { return m_store; }

void WelcomeScreenEditorModel::setStore(EventStore* store) {
    // Null is let through even when the pointer is already null, so construction without a store
    // still fills the chips from the default record.
    if (m_store == store && store) return;
    // Without this, the previous store's changes would go on triggering follow(). On a handle that
    // was never connected it does nothing.
    disconnect(m_storeConnection);
    m_store = store;
    if (store) m_storeConnection = connect(store, &EventStore::eventsChanged, this, &WelcomeScreenEditorModel::follow);
    Q_EMIT storeChanged();
    follow();
}

void WelcomeScreenEditorModel::setEventID(const QUuid& id) {
    if (id == m_eventID) return;
    m_eventID = id;
    Q_EMIT eventIDChanged();
    follow();
}

QString WelcomeScreenEditorModel::eventIDText() const {
    return m_eventID.isNull() ? QString() : m_eventID.toString(QUuid::WithoutBraces).toUpper();
}

// Text that doesn't parse gives a null id, which event() and hasRecord() treat as no record.
void WelcomeScreenEditorModel::setEventIDText(const QString& text) { setEventID(QUuid::fromString(text.trimmed())); }

BoothEvent WelcomeScreenEditorModel::event() const {
    if (m_store && !m_eventID.isNull()) {
        // The lookup yields an optional, so an id the store doesn't know falls through to the
        // default record below.
        if (std::optional<BoothEvent> stored = m_store->event(m_eventID)) return *std::move(stored);
    }
    return BoothEvent::make(QString());
}

bool WelcomeScreenEditorModel::hasRecord() const {
    return m_store && !m_eventID.isNull() && m_store->event(m_eventID).has_value();
}

bool WelcomeScreenEditorModel::managedByDashboard() const { return event().serverID.has_value(); }

QColor WelcomeScreenEditorModel::backgroundStartColor() const { return colorFromHex(event().backgroundStartColorHex); }
QColor WelcomeScreenEditorModel::backgroundEndColor() const { return colorFromHex(event().backgroundEndColorHex); }
QColor WelcomeScreenEditorModel::primaryColor() const { return colorFromHex(event().primaryColorHex); }
QColor WelcomeScreenEditorModel::titleColor() const { return colorFromHex(event().titleColorHex); }
QColor WelcomeScreenEditorModel::subtitleColor() const { return colorFromHex(event().subtitleColorHex); }

// Only the design comes from the record; size 40 and bold are fixed here, as are 17 and regular
// for the subtitle.
QFont WelcomeScreenEditorModel::titleFont() const {
    return Font::system(40, Font::Weight::bold, design(event().titleFont));
}

QFont WelcomeScreenEditorModel::subtitleFont() const {
    return Font::system(17, Font::Weight::regular, design(event().subtitleFont));
}

QString WelcomeScreenEditorModel::selectedElementName() const {
    return QString::fromLatin1(welcomeElementName(m_selectedElement));
}

void WelcomeScreenEditorModel::select(WelcomeElement element) {
    if (element == m_selectedElement) return;
    m_selectedElement = element;
    Q_EMIT selectedElementChanged();
}

// The match is case-sensitive, so "Title" selects nothing. A new element must also be added to
// this list to be selectable by text.
void WelcomeScreenEditorModel::select(const QString& element) {
    for (WelcomeElement candidate : {WelcomeElement::background, WelcomeElement::title, WelcomeElement::subtitle}) {
        if (element == QLatin1String(welcomeElementName(candidate))) return select(candidate);
    }
}

void WelcomeScreenEditorModel::setBackgroundStartColor(const QColor& color) {
    write(&BoothEvent::backgroundStartColorHex, hexString(color));
}

void WelcomeScreenEditorModel::setBackgroundEndColor(const QColor& color) {
    write(&BoothEvent::backgroundEndColorHex, hexString(color));
}

void WelcomeScreenEditorModel::setPrimaryColor(const QColor& color) {
    write(&BoothEvent::primaryColorHex, hexString(color));
}

void WelcomeScreenEditorModel::setShowGalleryButton(bool shown) { write(&BoothEvent::showGalleryButton, shown); }

// Replaces only the two background colours; the primary colour and the texts stay as they are.
void WelcomeScreenEditorModel::choosePreset(int index) {
    if (index < 0 || index >= themePresets().size()) return;
    const ThemePreset& preset = themePresets().at(index);
    write(&BoothEvent::backgroundStartColorHex, preset.start);
    write(&BoothEvent::backgroundEndColorHex, preset.end);
}

void WelcomeScreenEditorModel::done() { Q_EMIT doneRequested(); }

void WelcomeScreenEditorModel::launch() {
    // Without this check event() would supply a default record that the store doesn't hold, and it
    // would be launched.
    if (!hasRecord()) return;
    Q_EMIT launchRequested(event());
}

// Evaluated afresh for each write, so an edit is refused even if its control was still enabled
// when the record vanished.
bool WelcomeScreenEditorModel::canWrite() const { return m_store && inspectorEnabled(); }

// Dereferences the store unchecked; writeRecord() calls it only after canWrite() has passed.
void WelcomeScreenEditorModel::storeRecord(const BoothEvent& record) { m_store->update(record); }

void WelcomeScreenEditorModel::follow() {
    const BoothEvent record = event();
    QList<CaptureRowEntry> chips;
    // Walking the vocabulary instead of the record's own list fixes the chip order: a record
    // listing two modes in reverse shows the same chips, and a mode listed twice would still give
    // one.
    for (CaptureMode mode : Vocabulary<CaptureMode>::cases) {
        if (!record.captureModes.contains(mode)) continue;
        chips.append({.key = rawValue(mode),
                      .label = title(mode),
                      .iconName = systemImage(mode),
                      .glyphText = QString(),
                      .imageSource = QUrl()});
    }
    m_chips->setEntries(chips);
    m_presets->follow(record);
    // Emitted last, so whoever reads again on this signal finds chips and presets already matching
    // the record.
    Q_EMIT changed();
}
