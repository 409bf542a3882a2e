/*
 * Feeds the effects tab: it turns the editor's effects form into navigation switches, cards and
 * glam texts, and turns a flipped switch back into a form edit and a save. setEditor() is the
 * entry: it builds the navigation rows, makes new cards and listens to the tab's controller and
 * form. The form holds the state and no switch value is kept here, so getters read through body(),
 * and the form's written signal leads to refreshToggles(). The lists behind the filter and sticker
 * switches arrive separately, through macLoadLists(), once the tab is loaded and shown.
 */
#include "Settings/EventEffectsSettingsTabModel.h"

#include "Core/PathSegment.h"
#include "Core/ServiceOrigin.h"
#include "Service/ContentStore.h"
#include "Service/EventStore.h"

#include <QDesktopServices>
#include <QVariantMap>

namespace {

QVariantMap pill(const QString& title, bool filled, bool bold) {
    return {{QStringLiteral("title"), title}, {QStringLiteral("filled"), filled}, {QStringLiteral("bold"), bold}};
}

}  // namespace

// Starts from a copy of `services`, so whatever was set there stays unless this tab has its own
// value for it. The callbacks are kept in the cards and may run after the tab or the editor is
// gone; they capture QPointers and then do nothing. Without a controller the host has neither
// store nor server id.
EffectCardHost effectCardHost(SettingsTabController* controller, EffectsSettingsForm* form,
                              EventSettingsViewModel* editor, const EffectCardHost& services) {
    EffectCardHost host = services;
    QPointer<SettingsTabController> tab(controller);
    QPointer<EventSettingsViewModel> owner(editor);
    host.form = form;
    host.store = controller ? controller->store() : nullptr;
    host.serverID = controller ? controller->event().serverID : std::nullopt;
    host.save = [tab] {
        if (tab) tab->save();
    };
    host.previewFilter = [owner](const QString& id) {
        if (owner) owner->setPreviewFilterId(id);
    };
    host.showError = [tab](const QString& text) {
        if (tab) tab->setError(text);
    };
    return host;
}

EventEffectsSettingsTabModel::EventEffectsSettingsTabModel(QObject* parent) : QObject(parent) {}

EventEffectsSettingsTabModel::~EventEffectsSettingsTabModel() = default;

void EventEffectsSettingsTabModel::setEditor(EventSettingsViewModel* editor) {
    // Writing the same editor again must not throw away the cards and connect everything a second
    // time.
    if (editor == m_editor) return;
    // Without this the former editor would go on reporting its section changes here.
    if (m_editor) disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    if (m_editor) connect(m_editor, &EventSettingsViewModel::subChanged, this, &EventEffectsSettingsTabModel::activeSubChanged);
    rebuildNavItems();
    // The cards have to exist before editorChanged goes out, because QML rereads the card
    // properties on that signal.
    makeCards();
    if (SettingsTabController* tab = controller()) {
        connect(tab->form(), &SettingsBodyForm::written, this, [this] {
            Q_EMIT formChanged();
            refreshToggles();
        });
        connect(tab, &SettingsTabController::loadingChanged, this, &EventEffectsSettingsTabModel::controllerLoadingChanged);
        connect(tab, &SettingsTabController::shownChanged, this, &EventEffectsSettingsTabModel::controllerLoadingChanged);
    }
    refreshToggles();
    Q_EMIT editorChanged();
    Q_EMIT activeSubChanged();
    Q_EMIT formChanged();
    // A tab that is already loaded and shown sends no further signal to say so, so the condition
    // is checked once by hand.
    controllerLoadingChanged();
}

// m_editor is a QPointer, so the result is null both before setEditor() and after the editor's
// destruction. Callers have to check it.
SettingsTabController* EventEffectsSettingsTabModel::controller() const {
    return m_editor ? m_editor->controller(SettingsTabKind::effects) : nullptr;
}

// The cast gives null when the controller's form is of another type; callers treat that the same
// as having no tab.
EffectsSettingsForm* EventEffectsSettingsTabModel::form() const {
    SettingsTabController* tab = controller();
    return tab ? dynamic_cast<EffectsSettingsForm*>(tab->form()) : nullptr;
}

// Gives a copy, or a default body when there is no form, so the getters built on it need no null
// check. Changing the copy does nothing to the form until it goes back through setValue(), as in
// setToggle().
EffectsSettingsUpdate EventEffectsSettingsTabModel::body() const {
    const EffectsSettingsForm* effects = form();
    return effects ? effects->value() : EffectsSettingsUpdate();
}

// The old cards hold a host bound to the former tab, so they are replaced, not updated. The
// pointers are cleared before the early return because the getters hand them straight to QML,
// which must see null and not a deleted card.
void EventEffectsSettingsTabModel::makeCards() {
    delete m_colorFilters;
    delete m_stickers;
    delete m_backgroundRemoval;
    m_colorFilters = nullptr;
    m_stickers = nullptr;
    m_backgroundRemoval = nullptr;
    if (!controller()) return;
    const EffectCardHost host = effectCardHost(controller(), form(), m_editor, m_services);
    m_colorFilters = new ColorFiltersCardModel(host, this);
    m_stickers = new StickerSetCardModel(host, this);
    m_backgroundRemoval = new BackgroundRemovalCardModel(host, this);
}

// The lists for the switches: once the tab has loaded and shows its panel.
void EventEffectsSettingsTabModel::controllerLoadingChanged() {
    SettingsTabController* tab = controller();
    if (!tab || m_listsStarted || tab->loading() || !tab->isShown()) return;
    // Set before the coroutine starts: it suspends while fetching, and another loading or shown
    // signal in that time would otherwise start a second fetch.
    m_listsStarted = true;
    macLoadLists();
}

// A QCoro task starts running when called and carries on when the caller drops it, as
// controllerLoadingChanged() does. This object can therefore be destroyed during either fetch,
// which is why `self` is checked after each one before a member is touched. The catch blocks run
// ahead of that check and use only local variables.
QCoro::Task<void> EventEffectsSettingsTabModel::macLoadLists() {
    QPointer<EventEffectsSettingsTabModel> self(this);
    ContentStore& content = m_services.contentStore();
    if (!m_macFilters) {
        QList<FilterItem> filters;
        try {
            filters = co_await content.fetchFilters();
        } catch (const std::exception&) {
            filters.clear();
        }
        if (!self) co_return;
        // An optional that holds a value, even an empty list, marks the fetch as done, so a later
        // call skips it.
        m_macFilters = filters;
    }
    if (!m_macStickerSets) {
        QList<StickerSet> sets;
        try {
            sets = co_await content.fetchStickerSets();
        } catch (const std::exception&) {
            sets.clear();
        }
        if (!self) co_return;
        m_macStickerSets = sets;
    }
    Q_EMIT listsLoaded();
}

// Runs its loop once; later editors reuse the same items. They are appended in allCases() order,
// and refreshToggles() relies on that order to pair item and section by index. The raw value
// serves as item id, which select() turns back into the section.
void EventEffectsSettingsTabModel::rebuildNavItems() {
    if (!m_navItems.isEmpty()) return;
    for (EffectsSubSection sub : allCases<EffectsSubSection>()) {
        auto* item = new MacNavItem(this);
        item->setItemId(rawValue(sub));
        item->setTitle(rawValue(sub));
        connect(item, &MacNavItem::toggled, this, [this, sub](bool on) { setToggle(sub, on); });
        m_navItems.append(item);
    }
}

// Sets each switch from the form, not from the last click. A flip that had no effect, such as
// Sticker Set on while no set is loaded, is thereby put back to off.
void EventEffectsSettingsTabModel::refreshToggles() {
    const EffectsSettingsUpdate current = body();
    const QList<EffectsSubSection> all = allCases<EffectsSubSection>();
    for (qsizetype i = 0; i < m_navItems.size(); ++i) {
        m_navItems.at(i)->setHasToggle(hasToggle(all.at(i), current));
        m_navItems.at(i)->setIsOn(toggleOn(all.at(i)));
    }
}

// Gives QML access to m_navItems itself, not to a copy, so the list has to stay a member that
// lives as long as this object.
QQmlListProperty<MacNavItem> EventEffectsSettingsTabModel::navItems() {
    return QQmlListProperty<MacNavItem>(this, &m_navItems);
}

EffectsSubSection EventEffectsSettingsTabModel::activeSub() const {
    return m_editor ? m_editor->effectsSub() : EffectsSubSection::colorFilters;
}

QString EventEffectsSettingsTabModel::content() const {
    switch (activeSub()) {
    case EffectsSubSection::colorFilters: return QStringLiteral("colorFilters");
    case EffectsSubSection::stickers: return QStringLiteral("stickers");
    case EffectsSubSection::backgroundRemoval: return QStringLiteral("backgroundRemoval");
    case EffectsSubSection::glam: return QStringLiteral("glam");
    }
    return {};
}

// An id that is no section's raw value is ignored. activeSubChanged is not emitted here; it
// follows from the editor's subChanged, so a section change made elsewhere in the editor takes the
// same path.
void EventEffectsSettingsTabModel::select(const QString& id) {
    if (!m_editor) return;
    if (const std::optional<EffectsSubSection> sub = fromRaw<EffectsSubSection>(id)) m_editor->setEffectsSub(*sub);
}

bool EventEffectsSettingsTabModel::hasToggle(EffectsSubSection sub, const EffectsSettingsUpdate& body) {
    return sub != EffectsSubSection::backgroundRemoval || !body.selectedTemplates.isEmpty();
}

// Derives the switch from the body. With no template, Background Removal is off, and the isEmpty()
// test must come first because first() needs an element. Two chosen filters out of ten already
// count as on for Color Filters.
bool EventEffectsSettingsTabModel::toggleOn(EffectsSubSection sub) const {
    const EffectsSettingsUpdate current = body();
    switch (sub) {
    case EffectsSubSection::colorFilters: return !current.filterIds.isEmpty();
    case EffectsSubSection::stickers: return current.stickerSetId.has_value();
    case EffectsSubSection::backgroundRemoval:
        return !current.selectedTemplates.isEmpty() && current.selectedTemplates.first().backgroundRemovalEnabled;
    case EffectsSubSection::glam: return current.glamFilterEnabled;
    }
    return false;
}

void EventEffectsSettingsTabModel::saveAtOnce() {
    if (SettingsTabController* tab = controller()) tab->save();
}

// Edits a copy of the body, writes it back whole, then saves. Background Removal leaves early,
// since its change goes through its card and `next` must not be written or saved as an event edit.
void EventEffectsSettingsTabModel::setToggle(EffectsSubSection sub, bool on) {
    EffectsSettingsForm* effects = form();
    if (!effects) return;
    EffectsSettingsUpdate next = effects->value();
    switch (sub) {
    case EffectsSubSection::colorFilters:
        // Ids and filter details describe the same choice, so both are cleared and refilled
        // together. With three loaded filters, on gives three entries in selectedFilters; with the
        // list not yet loaded or empty, on leaves both empty, the same as off.
        next.filterIds.clear();
        next.selectedFilters.clear();
        if (on)
            for (const FilterItem& filter : m_macFilters.value_or(QList<FilterItem>())) {
                next.filterIds.insert(filter.id);
                next.selectedFilters.append(RemoteFilter{
                    .id = filter.id, .name = filter.name, .builtinKey = filter.builtinKey, .cubeUrl = filter.cubeUrl});
            }
        break;
    case EffectsSubSection::stickers:
        // Switching on without a loaded set falls into the else branch and clears the choice, id
        // and details together.
        if (on && m_macStickerSets && !m_macStickerSets->isEmpty()) {
            next.stickerSetId = m_macStickerSets->first().id;
            next.selectedStickerSet = StickerSetCardModel::remoteStickerSetData(m_macStickerSets->first());
        } else {
            next.stickerSetId.reset();
            next.selectedStickerSet.reset();
        }
        break;
    case EffectsSubSection::backgroundRemoval:
        // The template's own change, through the card's one save path.
        if (m_backgroundRemoval && !next.selectedTemplates.isEmpty()) {
            m_backgroundRemoval->followForm();
            m_backgroundRemoval->setBackgroundRemoval(on);
        }
        refreshToggles();
        return;
    case EffectsSubSection::glam: next.glamFilterEnabled = on; break;
    }
    // The order matters: refreshToggles() reads the form, so the new value has to be in it first,
    // and the save comes after the write for the same reason.
    effects->setValue(next);
    refreshToggles();
    saveAtOnce();
}

// The black and white only look counts as Glam here, even with glamEnabled off. The event switch
// and the template thus give four cases, each with its own sentence.
QString EventEffectsSettingsTabModel::glamStatusLine(bool eventOn, const RemoteTemplate& templ) {
    const bool templateHasGlam = templ.glamEnabled || templ.glamBwOnly;
    if (eventOn && templateHasGlam)
        return QStringLiteral("Glam follows the photo template. Switch it off here to turn it off for this event only.");
    if (eventOn)
        return QStringLiteral(
            "Glam is on for this event, but the photo template has it off, so nothing is applied. Switch it on in the "
            "template's Effects panel.");
    if (templateHasGlam)
        return QStringLiteral(
            "Glam is switched off for this event, so photos get no Glam and no black & white only look, even though the "
            "template has them on.");
    return QStringLiteral("Glam is switched off for this event.");
}

QString EventEffectsSettingsTabModel::glamStatusLine() const {
    const EffectsSettingsUpdate current = body();
    return current.selectedTemplates.isEmpty() ? QString()
                                               : glamStatusLine(current.glamFilterEnabled, current.selectedTemplates.first());
}

// The first pill needs both the template and the event, while the others describe the template
// alone. With the event off and a template with Glam on, intensity 40 and auto tone on, the pills
// read "Off", "Intensity 40" and "Auto skin tone on".
QVariantList EventEffectsSettingsTabModel::glamPills(bool eventOn, const RemoteTemplate& templ) {
    QVariantList pills;
    const bool on = templ.glamEnabled && eventOn;
    pills.append(pill(on ? QStringLiteral("On") : QStringLiteral("Off"), on, false));
    if (templ.glamBwOnly) pills.append(pill(QStringLiteral("Black & white only"), false, true));
    if (templ.glamEnabled) {
        pills.append(pill(QStringLiteral("Intensity ") + QString::number(templ.glamIntensity), false, false));
        pills.append(pill(QStringLiteral("Auto skin tone ") + (templ.glamAutoTone ? QStringLiteral("on") : QStringLiteral("off")),
                          false, false));
    }
    return pills;
}

QVariantList EventEffectsSettingsTabModel::glamPills() const {
    const EffectsSettingsUpdate current = body();
    return current.selectedTemplates.isEmpty() ? QVariantList()
                                               : glamPills(current.glamFilterEnabled, current.selectedTemplates.first());
}

QString EventEffectsSettingsTabModel::glamTemplateText() const {
    const EffectsSettingsUpdate current = body();
    if (current.selectedTemplates.isEmpty()) return {};
    return QStringLiteral("Glam applies to every photo taken with \u201C") + current.selectedTemplates.first().name +
           QStringLiteral("\u201D. Change it in the template's Effects panel on the web.");
}

std::optional<QUrl> EventEffectsSettingsTabModel::templatePageURL(const QString& templateId) {
    if (PathSegment::isUnsafe(templateId)) return std::nullopt;
    const QUrl origin = serviceOrigin();
    // The origin is written fully encoded and the id is encoded as one segment, since StrictMode
    // refuses text that is not already a correct URL.
    const QUrl url = QUrl(origin.toString(QUrl::FullyEncoded) + QStringLiteral("/templates/") +
                              PathSegment::encode(templateId),
                          QUrl::StrictMode);
    // isValid() alone is not enough: with an empty origin, "/templates/abc" would still be a valid
    // relative URL, but one without scheme and host that a browser cannot open.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::nullopt;
    return url;
}

void EventEffectsSettingsTabModel::openTemplate() {
    const EffectsSettingsUpdate current = body();
    if (current.selectedTemplates.isEmpty()) return;
    if (const std::optional<QUrl> url = templatePageURL(current.selectedTemplates.first().id)) QDesktopServices::openUrl(*url);
}
