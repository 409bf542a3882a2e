/*
 * Derives what the camera tab shows from the editor's booth type, selected section and camera
 * body, and passes edits back to the editor's camera controller. setEditor() wires the editor's
 * signals; it and each eventChanged then run followForm() and rebuildNavItems() before the
 * notifications go out, so a view that reads again finds the new rows. Sections, descriptions and
 * content are computed on each read, while the navigation rows are objects kept in m_navItems.
 */
#include "EventCameraSettingsTabModel.h"

#include "Booth/EDSDKCameraController.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/OfferedSubSections.h"
#include "Settings/SettingsTabController.h"
#include "UI/MacNavItem.h"

namespace {

// The comparison is exact and case-sensitive, so "dslr" counts as a device booth and gets the
// Camera Settings section.
bool isDslrType(const QString& boothType) {
    return boothType == QLatin1String("DSLR") || boothType == QLatin1String("Mirror");
}

const QString autostartField = QStringLiteral("autostartEnabled");

}  // namespace

EventCameraSettingsTabModel::EventCameraSettingsTabModel(QObject* parent) : QObject(parent) {}

EventCameraSettingsTabModel::~EventCameraSettingsTabModel() = default;

void EventCameraSettingsTabModel::setEditor(EventSettingsViewModel* editor) {
    if (editor == m_editor) return;
    // Without this the previous editor's signals would still rebuild the rows and notify views
    // that now show another editor.
    if (m_editor) disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    if (m_editor) {
        connect(m_editor, &EventSettingsViewModel::subChanged, this, &EventCameraSettingsTabModel::activeSubChanged);
        connect(m_editor, &EventSettingsViewModel::eventChanged, this, [this] {
            // The form and rows come first because navItems is announced by editorChanged: a view
            // answering that signal must find the rebuilt list.
            followForm();
            rebuildNavItems();
            Q_EMIT editorChanged();
            Q_EMIT activeSubChanged();
            Q_EMIT formChanged();
        });
    }
    followForm();
    rebuildNavItems();
    Q_EMIT editorChanged();
    Q_EMIT activeSubChanged();
    Q_EMIT formChanged();
}

// Called again for a form it already follows, Qt::UniqueConnection refuses the second connection,
// so one edit still gives one formChanged.
void EventCameraSettingsTabModel::followForm() {
    // The editor makes its bodies anew when it opens an event.
    if (SettingsTabController* tab = controller())
        connect(tab->form(), &SettingsBodyForm::changed, this, &EventCameraSettingsTabModel::formChanged,
                Qt::UniqueConnection);
}

// The isEmpty() test lets the first call through: with no editor the booth type is empty and
// equals the initial m_navBoothType, yet the two default rows still have to be built.
void EventCameraSettingsTabModel::rebuildNavItems() {
    // Kept while the booth type stays: the view holds the rows.
    if (!m_navItems.isEmpty() && m_navBoothType == boothType()) return;
    m_navBoothType = boothType();
    // Deleting a row also ends its formChanged connection below, because the row is that
    // connection's context object; the lambda can't run with a dead item.
    qDeleteAll(m_navItems);
    m_navItems.clear();
    for (CameraSubSection sub : subSections()) {
        auto* item = new MacNavItem(this);
        item->setItemId(rawValue(sub));
        item->setTitle(rawValue(sub));
        if (sub == CameraSubSection::autostart) {
            item->setHasToggle(true);
            // Set before toggled is connected, so filling in the starting state can't reach
            // setAutostartEnabled() and cause a save.
            item->setIsOn(autostartEnabled());
            connect(this, &EventCameraSettingsTabModel::formChanged, item, [this, item] { item->setIsOn(autostartEnabled()); });
            connect(item, &MacNavItem::toggled, this, &EventCameraSettingsTabModel::setAutostartEnabled);
        }
        m_navItems.append(item);
    }
}

QQmlListProperty<MacNavItem> EventCameraSettingsTabModel::navItems() {
    // Gives QML a pointer to m_navItems and no copy, so the list must live as long as this object.
    return QQmlListProperty<MacNavItem>(this, &m_navItems);
}

SettingsTabController* EventCameraSettingsTabModel::controller() const {
    return m_editor ? m_editor->controller(SettingsTabKind::camera) : nullptr;
}

QString EventCameraSettingsTabModel::boothType() const { return m_editor ? m_editor->boothType() : QString(); }

bool EventCameraSettingsTabModel::isDslrLike() const { return isDslrType(boothType()); }

QList<CameraSubSection> EventCameraSettingsTabModel::subSections() const {
    if (isDslrLike())
        return {CameraSubSection::defaults, CameraSubSection::photoSettings, CameraSubSection::videoSettings};
    if (boothType() == QLatin1String("360"))
        return {CameraSubSection::defaults, CameraSubSection::settings, CameraSubSection::autostart};
    return {CameraSubSection::defaults, CameraSubSection::settings};
}

QStringList EventCameraSettingsTabModel::subSectionTitles() const {
    return OfferedSubSections::titles(subSections());
}

// The fallback is worked out on each read and not written back. With photoSettings selected, a
// "360" event shows Camera Defaults, and a later "Mirror" event shows Photo Settings again.
CameraSubSection EventCameraSettingsTabModel::activeSub() const {
    return OfferedSubSections::shown(subSections(), m_editor ? m_editor->cameraSub() : CameraSubSection::defaults);
}

void EventCameraSettingsTabModel::select(const QString& id) {
    if (!m_editor) return;
    // Only offered titles are looked up, so Autostart's title does nothing on a "DSLR" event. No
    // signal is emitted here; the views hear of it through the editor's subChanged.
    if (const std::optional<CameraSubSection> sub = OfferedSubSections::named(subSections(), id)) m_editor->setCameraSub(*sub);
}

QString EventCameraSettingsTabModel::macDescription(CameraSubSection sub) const {
    if (isDslrLike()) {
        switch (sub) {
        case CameraSubSection::defaults: return tr("Rotation, picture shape and the camera's own settings.");
        case CameraSubSection::photoSettings: return tr("Used for Photo and GIF mode.");
        case CameraSubSection::videoSettings: return tr("Used for Video and Boomerang mode.");
        // Reached for sections a DSLR booth doesn't offer, such as autostart, which get an empty
        // description.
        default: return {};
        }
    }
    switch (sub) {
    case CameraSubSection::defaults: return tr("Which camera and picture shape guests get.");
    case CameraSubSection::settings:
    case CameraSubSection::autostart:
        return tr("These settings apply to every device running this event, except devices with sync turned off.");
    default: return {};
    }
}

QString EventCameraSettingsTabModel::content() const {
    switch (activeSub()) {
    case CameraSubSection::defaults:
        return isDslrLike() ? QStringLiteral("dslrDefaults") : QStringLiteral("deviceDefaults");
    case CameraSubSection::settings: return QStringLiteral("cameraSettings");
    case CameraSubSection::autostart: return QStringLiteral("autostart");
    case CameraSubSection::photoSettings: return QStringLiteral("photoFields");
    case CameraSubSection::videoSettings: return QStringLiteral("videoFields");
    }
    return {};
}

bool EventCameraSettingsTabModel::autostartEnabled() const {
    const SettingsTabController* tab = controller();
    // No controller, or a value that doesn't convert to a bool, reads as off.
    return tab && tab->field(autostartField).toBool();
}

void EventCameraSettingsTabModel::setAutostartEnabled(bool on) {
    SettingsTabController* tab = controller();
    // A refused edit stops here, so nothing is saved for a value the body didn't take.
    if (!tab || !tab->setField(autostartField, on)) return;
    // The edit has armed the autosave; this save goes at once beside it.
    tab->save();
}

bool EventCameraSettingsTabModel::setField(const QString& name, const QVariant& value) {
    SettingsTabController* tab = controller();
    return tab && tab->setField(name, value);
}
