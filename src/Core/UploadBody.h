#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

// The body of an upload: bytes already in memory, or a file on disk that is
// sent as it is read, so a long video clip is never held whole.
struct UploadBody {
    QByteArray bytes;
    // Set: the body is this file, and `bytes` is unused.
    QString filePath;

    UploadBody() = default;
    UploadBody(QByteArray data) : bytes(std::move(data)) {}  // NOLINT: bytes stand for a body
    static UploadBody file(QString path) {
        UploadBody body;
        body.filePath = std::move(path);
        return body;
    }
    bool isFile() const { return !filePath.isEmpty(); }
};
