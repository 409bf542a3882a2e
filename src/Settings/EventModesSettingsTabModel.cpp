/*
 * Connects the QML view to a settings body that the editor's modes controller holds. Reads go from
 * controller() through form() to body(), which gives a fresh copy, so texts and switches follow
 * the form, not a second copy kept here. Edits go back through editBody() or setField(), and the
 * form's changed signal then fans out to the view, the rows and the navigation switches.
 * setEditor() sets up this wiring and runs it again each time the editor reports a changed event.
 * Without an editor the getters fall back to defaults and the setters do nothing.
 */
#include "EventModesSettingsTabModel.h"

#include "Service/ContentStore.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTabController.h"

#include <cmath>
#include <cstdio>

namespace {

// The key of `captureModes` a page's switch turns on and off.
std::optional<QString> captureModeKey(ModesSubSection page) {
    // Pages that fall to the default have no key. For them hasToggle() answers false, except for
    // the showcase gallery, whose switch is a separate field of the body.
    switch (page) {
    case ModesSubSection::photo: return QStringLiteral("photo");
    case ModesSubSection::gif: return QStringLiteral("gif");
    case ModesSubSection::boomerang: return QStringLiteral("boomerang");
    case ModesSubSection::video: return QStringLiteral("testimonial");
    case ModesSubSection::aiCards: return QStringLiteral("aiCards");
    default: return std::nullopt;
    }
}

}  // namespace

EventModesSettingsTabModel::EventModesSettingsTabModel(QObject* parent) : QObject(parent) {
    PhotoLayoutManagerRowModel::Actions actions;
    actions.onRemove = [this](const RemoteTemplate& templ) { toggleTemplate(templ); };
    // Picking only ever adds. toggleTemplate() would take out a template that is already chosen,
    // so a matching id returns first.
    actions.onPickOwn = [this](const RemoteTemplate& templ) {
        for (const RemoteTemplate& chosen : selectedTemplates())
            if (chosen.id == templ.id) return;
        toggleTemplate(templ);
    };
    actions.onAddFromLibrary = [this](QString variantId) { return addFromLibrary(std::move(variantId)); };
    actions.onEdit = [this](const RemoteTemplate& templ) { macEditHandler(templ); };
    actions.onCreateNew = [this] { macCreateHandler(); };
    // The store is looked up at each call, so one given to setContentStore() after construction is
    // still used.
    actions.contentStore = [this] { return &contentStore(); };
    m_layoutRow = new PhotoLayoutManagerRowModel(std::move(actions), this);
    makeMediaRows();
}

EventModesSettingsTabModel::~EventModesSettingsTabModel() = default;

// ---- texts ----

QString EventModesSettingsTabModel::description(ModesSubSection page) {
    switch (page) {
    case ModesSubSection::photo: return tr("How a normal photo session runs.");
    case ModesSubSection::gif: return tr("Short animated GIFs from a burst of photos.");
    case ModesSubSection::boomerang: return tr("A short clip that plays forward and back.");
    case ModesSubSection::video: return tr("A video message from the guest.");
    case ModesSubSection::aiCards: return tr("AI versions of a guest's photo.");
    case ModesSubSection::slowMo: return tr("Slow-motion clips with a timeline, overlays and sound.");
    case ModesSubSection::video360:
        return tr("Intro and outro clips, a timeline, overlays, a soundtrack and export settings. Composited on the "
                  "device.");
    case ModesSubSection::showcaseGallery: return tr("A live wall of the event's photos.");
    // pages() offers this page for no booth type, so its empty text is not reached through
    // activeDescription().
    case ModesSubSection::sharingStation: return {};
    }
    return {};
}

// The order here is the order of the navigation rows. Every branch returns at least one page,
// which activeSub() needs for its first(). An empty booth type, as without an editor, gets the
// last list.
QList<ModesSubSection> EventModesSettingsTabModel::pages(const QString& boothType) {
    using S = ModesSubSection;
    if (boothType == QLatin1String("Virtual")) return {S::photo};
    if (boothType == QLatin1String("360")) return {S::video360, S::showcaseGallery};
    if (boothType == QLatin1String("DSLR") || boothType == QLatin1String("Mirror"))
        return {S::photo, S::gif, S::boomerang, S::video, S::aiCards, S::slowMo, S::showcaseGallery};
    return {S::photo, S::gif, S::boomerang, S::video, S::aiCards, S::showcaseGallery};
}

QString EventModesSettingsTabModel::secondsText(qint64 seconds) {
    // The longest 64-bit number takes 20 characters with its sign; " sec" and the closing zero
    // make 25, so 32 is enough.
    char text[32];
    std::snprintf(text, sizeof text, "%lld sec", static_cast<long long>(seconds));
    return QString::fromLatin1(text);
}

QString EventModesSettingsTabModel::offOrSecondsText(qint64 seconds) {
    return seconds == 0 ? tr("Off") : secondsText(seconds);
}

// ---- editor and body ----

void EventModesSettingsTabModel::setEditor(EventSettingsViewModel* editor) {
    if (editor == m_editor) return;
    if (m_editor) disconnect(m_editor, nullptr, this, nullptr);
    // controller() goes through m_editor, so the old tab must be disconnected before the pointer
    // changes on the next line.
    if (SettingsTabController* tab = controller()) disconnect(tab, nullptr, this, nullptr);
    m_editor = editor;
    // Runs on assignment and on every eventChanged. The connections, navigation rows and last seen
    // recording seconds are brought up to date before the signals go out, so a view that reads
    // back on editorChanged finds the new event's state.
    auto reopened = [this] {
        followController();
        rebuildNavItems();
        m_seenRecordingSeconds = body().slowMoRecordingSeconds;
        refreshRows();
        Q_EMIT editorChanged();
        Q_EMIT activeSubChanged();
        Q_EMIT formChanged();
        Q_EMIT aiPromptsChanged();
        Q_EMIT aiCaptureExpandedChanged();
    };
    if (m_editor) {
        connect(m_editor, &EventSettingsViewModel::subChanged, this, &EventModesSettingsTabModel::activeSubChanged);
        connect(m_editor, &EventSettingsViewModel::eventChanged, this, reopened);
    }
    // Also runs for a null editor, so bound properties drop the old event's values and show the
    // defaults.
    reopened();
}

void EventModesSettingsTabModel::followController() {
    // The editor makes its bodies anew when it opens an event.
    SettingsTabController* tab = controller();
    if (!tab) return;
    // The clamp first: its write is announced as a change of its own.
    connect(tab->form(), &SettingsBodyForm::changed, this, &EventModesSettingsTabModel::followRecordingSeconds,
            Qt::UniqueConnection);
    // followController() runs again for each reopened event; the unique connection keeps a form
    // that stayed the same from announcing each change twice. That flag works with member function
    // pointers but not with lambdas.
    connect(tab->form(), &SettingsBodyForm::changed, this, &EventModesSettingsTabModel::formChanged, Qt::UniqueConnection);
    connect(tab->form(), &SettingsBodyForm::changed, this, &EventModesSettingsTabModel::refreshRows, Qt::UniqueConnection);
    connect(tab->form(), &SettingsBodyForm::changed, this, &EventModesSettingsTabModel::aiPromptsChanged,
            Qt::UniqueConnection);
    connect(tab, &SettingsTabController::aiCaptureExpandedChanged, this,
            &EventModesSettingsTabModel::aiCaptureExpandedChanged, Qt::UniqueConnection);
}

SettingsTabController* EventModesSettingsTabModel::controller() const {
    return m_editor ? m_editor->controller(SettingsTabKind::modes) : nullptr;
}

// Null without an editor or controller, or when the tab's form is of another type; callers must
// check.
ModesSettingsForm* EventModesSettingsTabModel::form() const {
    SettingsTabController* tab = controller();
    return tab ? dynamic_cast<ModesSettingsForm*>(tab->form()) : nullptr;
}

ModesSettingsUpdate EventModesSettingsTabModel::body() const {
    const ModesSettingsForm* body = form();
    return body ? body->value() : ModesSettingsUpdate();
}

// Applies the edit to a copy and writes it back whole, only if it differs. An edit that changes
// nothing leaves the form untouched and returns false, as does a missing form.
bool EventModesSettingsTabModel::editBody(const Edit& edit) {
    ModesSettingsForm* body = form();
    if (!body) return false;
    ModesSettingsUpdate next = body->value();
    edit(next);
    if (next == body->value()) return false;
    body->setValue(next);
    return true;
}

void EventModesSettingsTabModel::saveNow() const {
    // An edit has armed the autosave; this save goes at once beside it.
    if (SettingsTabController* tab = controller()) tab->save();
}

void EventModesSettingsTabModel::setField(const QString& field, const QVariant& value) {
    if (SettingsTabController* tab = controller()) tab->setField(field, value);
}

void EventModesSettingsTabModel::setWholeSeconds(const QString& field, double value) {
    // Casting NaN or infinity to an integer is undefined, so such values are dropped. Others are
    // cut toward zero: 4.9 becomes 4.
    if (!std::isfinite(value)) return;
    setField(field, QVariant::fromValue(static_cast<qint64>(value)));
}

ContentStore& EventModesSettingsTabModel::contentStore() const {
    // A store that was set is borrowed, not owned, so it must outlive its use here.
    return m_contentStore ? *m_contentStore : ContentStore::shared();
}

QString EventModesSettingsTabModel::boothType() const { return m_editor ? m_editor->boothType() : QString(); }

// ---- pages ----

void EventModesSettingsTabModel::rebuildNavItems() {
    // Kept while the booth type stays: the view holds the rows.
    if (!m_navItems.isEmpty() && m_navBoothType == boothType()) return;
    m_navBoothType = boothType();
    // Deleting an item also ends its formChanged connection below, because the item is that
    // connection's context object.
    qDeleteAll(m_navItems);
    m_navItems.clear();
    for (ModesSubSection page : pages()) {
        auto* item = new MacNavItem(this);
        item->setItemId(rawValue(page));
        item->setTitle(rawValue(page));
        if (hasToggle(page)) {
            item->setHasToggle(true);
            // The first state is set before toggled is connected, so filling the row cannot call
            // setToggle() and start a save.
            item->setIsOn(toggleOn(page));
            connect(this, &EventModesSettingsTabModel::formChanged, item, [this, item, page] { item->setIsOn(toggleOn(page)); });
            connect(item, &MacNavItem::toggled, this, [this, page](bool on) { setToggle(page, on); });
        }
        m_navItems.append(item);
    }
}

QQmlListProperty<MacNavItem> EventModesSettingsTabModel::navItems() {
    // The QML list reads m_navItems in place; editorChanged is what tells the view that it was
    // rebuilt.
    return QQmlListProperty<MacNavItem>(this, &m_navItems);
}

QStringList EventModesSettingsTabModel::pageIds() const {
    QStringList ids;
    for (ModesSubSection page : pages()) ids.append(rawValue(page));
    return ids;
}

QString EventModesSettingsTabModel::navDescription() const {
    return isVirtual() ? tr("The photo guests take on the web page.") : tr("Which captures guests can take.");
}

ModesSubSection EventModesSettingsTabModel::activeSub() const {
    const QList<ModesSubSection> offered = pages();
    const std::optional<ModesSubSection> selected = m_editor ? modesSubFromCaseName(m_editor->modesSub()) : std::nullopt;
    // With booth type "360" and the photo page stored in the editor, photo is not offered, so this
    // falls through to video360.
    if (selected && offered.contains(*selected)) return *selected;
    return offered.first();
}

double EventModesSettingsTabModel::contentSpacing() const {
    switch (activeSub()) {
    case ModesSubSection::photo:
    case ModesSubSection::slowMo:
    case ModesSubSection::video360: return 22;
    case ModesSubSection::showcaseGallery: return 12;
    default: return 20;
    }
}

void EventModesSettingsTabModel::select(const QString& id) {
    if (!m_editor) return;
    for (ModesSubSection page : pages()) {
        // Rows are known by their raw value, while the editor stores the case name, so the id is
        // translated here.
        if (rawValue(page) == id) {
            m_editor->setModesSub(caseName(page));
            return;
        }
    }
}

void EventModesSettingsTabModel::setSub(const QString& name) {
    // Only the name is checked. A known page the booth type does not offer is stored, yet
    // activeSub() goes on returning the first offered page.
    if (m_editor && modesSubFromCaseName(name)) m_editor->setModesSub(name);
}

bool EventModesSettingsTabModel::hasToggle(ModesSubSection page) {
    return captureModeKey(page).has_value() || page == ModesSubSection::showcaseGallery;
}

bool EventModesSettingsTabModel::toggleOn(ModesSubSection page) const {
    if (page == ModesSubSection::showcaseGallery) return body().showcaseGalleryEnabled;
    const std::optional<QString> key = captureModeKey(page);
    return key && body().captureModes.contains(*key);
}

void EventModesSettingsTabModel::setToggle(ModesSubSection page, bool on) {
    // Past this check, any page other than the showcase gallery has a key, which is what allows
    // *key to be read below.
    if (!hasToggle(page) || !form()) return;
    const std::optional<QString> key = captureModeKey(page);
    editBody([&](ModesSettingsUpdate& b) {
        if (page == ModesSubSection::showcaseGallery) b.showcaseGalleryEnabled = on;
        else if (on) b.captureModes.insert(*key);
        else b.captureModes.remove(*key);
    });
    // Comes after the edit so that the save can carry the new switch. The result of editBody() is
    // not looked at, so a save is asked for even when the switch already had this value.
    saveNow();
}
