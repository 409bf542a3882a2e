#pragma once

#include "Core/UploadBody.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>


// The two operations a screen hands an AssetUploadRow: the upload (the
// file's bytes or, for a video clip, the file itself; its MIME type and, for a song, its file name; it uploads
// through the event store and writes the new address into the screen's
// settings) and, when the asset can be removed, the removal. Both may throw.
// The screen's model owns the object and gives it to the row in QML.
class AssetUploadActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a screen's model")
public:
    using Upload = std::function<QCoro::Task<void>(UploadBody data, QString mimeType, std::optional<QString> fileName)>;
    using Remove = std::function<QCoro::Task<void>()>;

    explicit AssetUploadActions(Upload upload, Remove remove = {}, QObject* parent = nullptr)
        : QObject(parent), m_upload(std::move(upload)), m_remove(std::move(remove)) {}

    const Upload& upload() const { return m_upload; }
    const Remove& remove() const { return m_remove; }
    bool canRemove() const { return bool(m_remove); }

private:
    Upload m_upload;
    Remove m_remove;
};
