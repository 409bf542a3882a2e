// The dashboard's downloads: the one part of the coordinator that sees the
// web engine's download request.

#include "MacWebViewCoordinator.h"

#include "Platform/FileManager.h"

#include <QFile>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>

// Gives a fresh web engine download request a file name, connects its state handler and then
// accepts it. m_downloadFiles keeps the path under the download's id while it runs; the handler
// takes it out at the end and reports through downloadFinished or downloadFailed.
void MacWebViewCoordinator::beginDownload(QObject* object) {
    auto* download = qobject_cast<QWebEngineDownloadRequest*>(object);
    if (!download || download->state() != QWebEngineDownloadRequest::DownloadRequested) return;
    const QSet<QString> running(m_downloadFiles.cbegin(), m_downloadFiles.cend());
    const QString destination = uniqueDestination(downloadsFolder(), download->suggestedFileName(), running);
    const quint32 id = download->id();
    m_downloadFiles.insert(id, destination);
    const QFileInfo file(destination);
    // Directory and name have to be set before accept(); the engine ignores them afterwards.
    download->setDownloadDirectory(file.absolutePath());
    download->setDownloadFileName(file.fileName());
    connect(download, &QWebEngineDownloadRequest::stateChanged, this,
            [this, download, id](QWebEngineDownloadRequest::DownloadState state) {
                if (state == QWebEngineDownloadRequest::DownloadCompleted) {
                    // take() also removes the entry, so a second end state for the same id finds
                    // an empty path and stops here.
                    const QString path = m_downloadFiles.take(id);
                    if (path.isEmpty()) return;
                    FileManager::showItem(path);
                    Q_EMIT downloadFinished(path);
                } else if (state == QWebEngineDownloadRequest::DownloadInterrupted ||
                           state == QWebEngineDownloadRequest::DownloadCancelled) {
                    const QString path = m_downloadFiles.take(id);
                    if (path.isEmpty()) return;
                    // Nothing resumes it: a partial file would pass for the whole.
                    QFile::remove(path);
                    // A cancelled download loses its file without a message; only an interrupted
                    // one is reported as failed.
                    if (state == QWebEngineDownloadRequest::DownloadInterrupted)
                        Q_EMIT downloadFailed(tr("Couldn\u2019t download the file."), download->interruptReasonString());
                }
            });
    download->accept();
}
