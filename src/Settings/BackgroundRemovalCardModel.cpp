/*
 * Holds the card's own copy of the event's templates and keeps it in step with the host's form and
 * the service. A setter passes a small change to applyToAllTemplates(), which updates the copy,
 * writes the form and sends at once or through the m_pause timer. In the other direction,
 * followForm() takes over what others write to the form, and load() fills the card when the form
 * has no templates. An uploaded picture joins the same path once its address is known. The
 * coroutines hold a QPointer to the card, because it may be destroyed while they wait.
 */
#include "Settings/BackgroundRemovalCardModel.h"

#include "Core/DebugLog.h"
#include "Core/WebURL.h"
#include "Model/RemoteEvent.h"
#include "Service/ContentStore.h"
#include "Service/EventStore.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>
#include <QUuid>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

QString saveFailureText() { return QStringLiteral("Couldn't save changes. Try again."); }

// Cuts toward zero before limiting: 7.9 gives 7, -3 gives 0 and 25.5 gives 20. NaN and the
// infinities are caught first, since converting them to an integer is undefined.
qint64 sliderValue(double value) {
    if (!std::isfinite(value)) return 0;
    return std::clamp<qint64>(qint64(std::trunc(value)), 0, 20);
}

QVariantMap option(const QString& value, const QString& title) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
}

}  // namespace

std::optional<std::pair<QByteArray, QString>> BackgroundRemovalCard::uploadablePicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty()) return std::nullopt;
    // PNG and JPEG bytes go out unchanged, so they lose no quality. Only the format has been
    // recognised at this point; the picture itself is not decoded.
    if (format == "png") return std::pair{bytes, QStringLiteral("image/png")};
    if (format == "jpeg" || format == "jpg") return std::pair{bytes, QStringLiteral("image/jpeg")};
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    // JPEG stores no transparency, so the picture is brought to a format without an alpha channel
    // before it is encoded.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&out, "JPEG", 90)) return std::nullopt;
    return std::pair{jpeg, QStringLiteral("image/jpeg")};
}

BackgroundRemovalCardModel::BackgroundRemovalCardModel(EffectCardHost host, QObject* parent)
    : QObject(parent), m_host(std::move(host)) {
    // Starting a running single-shot timer begins its wait anew, so a series of slider steps ends
    // in one send after the last step.
    m_pause.setSingleShot(true);
    m_pause.setInterval(m_host.backgroundSaveDelay);
    connect(&m_pause, &QTimer::timeout, this, &BackgroundRemovalCardModel::sendNow);
    if (m_host.form) connect(m_host.form, &SettingsBodyForm::written, this, &BackgroundRemovalCardModel::followForm);
    // Noted now so that followForm() has the form's starting switches to compare the first later
    // write with.
    m_formSwitches = switches(m_host.body().selectedTemplates);
    if (!m_host.body().selectedTemplates.isEmpty()) setTemplates(m_host.body().selectedTemplates);
}

QList<bool> BackgroundRemovalCardModel::switches(const QList<RemoteTemplate>& templates) {
    QList<bool> flags;
    for (const RemoteTemplate& templ : templates) flags.append(templ.backgroundRemovalEnabled);
    return flags;
}

void BackgroundRemovalCardModel::setTemplates(const QList<RemoteTemplate>& templates) {
    m_templates = templates;
    Q_EMIT templatesChanged();
}

// Takes the form's templates when they differ from the card's in any field, not just in the
// switches. A form that holds the same list with unchanged switches causes no signal.
void BackgroundRemovalCardModel::followForm() {
    const QList<RemoteTemplate> formTemplates = m_host.body().selectedTemplates;
    const QList<bool> flags = switches(formTemplates);
    const bool switchesChanged = flags != m_formSwitches;
    m_formSwitches = flags;
    // An empty form does not clear the card, whose templates may have come from the event document
    // through load().
    if (formTemplates.isEmpty()) return;
    if (m_templates.isEmpty() || switchesChanged || formTemplates != m_templates) setTemplates(formTemplates);
}

// Fills an empty card and does nothing once it has templates. A failed fetch is swallowed and
// leaves the card empty, so a later call tries again.
QCoro::Task<void> BackgroundRemovalCardModel::load() {
    if (!m_templates.isEmpty()) co_return;
    if (!m_host.body().selectedTemplates.isEmpty()) {
        setTemplates(m_host.body().selectedTemplates);
        co_return;
    }
    if (!m_host.serverID || !m_host.store) co_return;
    QPointer<BackgroundRemovalCardModel> self(this);
    try {
        const RemoteEvent event = co_await m_host.store->fetchEventDetail(*m_host.serverID);
        // Checked again after the wait: followForm() may have supplied templates in the meantime,
        // and those must not be overwritten by the fetched ones.
        if (self && m_templates.isEmpty()) setTemplates(event.templates);
    } catch (const std::exception&) {
    }
}

// Any mode but "ai" gets the green screen sentence, including the empty mode of a card without
// templates.
QString BackgroundRemovalCardModel::modeNote() const {
    return mode() == QLatin1String("ai") ? QStringLiteral("Removed with AI. No green screen needed.")
                                         : QStringLiteral("Requires a physical green screen.");
}

QVariantList BackgroundRemovalCardModel::backgroundRows() const {
    QVariantList rows;
    if (!hasTemplates()) return rows;
    int position = 0;
    for (const RemoteTemplateBackground& background : first().backgrounds) {
        const std::optional<QUrl> url = webURL(background.imageUrl);
        // The label follows the position while the id names the background: when the first of
        // three is removed, the former "Background 2" becomes "Background 1". Actions therefore
        // have to use the id.
        rows.append(QVariantMap{{QStringLiteral("backgroundId"), background.id},
                                {QStringLiteral("label"), QStringLiteral("Background %1").arg(++position)},
                                {QStringLiteral("thumbnail"), url ? url->toString() : QString()}});
    }
    return rows;
}

QString BackgroundRemovalCardModel::addButtonTitle() const {
    return m_uploadingBackground ? QStringLiteral("Uploading\u2026") : QStringLiteral("Add Background");
}

QVariantList BackgroundRemovalCardModel::modeOptions() {
    return {option(QStringLiteral("greenScreen"), QStringLiteral("Green Screen")),
            option(QStringLiteral("ai"), QStringLiteral("AI Background Removal"))};
}

QVariantList BackgroundRemovalCardModel::selectionOptions() {
    return {option(QStringLiteral("cycle"), QStringLiteral("Cycle through automatically")),
            option(QStringLiteral("choose"), QStringLiteral("Let guests choose"))};
}

QUrl BackgroundRemovalCardModel::picturesFolder() {
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

// Runs the change once, on a copy of the first template, and then copies all six settings to every
// template. Templates that differed before become equal in all six: with smoothness 5 in the first
// and 12 in the second, changing only the mode leaves both at 5. A setting added to the card must
// be added to this list too, or it is lost.
void BackgroundRemovalCardModel::applyToAllTemplates(const std::function<void(RemoteTemplate&)>& change, bool immediate) {
    if (m_templates.isEmpty()) return;
    RemoteTemplate settings = first();
    change(settings);
    for (RemoteTemplate& templ : m_templates) {
        templ.backgroundRemovalEnabled = settings.backgroundRemovalEnabled;
        templ.backgroundRemovalMode = settings.backgroundRemovalMode;
        templ.backgroundRemovalSmoothness = settings.backgroundRemovalSmoothness;
        templ.backgroundRemovalSensitivity = settings.backgroundRemovalSensitivity;
        templ.backgroundSelectionMode = settings.backgroundSelectionMode;
        templ.backgrounds = settings.backgrounds;
    }
    Q_EMIT templatesChanged();
    // The form's copy follows; its switches are noted first so that the
    // card does not take its own write back as the host's.
    EffectsSettingsUpdate body = m_host.body();
    body.selectedTemplates = m_templates;
    m_formSwitches = switches(m_templates);
    m_host.setBody(body);
    ++m_saveTicket;
    if (immediate) {
        // A slider change still waiting is not lost: it is already in m_templates, and send()
        // reads the first template as it stands now.
        m_pause.stop();
        sendNow();
    } else {
        m_pause.start();
    }
}

void BackgroundRemovalCardModel::sendNow() { send(m_saveTicket); }

// Copies what the request needs before waiting, because m_templates can be replaced or changed
// while the request is under way. The reference to the first template must not be used after the
// co_await.
QCoro::Task<void> BackgroundRemovalCardModel::send(quint64 ticket) {
    if (ticket != m_saveTicket || m_templates.isEmpty()) co_return;
    QPointer<BackgroundRemovalCardModel> self(this);
    const RemoteTemplate& templ = first();
    ContentStore::TemplateBackgroundRemovalUpdate update{
        .backgroundRemovalEnabled = templ.backgroundRemovalEnabled,
        .backgroundRemovalMode = templ.backgroundRemovalMode,
        .backgroundRemovalSmoothness = templ.backgroundRemovalSmoothness,
        .backgroundRemovalSensitivity = templ.backgroundRemovalSensitivity,
        .backgroundSelectionMode = templ.backgroundSelectionMode,
        .backgrounds = templ.backgrounds,
    };
    const QString id = templ.id;
    // The copy of the host lets a failure still reach the banner when the card has been destroyed
    // during the request; only the signal needs the living card.
    const EffectCardHost host = m_host;
    bool ok = true;
    try {
        co_await host.contentStore().updateTemplateBackgroundRemoval(id, update);
    } catch (const std::exception& error) {
        ok = false;
        DebugLog::log(QStringLiteral("Template background removal save failed: ") + QString::fromUtf8(error.what()));
    }
    if (!ok && host.showError) host.showError(saveFailureText());
    if (self) Q_EMIT saveEnded(ok);
}

void BackgroundRemovalCardModel::setBackgroundRemoval(bool enabled) {
    applyToAllTemplates([enabled](RemoteTemplate& t) { t.backgroundRemovalEnabled = enabled; }, true);
}

void BackgroundRemovalCardModel::setMode(const QString& mode) {
    applyToAllTemplates([mode](RemoteTemplate& t) { t.backgroundRemovalMode = mode; }, false);
}

void BackgroundRemovalCardModel::setSelectionMode(const QString& mode) {
    applyToAllTemplates([mode](RemoteTemplate& t) { t.backgroundSelectionMode = mode; }, false);
}

void BackgroundRemovalCardModel::setSmoothness(double value) {
    // Compared after cutting to whole numbers, so a drag from 7.2 to 7.8 neither writes the form
    // nor restarts the pause.
    if (hasTemplates() && sliderValue(value) == first().backgroundRemovalSmoothness) return;
    applyToAllTemplates([value](RemoteTemplate& t) { t.backgroundRemovalSmoothness = sliderValue(value); }, false);
}

void BackgroundRemovalCardModel::setSensitivity(double value) {
    if (hasTemplates() && sliderValue(value) == first().backgroundRemovalSensitivity) return;
    applyToAllTemplates([value](RemoteTemplate& t) { t.backgroundRemovalSensitivity = sliderValue(value); }, false);
}

// An id that matches nothing removes nothing, but the settings are still written and sent.
void BackgroundRemovalCardModel::removeBackground(const QString& id) {
    applyToAllTemplates(
        [id](RemoteTemplate& t) {
            t.backgrounds.removeIf([&id](const RemoteTemplateBackground& b) { return b.id == id; });
        },
        true);
}

QCoro::Task<void> BackgroundRemovalCardModel::uploadBackground(QByteArray data) {
    if (!m_host.serverID || !m_host.store || m_templates.isEmpty()) co_return;
    // The target is the one named when the picture was picked.
    const std::optional<QString> replacing = m_replacingBackgroundId;
    const std::optional<std::pair<QByteArray, QString>> picture = BackgroundRemovalCard::uploadablePicture(data);
    // Bytes that are no picture end here, before the uploading state is shown, so there is nothing
    // to reset.
    if (!picture) co_return;
    QPointer<BackgroundRemovalCardModel> self(this);
    QPointer<EventStore> store = m_host.store;
    m_uploadingBackground = true;
    Q_EMIT uploadingChanged();
    std::optional<QString> url;
    try {
        url = co_await store->uploadEventAsset(*m_host.serverID, UploadBody(picture->first), picture->second, std::nullopt);
    } catch (const std::exception& error) {
        DebugLog::log(QStringLiteral("Background upload failed: ") + QString::fromUtf8(error.what()));
    }
    if (!self) co_return;
    // A failed upload leaves the address unset and changes no template. After a success the change
    // is made to the templates as they are now, which keeps settings altered during the upload.
    if (url && !m_templates.isEmpty()) {
        const QString address = *url;
        applyToAllTemplates(
            [&](RemoteTemplate& t) {
                if (replacing) {
                    // If the background to be replaced was removed during the upload, no id
                    // matches and the new address is not stored.
                    for (RemoteTemplateBackground& background : t.backgrounds)
                        if (background.id == *replacing) background.imageUrl = address;
                } else {
                    // The id is created once, since the change runs on a single copy; all
                    // templates therefore share the same id for this background.
                    t.backgrounds.append({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), address});
                }
            },
            true);
    }
    // Reached after success and failure alike, so the button leaves its uploading title in both
    // cases.
    m_uploadingBackground = false;
    Q_EMIT uploadingChanged();
}
