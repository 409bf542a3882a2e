/*
 * Backs the sharing-station settings tab with properties for QML to read and setters for it to
 * call. No form value is kept here: getters read the body of the editor's controller through
 * form(), setters write to it through edit(), and the body's changed signal is passed on as
 * formChanged. Until setEditor() supplies an editor, getters give defaults and edits do nothing.
 * The same form values, laid over the event, feed the kiosk preview, while image uploads wait for
 * the event store before writing their URL into the form.
 */
#include "EventSharingStationSettingsTabModel.h"

#include "Core/PathSegment.h"
#include "Core/ServiceOrigin.h"
#include "Model/BoothSettings.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"

#include <QDesktopServices>

#include <cmath>

namespace {

// Must equal the initial value of m_macSection in the header, so that the tab opens with this
// item's section selected.
const QString stationTabStationId = QStringLiteral("Sharing Station");
// accessSelected() compares against the same literal in the header. If the two differ, selecting
// this item leaves the station section showing.
const QString stationTabAccessId = QStringLiteral("Station access");

// Turns value/title pairs into a list of maps for QML, so {"logo", "Logo only"} becomes {value:
// "logo", title: "Logo only"}. Both texts are read as Latin-1, so a literal with characters
// outside that set would come out garbled.
QVariantList stationTabOptions(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    QVariantList options;
    for (const auto& [value, title] : pairs)
        options.append(QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                                   {QStringLiteral("title"), QString::fromLatin1(title)}});
    return options;
}

// Folds the two forms of "nothing" into one: an emptied field holds "" in the form, while the
// kiosk settings take it as absent.
std::optional<QString> stationTabPresent(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

EventSharingStationSettingsTabModel::EventSharingStationSettingsTabModel(QObject* parent) : QObject(parent) {
    auto* station = new MacNavItem(this);
    station->setItemId(stationTabStationId);
    station->setTitle(tr("Sharing Station"));
    station->setHasToggle(true);
    // The switch follows the form in one direction here and edits it in the other on the next
    // line. With station as the context object, the connection ends when the item is destroyed, so
    // the captured pointer is not used after that.
    connect(this, &EventSharingStationSettingsTabModel::formChanged, station, [this, station] { station->setIsOn(stationEnabled()); });
    connect(station, &MacNavItem::toggled, this, &EventSharingStationSettingsTabModel::setStationEnabled);
    auto* access = new MacNavItem(this);
    access->setItemId(stationTabAccessId);
    access->setTitle(tr("Station access"));
    m_navItems = {station, access};
    // Both image pickers share one implementation; the member pointer decides which URL field of
    // the form they write.
    m_logoActions = makeActions(&SharingStationSettingsUpdate::sharingStationLogoUrl);
    m_backgroundActions = makeActions(&SharingStationSettingsUpdate::sharingStationBackgroundUrl);
}

EventSharingStationSettingsTabModel::~EventSharingStationSettingsTabModel() = default;

void EventSharingStationSettingsTabModel::setEditor(EventSettingsViewModel* editor) {
    if (editor == m_editor) return;
    // Without this, a replaced editor that is still alive would go on refreshing the tab through
    // its eventChanged signal.
    if (m_editor) disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    if (m_editor) {
        connect(m_editor, &EventSettingsViewModel::eventChanged, this, [this] {
            // Attach to the new body before telling QML to read again, so that an edit made in
            // response to these signals is already being followed.
            followForm();
            Q_EMIT editorChanged();
            Q_EMIT formChanged();
        });
    }
    followForm();
    Q_EMIT editorChanged();
    Q_EMIT formChanged();
}

void EventSharingStationSettingsTabModel::followForm() {
    // The editor makes its bodies anew when it opens an event.
    if (SettingsTabController* tab = controller())
        connect(tab->form(), &SettingsBodyForm::changed, this, &EventSharingStationSettingsTabModel::formChanged,
                Qt::UniqueConnection);
}

SettingsTabController* EventSharingStationSettingsTabModel::controller() const {
    return m_editor ? m_editor->controller(SettingsTabKind::sharingStation) : nullptr;
}

// The pointer is borrowed from the controller and is null without one. Coroutines copy what they
// need from it before they wait.
const BoothEvent* EventSharingStationSettingsTabModel::event() const {
    const SettingsTabController* tab = controller();
    return tab ? &tab->event() : nullptr;
}

// Null both without a controller and when the controller's body is of another type, so callers
// need only one check.
SharingStationSettingsForm* EventSharingStationSettingsTabModel::typedForm() const {
    SettingsTabController* tab = controller();
    return tab ? dynamic_cast<SharingStationSettingsForm*>(tab->form()) : nullptr;
}

// Without a body this returns a default-constructed update, which lets the getters in the header
// read fields without checking for an editor.
SharingStationSettingsUpdate EventSharingStationSettingsTabModel::form() const {
    const SharingStationSettingsForm* body = typedForm();
    return body ? body->value() : SharingStationSettingsUpdate();
}

// Copies the whole value, lets the caller alter it and sets it back, so fields the caller leaves
// alone keep their current contents. Without a body the change is dropped silently.
void EventSharingStationSettingsTabModel::edit(const Edit& change) {
    SharingStationSettingsForm* body = typedForm();
    if (!body) return;
    SharingStationSettingsUpdate next = body->value();
    change(next);
    body->setValue(next);
}

// Navigation.

QQmlListProperty<MacNavItem> EventSharingStationSettingsTabModel::navItems() {
    return QQmlListProperty<MacNavItem>(this, &m_navItems);
}

// The id is not checked against the navigation items: anything other than the access id shows the
// station section.
void EventSharingStationSettingsTabModel::select(const QString& id) {
    if (id == m_macSection) return;
    m_macSection = id;
    Q_EMIT macSectionChanged();
}

QString EventSharingStationSettingsTabModel::title() const {
    return accessSelected() ? tr("Station access") : tr("Sharing Station");
}

QString EventSharingStationSettingsTabModel::description() const {
    return accessSelected() ? tr("Create the code used to open the kiosk on a device.")
                            : tr("Guests search by face on a kiosk and send or print their photos.");
}

void EventSharingStationSettingsTabModel::setStationEnabled(bool on) {
    edit([on](SharingStationSettingsUpdate& b) { b.sharingStationEnabled = on; });
}

// The kiosk preview and the web version.

std::unique_ptr<BoothSettings> EventSharingStationSettingsTabModel::stationSettings() const {
    // Starts from the event and then writes the form over it, so the preview shows edits that have
    // not been saved yet. The enabled switch is not copied, so the preview can be launched with
    // the station turned off.
    const BoothEvent* stored = event();
    auto settings = stored ? std::make_unique<BoothSettings>(*stored) : std::make_unique<BoothSettings>();
    const SharingStationSettingsUpdate b = form();
    settings->setSharingStationName(stationTabPresent(b.sharingStationName));
    settings->setSharingStationLogoUrl(stationTabPresent(b.sharingStationLogoUrl));
    settings->setSharingStationBackgroundUrl(stationTabPresent(b.sharingStationBackgroundUrl));
    settings->setSharingStationCaptureMode(b.sharingStationCaptureMode);
    settings->setSharingStationHeaderMode(b.sharingStationHeaderMode);
    settings->setSharingStationLogoSize(b.sharingStationLogoSize);
    settings->setSharingStationNameSize(b.sharingStationNameSize);
    settings->setSharingStationNameFont(b.sharingStationNameFont);
    settings->setSharingStationNameColor(b.sharingStationNameColor);
    settings->setSharingStationDimPercent(b.sharingStationDimPercent);
    settings->setSharingStationMediaTypes(b.sharingStationMediaTypes);
    return settings;
}

void EventSharingStationSettingsTabModel::launchStation() {
    BoothSettings* previous = m_stationSettings;
    // The unique_ptr gives up ownership and this object takes it as parent. The settings are a
    // snapshot: later form edits do not reach them until the next launch.
    m_stationSettings = stationSettings().release();
    m_stationSettings->setParent(this);
    m_stationOpen = true;
    // Emitted even if the sheet was already open, because stationSettings uses the same signal and
    // has just changed to a new object.
    Q_EMIT stationOpenChanged();
    // The kiosk of the last launch has let go of it by now.
    if (previous) previous->deleteLater();
}

// The settings object stays in place after closing, so a kiosk that is still shutting down can
// read it; the next launch replaces it.
void EventSharingStationSettingsTabModel::exitStation() {
    if (!m_stationOpen) return;
    m_stationOpen = false;
    Q_EMIT stationOpenChanged();
}

std::optional<QUrl> EventSharingStationSettingsTabModel::sharingStationURL() const {
    const BoothEvent* stored = event();
    if (!stored || !stored->serverID) return std::nullopt;
    // Encoding keeps the id within one path segment: a slash inside it must not split the path.
    const QString segment = PathSegment::encode(*stored->serverID);
    // Encoding does not alter dots, and a segment of ".." means one step up:
    // "/events/../sharing-station" would resolve to "/sharing-station".
    if (PathSegment::isUnsafe(segment)) return std::nullopt;
    const QUrl url(serviceOrigin().toString() + QStringLiteral("/events/") + segment + QStringLiteral("/sharing-station"));
    if (!url.isValid()) return std::nullopt;
    return url;
}

void EventSharingStationSettingsTabModel::openWebVersion() {
    if (const std::optional<QUrl> url = sharingStationURL()) QDesktopServices::openUrl(*url);
}

// Name and font, images, layout, media.

QString EventSharingStationSettingsTabModel::namePlaceholder() const {
    const BoothEvent* stored = event();
    return stored ? stored->name : QString();
}

void EventSharingStationSettingsTabModel::setName(const QString& text) {
    edit([&text](SharingStationSettingsUpdate& b) { b.sharingStationName = text; });
}

// The translation is for display only. A stored "default" stays in the form until setFont() writes
// another key.
QString EventSharingStationSettingsTabModel::fontShown() const {
    const QString key = form().sharingStationNameFont;
    return key == QLatin1String("default") ? QStringLiteral("system") : key;
}

void EventSharingStationSettingsTabModel::setFont(const QString& key) {
    edit([&key](SharingStationSettingsUpdate& b) { b.sharingStationNameFont = key; });
}

// The field pointer is captured by value because the lambdas run long after this call returns. The
// returned object is a child of this model, which therefore owns it.
AssetUploadActions* EventSharingStationSettingsTabModel::makeActions(
    std::optional<QString> SharingStationSettingsUpdate::*field) {
    AssetUploadActions::Upload onUpload = [this, field](UploadBody data, QString mimeType,
                                                        std::optional<QString> fileName) -> QCoro::Task<void> {
        // The model can be destroyed while the upload is under way, so self is tested after the
        // wait before this or the form is touched.
        QPointer<EventSharingStationSettingsTabModel> self(this);
        const BoothEvent* stored = event();
        SettingsTabController* tab = controller();
        // Without a service id there is nowhere to upload to.
        if (!stored || !stored->serverID || !tab || !tab->store()) co_return;
        QPointer<EventStore> store = tab->store();
        // Copied because the event belongs to the controller and may change or go away during the
        // wait.
        const QString serverID = *stored->serverID;
        QCoro::Task<QString> call = store->uploadEventAsset(serverID, std::move(data), std::move(mimeType),
                                                            std::move(fileName));
        // If the upload throws, the exception leaves through the returned task and the form keeps
        // its previous image.
        const QString url = co_await std::move(call);
        if (!self) co_return;
        edit([&](SharingStationSettingsUpdate& b) { b.*field = url; });
    };
    // Clears only the form's field; no request is sent to the store from here. stationSettings()
    // then reports the image as absent.
    AssetUploadActions::Remove onRemove = [this, field]() -> QCoro::Task<void> {
        // Removal stores "", so the save carries the key.
        edit([field](SharingStationSettingsUpdate& b) { b.*field = QString(); });
        // This makes the lambda a coroutine; without it there would be no task to return.
        co_return;
    };
    return new AssetUploadActions(std::move(onUpload), std::move(onRemove), this);
}

// The header tests these values: "text" hides the logo size, "logo" hides the name size and color,
// and "both" shows them all. Renaming a value means changing those tests too.
QVariantList EventSharingStationSettingsTabModel::headerModeOptions() {
    return stationTabOptions({{"both", "Logo + name"}, {"logo", "Logo only"}, {"text", "Name only"}});
}

void EventSharingStationSettingsTabModel::setHeaderMode(const QString& value) {
    edit([&value](SharingStationSettingsUpdate& b) { b.sharingStationHeaderMode = value; });
}

QString EventSharingStationSettingsTabModel::logoSizeText() const {
    return QString::number(form().sharingStationLogoSize) + QStringLiteral(" px");
}

QString EventSharingStationSettingsTabModel::nameSizeText() const {
    return QString::number(form().sharingStationNameSize) + QStringLiteral(" px");
}

QString EventSharingStationSettingsTabModel::dimPercentText() const {
    return QString::number(form().sharingStationDimPercent) + QStringLiteral("%");
}

std::optional<qint64> EventSharingStationSettingsTabModel::truncatedSliderValue(double value) {
    // Must come before the range test: comparing NaN with > is false, so NaN would pass it and
    // reach the integer conversion, which is undefined for it.
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = std::trunc(value);
    // Whole numbers within ±2^53 are exact in a double and fit a qint64.
    if (std::fabs(whole) > 9007199254740992.0) return std::nullopt;
    // Rounding is toward zero: 41.9 gives 41 and -3.7 gives -3. The limit itself is accepted, so
    // 9007199254740992 passes and the next double, 9007199254740994, is refused.
    return qint64(whole);
}

// A refused value skips edit() altogether, so the form keeps its last size; the other two slider
// setters work the same way.
void EventSharingStationSettingsTabModel::setLogoSize(double value) {
    if (const std::optional<qint64> whole = truncatedSliderValue(value))
        edit([&](SharingStationSettingsUpdate& b) { b.sharingStationLogoSize = *whole; });
}

void EventSharingStationSettingsTabModel::setNameSize(double value) {
    if (const std::optional<qint64> whole = truncatedSliderValue(value))
        edit([&](SharingStationSettingsUpdate& b) { b.sharingStationNameSize = *whole; });
}

void EventSharingStationSettingsTabModel::setDimPercent(double value) {
    if (const std::optional<qint64> whole = truncatedSliderValue(value))
        edit([&](SharingStationSettingsUpdate& b) { b.sharingStationDimPercent = *whole; });
}

void EventSharingStationSettingsTabModel::setNameColor(const QString& hex) {
    edit([&hex](SharingStationSettingsUpdate& b) { b.sharingStationNameColor = hex; });
}

// The text goes into the form exactly as given, with no parsing or trimming here.
void EventSharingStationSettingsTabModel::setMediaTypes(const QString& text) {
    edit([&text](SharingStationSettingsUpdate& b) { b.sharingStationMediaTypes = text; });
}

// The values are what the form stores, the titles only what is shown. setCaptureMode() does not
// check its argument against this list.
QVariantList EventSharingStationSettingsTabModel::captureModeOptions() {
    return stationTabOptions(
        {{"all", "All captures"}, {"branded", "Only branded captures"}, {"original", "Only original captures"}});
}

void EventSharingStationSettingsTabModel::setCaptureMode(const QString& value) {
    edit([&value](SharingStationSettingsUpdate& b) { b.sharingStationCaptureMode = value; });
}
