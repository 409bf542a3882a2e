/*
 * Drives the live gallery tab: it follows the editor's live gallery form, mirrors its state into
 * the navigation items, and runs the mail, link and picture requests. Reads take a copy of the
 * form's value through body(), and edits go to the tab's controller by field name; the form's
 * change signal then refreshes the getters and toggles. The requests are coroutines, each guarded
 * by a busy flag that also sets its button's text. Since the tab can close during an await, they
 * hold guarded pointers and test them before touching the model again.
 */
#include "EventLiveGallerySettingsTabModel.h"

#include "Core/DebugLog.h"
#include "Core/LongDateText.h"
#include "Model/BoothEvent.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"

#include <QClipboard>
#include <QCoroTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <charconv>
#include <system_error>

namespace {

const QString galleryPasscodeField = QStringLiteral("passcode");
const QString galleryBrandingField = QStringLiteral("galleryUseBrandingSettings");

QString galleryCouldNotSendText() { return QStringLiteral("Couldn't send \u2014 try again."); }

// One decimal with a point whatever the process's locale, rounded as C's
// printf rounds ("%.1f").
QString oneDecimal(double value) {
    // Ample for formatBytes, whose largest figure is 2^63 bytes in GB, or 8589934592.0. Were a
    // text too long, to_chars would report an error and the result would be empty.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (ec != std::errc()) return {};
    return QString::fromLatin1(buffer, end - buffer);
}

// The upload of the empty-state picture. It holds the editor's controller,
// not the tab's model, so it finishes (address written, body saved) when
// the tab has closed meanwhile.
QCoro::Task<bool> uploadGalleryEmptyState(QPointer<SettingsTabController> tab, QByteArray data, QString mimeType) {
    if (!tab || !tab->event().serverID || !tab->store()) co_return false;
    QPointer<EventStore> store = tab->store();
    // A copy, so the id outlives the event it came from while the upload runs.
    const QString serverID = *tab->event().serverID;
    QString url;
    try {
        auto task = store->uploadEventAsset(serverID, UploadBody(std::move(data)), mimeType, std::nullopt);
        url = co_await task;
    } catch (const std::exception& error) {
        DebugLog::log(QStringLiteral("Empty state image upload failed: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
    // The editor may have closed during the upload, and then there is no form left to take the
    // address.
    if (!tab) co_return false;
    tab->setField(QStringLiteral("galleryEmptyStateImageUrl"), url);
    auto save = tab->saveAndWait();
    co_await save;
    co_return true;
}

}  // namespace

EventLiveGallerySettingsTabModel::EventLiveGallerySettingsTabModel(QObject* parent) : QObject(parent) {}

EventLiveGallerySettingsTabModel::~EventLiveGallerySettingsTabModel() = default;

QString EventLiveGallerySettingsTabModel::formatBytes(qint64 bytes) {
    constexpr qint64 kilo = 1024;
    constexpr qint64 mega = kilo * 1024;
    constexpr qint64 giga = mega * 1024;
    // Units step by 1024 and plain bytes have no decimal: 1023 gives "1023 B" and 1536 gives "1.5
    // KB". The unit is chosen before rounding, so 1048575 still counts as KB.
    if (bytes < kilo) return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < mega) return oneDecimal(double(bytes) / double(kilo)) + QStringLiteral(" KB");
    if (bytes < giga) return oneDecimal(double(bytes) / double(mega)) + QStringLiteral(" MB");
    return oneDecimal(double(bytes) / double(giga)) + QStringLiteral(" GB");
}

QString EventLiveGallerySettingsTabModel::formatDate(const QString& text) {
    const std::optional<QDateTime> date = BoothEvent::parseISODate(text);
    // Text that does not parse, or that yields no long form, is shown as it came, so the sentence
    // around it is not left with a gap.
    if (!date) return text;
    const QString shown = longDateText(*date);
    return shown.isEmpty() ? text : shown;
}

QColor EventLiveGallerySettingsTabModel::tileColor(const QString& role, bool light) {
    if (role == QLatin1String("previewFill")) return QColor(light ? "#F3F3F3" : "#141416");
    if (role == QLatin1String("glyph")) {
        QColor glyph(light ? "#6E6E73" : "#8F8F97");
        // The glyph is the one role drawn partly transparent, at 40 percent.
        glyph.setAlphaF(0.4f);
        return glyph;
    }
    if (role == QLatin1String("barText")) return QColor(light ? "#1D1D1F" : "#F5F5F6");
    if (role == QLatin1String("barFill")) return QColor(light ? "#ECECF0" : "#2A2A2E");
    // An unknown role gives an invalid QColor.
    return {};
}

void EventLiveGallerySettingsTabModel::setEditor(EventSettingsViewModel* editor) {
    if (editor == m_editor) return;
    // Drops the old editor's connections to this model, so its later signals no longer refresh a
    // tab that shows another event.
    if (m_editor) disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    if (m_editor) {
        connect(m_editor, &EventSettingsViewModel::subChanged, this, [this] {
            Q_EMIT activeSubChanged();
            Q_EMIT togglesChanged();
        });
        connect(m_editor, &EventSettingsViewModel::eventChanged, this, [this] {
            // Runs again on each event change, in case the controller now has another form, and
            // before the signals that make views read it.
            followForm();
            Q_EMIT editorChanged();
            Q_EMIT formChanged();
            refreshToggles();
        });
    }
    followForm();
    // Must come before refreshToggles, which sets the state of the items built here.
    rebuildNavItems();
    Q_EMIT editorChanged();
    Q_EMIT activeSubChanged();
    Q_EMIT formChanged();
    refreshToggles();
}

SettingsTabController* EventLiveGallerySettingsTabModel::controller() const {
    return m_editor ? m_editor->controller(SettingsTabKind::liveGallery) : nullptr;
}

LiveGallerySettingsForm* EventLiveGallerySettingsTabModel::form() const {
    SettingsTabController* tab = controller();
    // Null without an editor or controller, and also when the form is of another type, so callers
    // test it.
    return tab ? dynamic_cast<LiveGallerySettingsForm*>(tab->form()) : nullptr;
}

LiveGallerySettingsUpdate EventLiveGallerySettingsTabModel::body() const {
    const LiveGallerySettingsForm* body = form();
    // Without a form the getters read a default body, so they need no null checks of their own.
    return body ? body->value() : LiveGallerySettingsUpdate();
}

void EventLiveGallerySettingsTabModel::followForm() {
    // setEditor and each eventChanged come through here, so the unique connection keeps one change
    // from being handled several times. Qt can recognise a duplicate only for a member function,
    // which is why bodyChanged is not a lambda.
    if (SettingsTabController* tab = controller())
        connect(tab->form(), &SettingsBodyForm::changed, this, &EventLiveGallerySettingsTabModel::bodyChanged, Qt::UniqueConnection);
}

void EventLiveGallerySettingsTabModel::bodyChanged() {
    Q_EMIT formChanged();
    refreshToggles();
}

void EventLiveGallerySettingsTabModel::rebuildNavItems() {
    // The items are built once and kept when the editor changes; later only their on state is
    // updated.
    if (!m_navItems.isEmpty()) return;
    for (LiveGallerySubSection sub : allCases<LiveGallerySubSection>()) {
        auto* item = new MacNavItem(this);
        // The raw value is both id and title, and select() turns the id back into a section with
        // fromRaw, so it must not be translated here.
        item->setItemId(rawValue(sub));
        item->setTitle(rawValue(sub));
        item->setHasToggle(hasToggle(sub));
        if (hasToggle(sub)) connect(item, &MacNavItem::toggled, this, [this, sub](bool on) { setToggle(sub, on); });
        m_navItems.append(item);
    }
}

void EventLiveGallerySettingsTabModel::refreshToggles() {
    const QList<LiveGallerySubSection> all = allCases<LiveGallerySubSection>();
    // Pairs items and sections by index, which holds because rebuildNavItems appends one item for
    // each section in the order of allCases.
    for (qsizetype i = 0; i < m_navItems.size(); ++i) m_navItems.at(i)->setIsOn(toggleOn(all.at(i)));
    Q_EMIT togglesChanged();
}

QQmlListProperty<MacNavItem> EventLiveGallerySettingsTabModel::navItems() {
    // Gives QML the member list itself and not a copy.
    return QQmlListProperty<MacNavItem>(this, &m_navItems);
}

LiveGallerySubSection EventLiveGallerySettingsTabModel::activeSub() const {
    return m_editor ? m_editor->liveGallerySub() : LiveGallerySubSection::options;
}

void EventLiveGallerySettingsTabModel::select(const QString& id) {
    if (!m_editor) return;
    // An id that matches no section is ignored and the selection stays.
    if (const std::optional<LiveGallerySubSection> sub = fromRaw<LiveGallerySubSection>(id)) m_editor->setLiveGallerySub(*sub);
}

QString EventLiveGallerySettingsTabModel::title() const {
    return activeSub() == LiveGallerySubSection::options ? tr("Gallery options") : rawValue(activeSub());
}

QString EventLiveGallerySettingsTabModel::description() const {
    switch (activeSub()) {
    case LiveGallerySubSection::options: return {};
    case LiveGallerySubSection::branding: return tr("Use this event's branding on the gallery.");
    case LiveGallerySubSection::password: return tr("Ask guests for a password before they see the gallery.");
    case LiveGallerySubSection::emptyState: return tr("What guests see before any captures arrive.");
    }
    return {};
}

// Fixed keys for choosing the page, kept apart from the raw values, which double as visible
// titles.
QString EventLiveGallerySettingsTabModel::content() const {
    switch (activeSub()) {
    case LiveGallerySubSection::options: return QStringLiteral("options");
    case LiveGallerySubSection::branding: return QStringLiteral("branding");
    case LiveGallerySubSection::password: return QStringLiteral("password");
    case LiveGallerySubSection::emptyState: return QStringLiteral("emptyState");
    }
    return {};
}

bool EventLiveGallerySettingsTabModel::toggleOn(LiveGallerySubSection sub) const {
    switch (sub) {
    case LiveGallerySubSection::branding: return body().galleryUseBrandingSettings;
    // Protection is on when a passcode is present, even an empty one.
    case LiveGallerySubSection::password: return body().passcode.has_value();
    default: return false;
    }
}

void EventLiveGallerySettingsTabModel::setToggle(LiveGallerySubSection sub, bool on) {
    SettingsTabController* tab = controller();
    // The choice below treats whatever is not branding as the password, so sections without a
    // toggle have to be stopped here.
    if (!tab || !hasToggle(sub)) return;
    // For the password, on stores an empty string, which counts as present before anything is
    // typed; off passes an invalid QVariant, which stands for no value.
    const bool changed = sub == LiveGallerySubSection::branding
                             ? tab->setField(galleryBrandingField, on)
                             : tab->setField(galleryPasscodeField, on ? QVariant(QString()) : QVariant());
    if (!changed) return;
    // The edit has armed the autosave; this save goes at once beside it.
    tab->save();
}

QVariantList EventLiveGallerySettingsTabModel::displayModeOptions() {
    const auto option = [](const QString& value, const QString& title) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
    };
    return {option(QStringLiteral("all"), tr("Show all captures")),
            option(QStringLiteral("branded"), tr("Show only branded captures")),
            option(QStringLiteral("original"), tr("Show only original captures"))};
}

bool EventLiveGallerySettingsTabModel::passwordOn() const { return body().passcode.has_value(); }

// Empty both when protection is off and when no passcode has been typed; passwordOn tells the two
// apart.
QString EventLiveGallerySettingsTabModel::passcodeText() const { return body().passcode.value_or(QString()); }

void EventLiveGallerySettingsTabModel::setField(const QString& name, const QVariant& value) {
    if (SettingsTabController* tab = controller()) tab->setField(name, value);
}

void EventLiveGallerySettingsTabModel::setPasscode(const QString& text) {
    // Only while protection is on: the rows are inert without a password.
    if (!passwordOn()) return;
    // An empty text is passed as a string and not as an invalid QVariant, so clearing the box is
    // not the same edit as switching protection off.
    setField(galleryPasscodeField, text);
}

void EventLiveGallerySettingsTabModel::setPasswordHint(const QString& text) {
    if (!passwordOn()) return;
    // Here an empty text does become an invalid QVariant, so the hint is unset and not stored
    // blank.
    setField(QStringLiteral("galleryPasswordHint"), text.isEmpty() ? QVariant() : QVariant(text));
}

void EventLiveGallerySettingsTabModel::setEmptyStateText(const QString& text) {
    setField(QStringLiteral("galleryEmptyStateText"), text.isEmpty() ? QVariant() : QVariant(text));
}

// Send now.

QString EventLiveGallerySettingsTabModel::sendButtonTitle() const {
    return m_sendingGalleryEmail ? tr("Sending\u2026") : tr("Send gallery email now");
}

QCoro::Task<void> EventLiveGallerySettingsTabModel::sendGalleryEmailNow() {
    QPointer<SettingsTabController> tab = controller();
    // The busy flag in this test makes a second click do nothing while a mail is on its way.
    if (!tab || !tab->event().serverID || !tab->store() || m_sendingGalleryEmail) co_return;
    QPointer<EventLiveGallerySettingsTabModel> self(this);
    // What the request needs is copied into locals, because the model may vanish at any await
    // below. Its members are not touched again until self has been tested.
    QPointer<EventStore> store = tab->store();
    const QString serverID = *tab->event().serverID;
    m_sendingGalleryEmail = true;
    m_galleryEmailResult.reset();
    Q_EMIT sendChanged();

    // An edit still waiting goes first, so the service mails the address
    // the form shows; it goes in its autosave's place, once.
    bool saveFailed = false;
    if (tab->autosaveArmed() || tab->saving()) {
        auto save = tab->sendPendingEdit();
        co_await save;
        // A controller that disappeared during the save counts as a failed save, so no mail is
        // requested for an edit that may not have arrived.
        saveFailed = !tab || tab->hasError();
    }
    // The address the service holds now (read from the editor's body, which
    // outlives this model).
    const auto* sentForm = tab ? dynamic_cast<const LiveGallerySettingsForm*>(tab->form()) : nullptr;
    // Read after the pending edit was sent, so the sentence names the new address and not the one
    // from before the save.
    const QString address = sentForm ? sentForm->value().clientEmail : QString();

    QString sentence;
    if (saveFailed || !store) {
        sentence = galleryCouldNotSendText();
    } else {
        try {
            auto task = store->sendGalleryEmailNow(serverID);
            const GalleryEmailResult result = co_await task;
            // A normal answer can still mean that nothing was sent, and it gets its own sentence.
            // tr is static, so the text can be built even if the model has gone.
            sentence = result.sent ? tr("Sent to %1.").arg(address) : tr("That email is disabled in Manage Emails.");
        } catch (const APIError& error) {
            // Only errors of the server kind bring a message that is shown to the user; the others
            // get the general sentence.
            sentence = error.kind() == APIError::Kind::server ? error.message() : galleryCouldNotSendText();
        } catch (const std::exception&) {
            sentence = galleryCouldNotSendText();
        }
    }
    // If the tab has closed, the request has still run its course and only its result text is
    // dropped.
    if (!self) co_return;
    m_galleryEmailResult = sentence;
    m_sendingGalleryEmail = false;
    Q_EMIT sendChanged();
}

// Copy link.

QString EventLiveGallerySettingsTabModel::copyButtonTitle() const {
    return m_copiedLink ? tr("Live gallery link copied") : tr("Copy live gallery link");
}

QCoro::Task<void> EventLiveGallerySettingsTabModel::copyLink() {
    SettingsTabController* tab = controller();
    // m_copying stays set until the confirmation has timed out, so clicks during the request and
    // while "copied" is shown are ignored.
    if (!tab || !tab->event().serverID || !tab->store() || m_copying) co_return;
    QPointer<EventLiveGallerySettingsTabModel> self(this);
    QPointer<EventStore> store = tab->store();
    const QString serverID = *tab->event().serverID;
    m_copying = true;
    Q_EMIT copyChanged();
    std::optional<QString> link;
    try {
        auto task = store->fetchGalleryLink(serverID);
        link = co_await task;
    } catch (const std::exception& error) {
        DebugLog::log(QStringLiteral("Gallery link failed: ") + QString::fromUtf8(error.what()));
    }
    // A failure is logged and the button freed at once, without the confirmation delay, so the
    // user can try again.
    if (!link) {
        if (!self) co_return;
        m_copying = false;
        Q_EMIT copyChanged();
        co_return;
    }
    // Done before the test of self, so the link reaches the clipboard even when the tab was closed
    // in the meantime.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(*link);
    if (!self) co_return;
    m_copiedLink = true;
    Q_EMIT copyChanged();
    // With this as context object, Qt drops the timer's call if the model is destroyed before the
    // time is up.
    QTimer::singleShot(m_timing.copiedShown, this, [this] {
        m_copiedLink = false;
        m_copying = false;
        Q_EMIT copyChanged();
    });
}

// Storage.

bool EventLiveGallerySettingsTabModel::storageDeleted() const { return body().galleryDeletedAt.has_value(); }

QString EventLiveGallerySettingsTabModel::deletedText() const {
    const LiveGallerySettingsUpdate b = body();
    if (!b.galleryDeletedAt) return {};
    // The retention days and the date both come from the body; neither is worked out from the
    // other.
    return QStringLiteral("This gallery's media was deleted on ") + formatDate(*b.galleryDeletedAt) + QStringLiteral(", ") +
           QString::number(b.galleryRetentionDays) +
           QStringLiteral(" days after the event, once your plan's storage retention passed.");
}

QString EventLiveGallerySettingsTabModel::mediaStoredText() const { return QString::number(body().mediaCount); }

QString EventLiveGallerySettingsTabModel::storageUsedText() const { return formatBytes(body().mediaBytes); }

QString EventLiveGallerySettingsTabModel::expiryText() const {
    const LiveGallerySettingsUpdate b = body();
    // No expiry date means the gallery is kept, whatever number of days the body holds.
    if (!b.galleryExpiresAt) return QStringLiteral("This gallery doesn't expire.");
    return QStringLiteral("Your plan keeps this gallery for ") + QString::number(b.galleryRetentionDays) +
           QStringLiteral(" days after the event \u2014 it will be deleted on ") + formatDate(*b.galleryExpiresAt) +
           QStringLiteral(".");
}

// Empty state.

QString EventLiveGallerySettingsTabModel::emptyStateImageSource() const {
    const std::optional<QString> stored = body().galleryEmptyStateImageUrl;
    if (!stored) return {};
    // Strict mode marks a malformed address as invalid where the default mode would try to repair
    // it.
    const QUrl url(*stored, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only a full web address with a host goes to the image. A relative path such as "/a.png" has
    // no scheme and gives an empty source, as does a file address.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url.toString();
}

QString EventLiveGallerySettingsTabModel::uploadBarText() const {
    return m_uploadingEmptyStateImage ? tr("Uploading\u2026") : tr("Upload JPG or PNG");
}

QCoro::Task<void> EventLiveGallerySettingsTabModel::uploadEmptyStateImage(QByteArray data, QString mimeType) {
    SettingsTabController* tab = controller();
    if (!tab || !tab->event().serverID || m_uploadingEmptyStateImage) co_return;
    QPointer<EventLiveGallerySettingsTabModel> self(this);
    m_uploadingEmptyStateImage = true;
    Q_EMIT uploadChanged();
    // The work is handed the controller and not this model, so closing the tab ends neither the
    // upload nor the save.
    auto upload = uploadGalleryEmptyState(QPointer<SettingsTabController>(tab), std::move(data), std::move(mimeType));
    // The returned bool is not used: the bar goes back to its normal text after a success and
    // after a failure alike.
    co_await upload;
    if (!self) co_return;
    m_uploadingEmptyStateImage = false;
    Q_EMIT uploadChanged();
}
