#pragma once

#include "Core/Published.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ContentStore;

// The new attract screen sheet. "Create" makes an empty canvas of the
// orientation's size; the sheet then stays open for one background video,
// streamed from its file (never held whole) and set as the screen's
// background. A failed upload or attach is silent. The close button calls
// onClose, then onCreated once this sheet made a screen. Each opening makes
// a new one. GUI thread only; the store is not owned.
class AttractScreenCreateSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the attract screens screen's model")
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged)
    Q_PROPERTY(QString createButtonTitle READ createButtonTitle NOTIFY creatingChanged)
    // "Cancel" before a screen was made, "Done" after.
    Q_PROPERTY(QString closeButtonTitle READ closeButtonTitle NOTIFY createdIdChanged)
    Q_PROPERTY(bool isCreated READ isCreated NOTIFY createdIdChanged)
    Q_PROPERTY(bool pickerEnabled READ pickerEnabled NOTIFY pickerChanged)
    Q_PROPERTY(QString pickerTitle READ pickerTitle NOTIFY pickerChanged)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY videoUrlChanged)

public:
    VQ_PUBLISHED_CUSTOM(QString, name, setName)
    VQ_PUBLISHED(QString, orientation, setOrientation, QStringLiteral("portrait"))
    VQ_PUBLISHED_CUSTOM(bool, creating, setCreating, false)
    // "" when there is no error.
    VQ_PUBLISHED(QString, error, setError)
    VQ_PUBLISHED_CUSTOM(bool, uploadingVideo, setUploadingVideo, false)
    // "" until a video is attached.
    VQ_PUBLISHED(QString, videoUrl, setVideoUrl)
    // "" until this sheet made a screen.
    VQ_PUBLISHED_CUSTOM(QString, createdId, setCreatedId)

public:
    AttractScreenCreateSheetModel(ContentStore* store, std::function<void()> onClose, std::function<void()> onCreated,
                                  QObject* parent = nullptr);

    // 2752 × 2064 for "landscape", 2064 × 2752 for any other key.
    static QSize canvasSize(const QString& orientation);

    bool canCreate() const;
    QString createButtonTitle() const;
    QString closeButtonTitle() const;
    bool isCreated() const { return !m_createdId.isEmpty(); }
    bool pickerEnabled() const { return isCreated() && !m_uploadingVideo; }
    QString pickerTitle() const;
    bool hasVideo() const { return !m_videoUrl.isEmpty(); }

    QCoro::Task<> create();
    // Streams the file at `path` as `mimeType`; a file that cannot be read
    // is dropped silently.
    QCoro::Task<> uploadVideo(QString path, QString mimeType);

    Q_INVOKABLE void startCreate() { create(); }
    // A movie chosen in the picker; its MIME type comes from its extension.
    Q_INVOKABLE void chooseVideo(const QUrl& file);
    Q_INVOKABLE void close();

Q_SIGNALS:
    void canCreateChanged();
    void pickerChanged();

private:
    QPointer<ContentStore> m_store;
    std::function<void()> m_onClose;
    std::function<void()> m_onCreated;
};
