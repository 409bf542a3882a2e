#include "OverlayManagerRowModel.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>

OverlayManagerRowModel::OverlayManagerRowModel(Setup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)) {}

QString OverlayManagerRowModel::readFailureText() { return tr("Couldn't read that file."); }
QString OverlayManagerRowModel::uploadFailureText() { return tr("Upload failed. Try again."); }

bool OverlayManagerRowModel::hasOverlay() const {
    return (m_setup.frameId && !m_setup.frameId->isEmpty()) || (m_setup.url && !m_setup.url->isEmpty());
}

bool OverlayManagerRowModel::menuEnabled() const {
    if (m_busy) return false;
    return !(m_setup.blockedNote && !hasOverlay());
}

void OverlayManagerRowModel::update(std::optional<QString> frameId, std::optional<QString> url,
                                    std::optional<QString> hint) {
    if (frameId == m_setup.frameId && url == m_setup.url && hint == m_setup.hint) return;
    const bool menu = menuEnabled();
    m_setup.frameId = std::move(frameId);
    m_setup.url = std::move(url);
    m_setup.hint = std::move(hint);
    Q_EMIT changed();
    if (menu != menuEnabled()) Q_EMIT stateChanged();
}

void OverlayManagerRowModel::chooseFrame(const QString& id) {
    if (m_setup.onChooseFrame) m_setup.onChooseFrame(id);
}

void OverlayManagerRowModel::clear() {
    if (m_setup.onClear) m_setup.onClear();
}

void OverlayManagerRowModel::uploadFile(const QString& path) { runUpload(path); }

void OverlayManagerRowModel::uploadPicked(const QByteArray& data, const QString& mimeType) {
    const QString type = m_setup.animated ? (mimeType.isEmpty() ? QStringLiteral("video/quicktime") : mimeType)
                                          : QStringLiteral("image/png");
    uploadData(data, type, m_setup.animated ? QStringLiteral("overlay.mov") : QStringLiteral("overlay.png"));
}

QCoro::Task<void> OverlayManagerRowModel::runUpload(QString path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(readFailureText());
        co_return;
    }
    QByteArray data = file.readAll();
    QString mimeType = QStringLiteral("image/png");
    if (m_setup.animated) {
        const QString guessed = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
        mimeType = guessed.isEmpty() || guessed == QLatin1String("application/octet-stream") ? QStringLiteral("video/quicktime")
                                                                                            : guessed;
    }
    co_await uploadData(std::move(data), mimeType, QFileInfo(path).fileName());
}

QCoro::Task<void> OverlayManagerRowModel::uploadData(QByteArray data, QString mimeType, QString fileName) {
    QPointer<OverlayManagerRowModel> self(this);
    if (!m_setup.upload || m_busy) co_return;
    setError(std::nullopt);
    m_uploading = true;
    setBusy(true);
    std::optional<QString> address;
    try {
        address = co_await m_setup.upload(UploadBody(std::move(data)), std::move(mimeType), std::move(fileName));
    } catch (const std::exception&) {
    }
    if (!self) co_return;
    m_uploading = false;
    setBusy(false);
    if (!address) {
        setError(uploadFailureText());
        co_return;
    }
    if (m_setup.onChooseUrl) m_setup.onChooseUrl(*address);
}

void OverlayManagerRowModel::setBusy(bool busy) {
    m_busy = busy;
    Q_EMIT stateChanged();
}

void OverlayManagerRowModel::setError(std::optional<QString> error) {
    if (error == m_error) return;
    m_error = std::move(error);
    Q_EMIT stateChanged();
}
