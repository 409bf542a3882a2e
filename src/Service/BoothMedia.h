#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One capture waiting in the upload queue. Only the fields that the listed
// media records read are here so far; the upload queue completes the record.
struct BoothMedia {
    QUuid id;
    QString mediaType;
    QString fileExtension;   // without the full stop
    QDateTime capturedAt;
    std::optional<QString> serverMediaID;
    bool isBoomerang = false;
    std::optional<QString> templateID;
    bool isOriginal = false;

    // "PendingUploads" in the Application Support folder, created when
    // missing (a failure to create it is ignored). A queued capture's bytes
    // lie in it as "<ID>.<fileExtension>", the id in upper-case UUID text.
    static QString pendingUploadsDirectory();
    // The path of this capture's bytes in that folder.
    QString pendingFilePath() const;
};
