#include "UI/AssetUploadRowModel.h"

#include "Core/DebugLog.h"
#include "Service/APIError.h"
#include "UI/MacFilePickerModel.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <stdexcept>

namespace {

bool isHttp(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool isHex(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A percent-encoded path component decoded, or none when an escape is not
// "%" and two hex digits or the bytes are not UTF-8.
std::optional<QString> decodedComponent(const QString& encoded) {
    for (qsizetype i = encoded.indexOf(QLatin1Char('%')); i >= 0; i = encoded.indexOf(QLatin1Char('%'), i + 1))
        if (i + 2 >= encoded.size() || !isHex(encoded[i + 1]) || !isHex(encoded[i + 2])) return std::nullopt;
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded.toUtf8());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

bool hasControlCharacters(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

}  // namespace

AssetUploadRowModel::AssetUploadRowModel(QObject* parent)
    : QObject(parent), m_mediaLimitBytes(MacFilePickerModel::defaultLimitBytes()) {}

void AssetUploadRowModel::setUrlValue(const QString& url) {
    if (url == m_urlValue) return;
    m_urlValue = url;
    Q_EMIT urlValueChanged();
    Q_EMIT stateChanged();
}

void AssetUploadRowModel::setKind(Kind kind) {
    if (kind == m_kind) return;
    m_kind = kind;
    Q_EMIT kindChanged();
    Q_EMIT stateChanged();
}

QString AssetUploadRowModel::kindName() const {
    switch (m_kind) {
    case Kind::audio: return QStringLiteral("audio");
    case Kind::picture: return QStringLiteral("picture");
    case Kind::media: break;
    }
    return QStringLiteral("media");
}

void AssetUploadRowModel::setKindName(const QString& name) {
    if (name == QLatin1String("audio")) setKind(Kind::audio);
    else if (name == QLatin1String("picture")) setKind(Kind::picture);
    else setKind(Kind::media);
}

void AssetUploadRowModel::setActions(AssetUploadActions* actions) {
    if (actions == m_actions) return;
    m_actions = actions;
    Q_EMIT actionsChanged();
    Q_EMIT stateChanged();
}

void AssetUploadRowModel::setMediaLimitBytes(qint64 limit) {
    if (limit <= 0) limit = MacFilePickerModel::defaultLimitBytes();
    if (limit == m_mediaLimitBytes) return;
    m_mediaLimitBytes = limit;
    Q_EMIT mediaLimitBytesChanged();
}

QString AssetUploadRowModel::chooseLabel() const {
    if (m_uploading) return tr("Uploading\u2026");
    return m_urlValue.isEmpty() ? tr("Upload") : tr("Replace");
}

QString AssetUploadRowModel::removeLabel() const { return m_removing ? tr("Removing\u2026") : tr("Remove"); }

bool AssetUploadRowModel::showsRemove() const { return m_actions && m_actions->canRemove() && !m_urlValue.isEmpty(); }

QString AssetUploadRowModel::fileLine() const {
    const std::optional<QString> name =
        m_uploadingFileName ? m_uploadingFileName
                            : recoverFileName(m_urlValue.isEmpty() ? std::nullopt : std::optional<QString>(m_urlValue));
    if (!name) return {};
    return m_uploading ? tr("Uploading %1\u2026").arg(*name) : *name;
}

QString AssetUploadRowModel::tileSymbol() const {
    if (m_kind == Kind::audio) return m_urlValue.isEmpty() ? QStringLiteral("music.note") : QStringLiteral("waveform");
    return tileImageUrl().isEmpty() ? QStringLiteral("photo") : QString();
}

QUrl AssetUploadRowModel::tileImageUrl() const {
    if (m_kind == Kind::audio || m_urlValue.isEmpty()) return {};
    const QUrl url(m_urlValue, QUrl::StrictMode);
    return isHttp(url) ? url : QUrl();
}

QStringList AssetUploadRowModel::mediaContentTypes() {
    return pictureContentTypes() + QStringList{QStringLiteral("public.movie"), QStringLiteral("public.mpeg-4"),
                                               QStringLiteral("com.apple.quicktime-movie")};
}

QStringList AssetUploadRowModel::pictureContentTypes() {
    return {QStringLiteral("public.png"), QStringLiteral("public.jpeg"), QStringLiteral("public.heic")};
}

QStringList AssetUploadRowModel::chooserContentTypes() const {
    return m_kind == Kind::picture ? pictureContentTypes() : mediaContentTypes();
}

QStringList AssetUploadRowModel::audioNameFilters() {
    QStringList patterns;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
        if (!type.name().startsWith(QLatin1String("audio/"))) continue;
        for (const QString& pattern : type.globPatterns())
            if (!patterns.contains(pattern)) patterns.append(pattern);
    }
    patterns.sort();
    if (patterns.isEmpty()) return {tr("All files (*)")};
    return {tr("Audio files (%1)").arg(patterns.join(QLatin1Char(' ')))};
}

QCoro::Task<void> AssetUploadRowModel::performUpload(UploadBody data, QString mimeType, std::optional<QString> fileName) {
    QPointer<AssetUploadRowModel> self(this);
    const AssetUploadActions::Upload upload = m_actions ? m_actions->upload() : AssetUploadActions::Upload();
    const auto minimum = m_timing.minimumUploading;
    m_uploading = true;
    m_uploadingFileName = fileName;
    m_uploadError.clear();
    Q_EMIT stateChanged();
    const auto started = std::chrono::steady_clock::now();

    std::optional<QString> failure;
    try {
        if (!upload) throw std::runtime_error("no upload operation");
        co_await upload(std::move(data), std::move(mimeType), std::move(fileName));
    } catch (const APIError& error) {
        failure = error.kind() == APIError::Kind::server ? error.errorDescription() : QString();
    } catch (...) {
        failure = QString();
    }
    if (failure && failure->isEmpty()) failure = tr("Couldn't upload that file. Try again.");
    if (!self) co_return;
    if (failure) {
        m_uploadError = *failure;
        Q_EMIT stateChanged();
    }

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    if (elapsed < minimum) {
        co_await QCoro::sleepFor(minimum - elapsed);
        if (!self) co_return;
    }
    m_uploading = false;
    Q_EMIT stateChanged();
}

std::optional<QString> AssetUploadRowModel::recoverFileName(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!isHttp(url)) return std::nullopt;
    const QString path = url.path(QUrl::FullyEncoded);
    const QString encodedLast = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const std::optional<QString> last = decodedComponent(encodedLast);
    if (!last || hasControlCharacters(*last) || last->contains(QLatin1Char('/'))) return std::nullopt;

    QString base = *last;
    QString extension;
    const qsizetype dot = last->lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && dot < last->size() - 1) {
        base = last->left(dot);
        extension = last->mid(dot + 1);
    }
    if (base.size() < 34) return std::nullopt;
    for (qsizetype i = 0; i < 32; ++i)
        if (!isHex(base[i])) return std::nullopt;
    if (base[32] != QLatin1Char('-')) return std::nullopt;
    const QString name = base.mid(33);
    if (name.isEmpty()) return std::nullopt;
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

void AssetUploadRowModel::uploadPickedMedia(const QByteArray& data, const QString& mimeType) {
    if (m_uploading) return;
    performUpload(data, mimeType, std::nullopt);
}

void AssetUploadRowModel::uploadPickedFile(const QString& path, const QString& mimeType) {
    if (m_uploading) return;
    performUpload(UploadBody::file(path), mimeType, std::nullopt);
}

void AssetUploadRowModel::refusePick(const QString& message) {
    if (m_uploading) return;
    m_uploadError = message;
    Q_EMIT stateChanged();
}

void AssetUploadRowModel::pickAudio(const QUrl& url) {
    if (m_uploading) return;
    if (!url.isLocalFile()) {
        audioImporterFailed(tr("not a local file: %1").arg(url.toDisplayString()));
        return;
    }
    const QString path = url.toLocalFile();
    MacFilePickerModel::ReadFile file = MacFilePickerModel::readChecked(path, audioLimitBytes);
    if (file.outcome != MacFilePickerModel::ReadFile::Outcome::read) {
        m_uploadError = file.outcome == MacFilePickerModel::ReadFile::Outcome::tooBig
                            ? tr("That song is too big (over 50 MB). Use an MP3 or M4A.")
                            : MacFilePickerModel::refusalMessage(file.outcome, audioLimitBytes);
        Q_EMIT stateChanged();
        return;
    }
    performUpload(std::move(file.data), QStringLiteral("application/octet-stream"), QFileInfo(path).fileName());
}

void AssetUploadRowModel::audioImporterFailed(const QString& description) {
    DebugLog::log(QStringLiteral("DEBUG: AssetUploadRow audio fileImporter \u2014 picker failed: ") + description);
}

void AssetUploadRowModel::remove() {
    if (m_uploading || m_removing || !m_actions || !m_actions->canRemove()) return;
    runRemove();
}

QCoro::Task<void> AssetUploadRowModel::runRemove() {
    QPointer<AssetUploadRowModel> self(this);
    const AssetUploadActions::Remove removal = m_actions->remove();
    m_removing = true;
    Q_EMIT stateChanged();
    try {
        co_await removal();
    } catch (...) {
        // A failed removal shows nothing; the address stays as the screen has it.
    }
    if (!self) co_return;
    m_removing = false;
    m_uploadingFileName.reset();
    Q_EMIT stateChanged();
}
