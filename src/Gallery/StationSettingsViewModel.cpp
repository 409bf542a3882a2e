#include "StationSettingsViewModel.h"

#include "Core/Json.h"
#include "Core/TaskCancellation.h"
#include "Model/BoothSettings.h"
#include "Service/APIClient.h"
#include "Service/APIError.h"
#include "Service/HttpTransfer.h"
#include "Service/ServiceTrust.h"
#include "UI/AssetUploadActions.h"
#include "UI/DeviceIdiom.h"

#include <QFile>
#include <QNetworkRequest>

#include <QCoro/QCoroTask>

#include <cmath>

namespace {

constexpr std::chrono::milliseconds uploadTimeout{60000};
// Longer than any save: a waiting save is woken when the lane frees.
constexpr std::chrono::hours laneWait{24};

QVariantList stationSheetOptions(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    QVariantList options;
    for (const auto& [value, title] : pairs)
        options.append(QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                                   {QStringLiteral("title"), QString::fromLatin1(title)}});
    return options;
}

// The slider's value truncated toward zero; none when it is not a number
// that fits.
std::optional<qint64> truncatedSliderValue(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = std::trunc(value);
    if (std::fabs(whole) > 9007199254740992.0) return std::nullopt;
    return qint64(whole);
}

// The stored asset's address from an upload's answer: a text `url`.
std::optional<QString> uploadedURL(const QByteArray& body) {
    try {
        const QString url = Json::Reader(Json::parseObject(body)).string(QStringLiteral("url"));
        if (!url.isEmpty()) return url;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

// The one save on its way: a newer save waits until `released` is cancelled.
struct StationSettingsViewModel::SaveLane {
    bool busy = false;
    std::shared_ptr<TaskCancellation> released;
};

StationSettingsViewModel::StationSettingsViewModel(QObject* parent)
    : StationSettingsViewModel(nullptr, Timing(), parent) {}

StationSettingsViewModel::StationSettingsViewModel(APIClient* client, Timing timing, QObject* parent)
    : QObject(parent), m_client(client), m_timing(timing), m_lane(std::make_shared<SaveLane>()) {
    m_logoActions = makeActions(&SharingStationSettingsUpdate::sharingStationLogoUrl);
    m_backgroundActions = makeActions(&SharingStationSettingsUpdate::sharingStationBackgroundUrl);
}

StationSettingsViewModel::~StationSettingsViewModel() { disappear(); }

APIClient& StationSettingsViewModel::client() const { return m_client ? *m_client : APIClient::shared(); }

void StationSettingsViewModel::setCode(const QString& code) {
    if (code == m_code) return;
    m_code = code;
    Q_EMIT codeChanged();
}

void StationSettingsViewModel::setSettings(BoothSettings* settings) {
    if (settings == m_settings) return;
    if (m_settings) disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings) {
        connect(m_settings, &BoothSettings::sharingStationNameChanged, this, &StationSettingsViewModel::titleChanged);
        connect(m_settings, &BoothSettings::eventTitleChanged, this, &StationSettingsViewModel::titleChanged);
    }
    Q_EMIT settingsChanged();
    Q_EMIT titleChanged();
}

QString StationSettingsViewModel::saveStatus() const {
    if (m_saving) return tr("Saving…");
    if (m_saved) return tr("Saved");
    return QString();
}

void StationSettingsViewModel::setPage(const QString& page) {
    if (page == m_page || (page != QLatin1String("station") && page != QLatin1String("printing"))) return;
    m_page = page;
    Q_EMIT pageChanged();
}

QString StationSettingsViewModel::pageTitle() const {
    return m_page == QLatin1String("printing") ? tr("Printing") : tr("Sharing Station");
}

QString StationSettingsViewModel::stationTitle() const {
    if (m_settings) {
        if (m_settings->sharingStationName()) return *m_settings->sharingStationName();
        if (!m_settings->eventTitle().isEmpty()) return m_settings->eventTitle();
    }
    return tr("Sharing Station");
}

QString StationSettingsViewModel::namePlaceholder() const { return m_settings ? m_settings->eventTitle() : QString(); }

// --- Coming on screen, the form and the autosave

void StationSettingsViewModel::appear() {
    if (!m_lightPaletteSet) {
        m_lightPaletteSet = true;
        DeviceIdiom::setMacLightPalette(true);
    }
    SharingStationSettingsUpdate filled;
    if (m_settings) {
        const BoothSettings& s = *m_settings;
        // The event's own switch travels unchanged.
        filled.sharingStationEnabled = s.sharingStationEnabled();
        filled.sharingStationName = s.sharingStationName();
        filled.sharingStationLogoUrl = s.sharingStationLogoUrl();
        filled.sharingStationBackgroundUrl = s.sharingStationBackgroundUrl();
        filled.sharingStationCaptureMode = s.sharingStationCaptureMode();
        filled.sharingStationHeaderMode = s.sharingStationHeaderMode();
        filled.sharingStationLogoSize = s.sharingStationLogoSize();
        filled.sharingStationNameSize = s.sharingStationNameSize();
        filled.sharingStationNameFont = s.sharingStationNameFont();
        filled.sharingStationNameColor = s.sharingStationNameColor();
        filled.sharingStationDimPercent = s.sharingStationDimPercent();
        filled.sharingStationMediaTypes = s.sharingStationMediaTypes();
    }
    m_ready = true;
    if (filled == m_form) Q_EMIT formChanged();
    // Like an edit: a form that differs from the defaults is saved back once.
    setForm(filled);
}

void StationSettingsViewModel::disappear() {
    if (!m_lightPaletteSet) return;
    m_lightPaletteSet = false;
    DeviceIdiom::setMacLightPalette(false);
}

void StationSettingsViewModel::setForm(const SharingStationSettingsUpdate& form) {
    if (form == m_form) return;
    m_form = form;
    Q_EMIT formChanged();
    scheduleSave();
}

void StationSettingsViewModel::edit(const std::function<void(SharingStationSettingsUpdate&)>& change) {
    SharingStationSettingsUpdate next = m_form;
    change(next);
    setForm(next);
}

void StationSettingsViewModel::scheduleSave() {
    if (!m_ready) return;
    if (m_autosave) m_autosave->cancel();
    m_autosave = TaskCancellation::make();
    runSave(QPointer<StationSettingsViewModel>(this), m_lane, m_autosave, QPointer<APIClient>(&client()), m_settings,
            m_code, m_form, m_timing);
}

QCoro::Task<void> StationSettingsViewModel::runSave(QPointer<StationSettingsViewModel> self,
                                                    std::shared_ptr<SaveLane> lane,
                                                    std::shared_ptr<TaskCancellation> stop, QPointer<APIClient> client,
                                                    QPointer<BoothSettings> settings, QString code,
                                                    SharingStationSettingsUpdate body, Timing timing) {
    co_await stop->sleepFor(timing.autosaveDelay);
    if (stop->isCancelled()) co_return;
    while (lane->busy) {
        std::shared_ptr<TaskCancellation> released = lane->released;
        co_await released->sleepFor(laneWait);
        if (stop->isCancelled()) co_return;
    }
    lane->busy = true;
    lane->released = TaskCancellation::make();
    // The latest values, while the sheet is there to hold them.
    if (self) {
        body = self->m_form;
        self->setSaveState(true, false, std::nullopt);
    }
    bool ok = false;
    if (client) {
        try {
            auto call = client->request<QJsonObject>(QStringLiteral("station/settings"), QStringLiteral("PATCH"),
                                                     std::nullopt, AnyEncodable(body), code);
            co_await std::move(call);
            ok = true;
        } catch (const std::exception&) {
        }
    }
    lane->busy = false;
    lane->released->cancel();
    if (ok && settings) applyTo(*settings, body);
    if (!self) co_return;
    if (!ok) {
        self->setSaveState(false, false, saveFailedText());
        co_return;
    }
    self->setSaveState(false, true, std::nullopt);
    co_await stop->sleepFor(timing.savedDisplay);
    if (!self || !self->m_saved) co_return;
    self->setSaveState(self->m_saving, false, self->m_error);
}

void StationSettingsViewModel::setSaveState(bool saving, bool saved, std::optional<QString> error) {
    if (saving == m_saving && saved == m_saved && error == m_error) return;
    m_saving = saving;
    m_saved = saved;
    m_error = std::move(error);
    Q_EMIT saveStateChanged();
}

void StationSettingsViewModel::apply(const SharingStationSettingsUpdate& body) {
    if (m_settings) applyTo(*m_settings, body);
}

void StationSettingsViewModel::applyTo(BoothSettings& settings, const SharingStationSettingsUpdate& body) {
    settings.setSharingStationName(body.sharingStationName);
    settings.setSharingStationLogoUrl(body.sharingStationLogoUrl);
    settings.setSharingStationBackgroundUrl(body.sharingStationBackgroundUrl);
    settings.setSharingStationCaptureMode(body.sharingStationCaptureMode);
    settings.setSharingStationHeaderMode(body.sharingStationHeaderMode);
    settings.setSharingStationLogoSize(body.sharingStationLogoSize);
    settings.setSharingStationNameSize(body.sharingStationNameSize);
    settings.setSharingStationNameFont(body.sharingStationNameFont);
    settings.setSharingStationNameColor(body.sharingStationNameColor);
    settings.setSharingStationDimPercent(body.sharingStationDimPercent);
    settings.setSharingStationMediaTypes(body.sharingStationMediaTypes);
}

// --- Uploads

QCoro::Task<QString> StationSettingsViewModel::upload(UploadBody data, QString mimeType, QString fileName) {
    Q_UNUSED(fileName)
    ServiceTrust::install();
    QPointer<APIClient> api(&client());
    const std::optional<QUrl> url = APIClient::makeURL(api->base(), QStringLiteral("station/upload-asset"));
    if (!url) throw APIError::server(uploadFailedText());
    QNetworkRequest request(*url);
    request.setRawHeader("Authorization", "Bearer " + m_code.toUtf8());
    request.setRawHeader("Content-Type", mimeType.toUtf8());
    HttpOutcome outcome;
    if (data.isFile()) {
        QFile file(data.filePath);
        if (!file.open(QIODevice::ReadOnly)) throw APIError::server(uploadFailedText());
        request.setHeader(QNetworkRequest::ContentLengthHeader, file.size());
        outcome = co_await sendHttpRequest(api->session(), request, "POST", &file, uploadTimeout);
    } else {
        outcome = co_await sendHttpRequest(api->session(), request, "POST", data.bytes, uploadTimeout);
    }
    if (outcome.failure) throw APIError::server(outcome.failure->description);
    const std::optional<QString> stored = outcome.ok() ? uploadedURL(outcome.body) : std::nullopt;
    if (!stored) throw APIError::server(uploadFailedText());
    co_return *stored;
}

AssetUploadActions* StationSettingsViewModel::makeActions(std::optional<QString> SharingStationSettingsUpdate::*field) {
    AssetUploadActions::Upload onUpload = [this, field](UploadBody data, QString mimeType,
                                                        std::optional<QString> fileName) -> QCoro::Task<void> {
        QPointer<StationSettingsViewModel> self(this);
        // The lambda may be gone when the upload ends: nothing of it is read after.
        const auto member = field;
        QCoro::Task<QString> call = upload(std::move(data), std::move(mimeType), fileName.value_or(QString()));
        const QString url = co_await std::move(call);
        if (!self) co_return;
        self->edit([&](SharingStationSettingsUpdate& b) { b.*member = url; });
    };
    AssetUploadActions::Remove onRemove = [this, field]() -> QCoro::Task<void> {
        // The empty text, so the save carries the key.
        edit([field](SharingStationSettingsUpdate& b) { b.*field = QString(); });
        co_return;
    };
    return new AssetUploadActions(std::move(onUpload), std::move(onRemove), this);
}

// --- The rows

void StationSettingsViewModel::setName(const QString& text) {
    edit([&text](SharingStationSettingsUpdate& b) { b.sharingStationName = text; });
}

QString StationSettingsViewModel::fontShown() const {
    const QString& key = m_form.sharingStationNameFont;
    return key == QLatin1String("default") ? QStringLiteral("system") : key;
}

void StationSettingsViewModel::setFont(const QString& key) {
    edit([&key](SharingStationSettingsUpdate& b) { b.sharingStationNameFont = key; });
}

QVariantList StationSettingsViewModel::headerModeOptions() {
    return stationSheetOptions({{"both", "Logo + name"}, {"logo", "Logo only"}, {"text", "Name only"}});
}

void StationSettingsViewModel::setHeaderMode(const QString& value) {
    edit([&value](SharingStationSettingsUpdate& b) { b.sharingStationHeaderMode = value; });
}

QString StationSettingsViewModel::logoSizeText() const {
    return QString::number(m_form.sharingStationLogoSize) + QStringLiteral(" px");
}

QString StationSettingsViewModel::nameSizeText() const {
    return QString::number(m_form.sharingStationNameSize) + QStringLiteral(" px");
}

QString StationSettingsViewModel::dimPercentText() const {
    return QString::number(m_form.sharingStationDimPercent) + QStringLiteral("%");
}

void StationSettingsViewModel::setLogoSize(double value) {
    if (const std::optional<qint64> whole = truncatedSliderValue(value))
        edit([&](SharingStationSettingsUpdate& b) { b.sharingStationLogoSize = *whole; });
}

void StationSettingsViewModel::setNameSize(double value) {
    if (const std::optional<qint64> whole = truncatedSliderValue(value))
        edit([&](SharingStationSettingsUpdate& b) { b.sharingStationNameSize = *whole; });
}

void StationSettingsViewModel::setDimPercent(double value) {
    if (const std::optional<qint64> whole = truncatedSliderValue(value))
        edit([&](SharingStationSettingsUpdate& b) { b.sharingStationDimPercent = *whole; });
}

void StationSettingsViewModel::setNameColor(const QString& hex) {
    edit([&hex](SharingStationSettingsUpdate& b) { b.sharingStationNameColor = hex; });
}

void StationSettingsViewModel::setMediaTypes(const QString& text) {
    edit([&text](SharingStationSettingsUpdate& b) { b.sharingStationMediaTypes = text; });
}

QVariantList StationSettingsViewModel::captureModeOptions() {
    return stationSheetOptions(
        {{"all", "All captures"}, {"branded", "Only branded captures"}, {"original", "Only original captures"}});
}

void StationSettingsViewModel::setCaptureMode(const QString& value) {
    edit([&value](SharingStationSettingsUpdate& b) { b.sharingStationCaptureMode = value; });
}

QString StationSettingsViewModel::saveFailedText() { return tr("Couldn't save changes. Check the internet connection."); }

QString StationSettingsViewModel::uploadFailedText() {
    return tr("Couldn't upload that image (PNG or JPEG, under 25 MB).");
}
