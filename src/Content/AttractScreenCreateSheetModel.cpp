/*
 * Makes an attract screen in two steps: create() stores the new screen's id, and that id opens the
 * picker for uploadVideo(). The id, the uploading flag and the video address together decide what
 * the sheet offers, so their setters signal the properties derived from them. Both coroutines can
 * outlive the sheet and test a guarded pointer after each wait. The opener hears of the new screen
 * from close(), not from create().
 */
#include "AttractScreenCreateSheetModel.h"

#include "Content/ContentScreenRules.h"
#include "Service/ContentStore.h"
#include "UI/MacFilePickerModel.h"

#include <QFileInfo>

AttractScreenCreateSheetModel::AttractScreenCreateSheetModel(ContentStore* store, std::function<void()> onClose,
                                                             std::function<void()> onCreated, QObject* parent)
    : QObject(parent), m_store(store), m_onClose(std::move(onClose)), m_onCreated(std::move(onCreated)) {}

QSize AttractScreenCreateSheetModel::canvasSize(const QString& orientation) {
    return orientation == QLatin1String("landscape") ? QSize(2752, 2064) : QSize(2064, 2752);
}

void AttractScreenCreateSheetModel::setName(const QString& value) {
    m_name = value;
    Q_EMIT nameChanged();
    Q_EMIT canCreateChanged();
}

void AttractScreenCreateSheetModel::setCreating(const bool& value) {
    m_creating = value;
    Q_EMIT creatingChanged();
    Q_EMIT canCreateChanged();
}

void AttractScreenCreateSheetModel::setUploadingVideo(const bool& value) {
    m_uploadingVideo = value;
    Q_EMIT uploadingVideoChanged();
    Q_EMIT pickerChanged();
}

void AttractScreenCreateSheetModel::setCreatedId(const QString& value) {
    m_createdId = value;
    Q_EMIT createdIdChanged();
    Q_EMIT pickerChanged();
}

bool AttractScreenCreateSheetModel::canCreate() const {
    return !m_creating && !ContentScreenRules::trimmedBlanks(m_name).isEmpty();
}

QString AttractScreenCreateSheetModel::createButtonTitle() const {
    return m_creating ? QStringLiteral("Creating…") : QStringLiteral("Create");
}

QString AttractScreenCreateSheetModel::closeButtonTitle() const {
    return isCreated() ? QStringLiteral("Done") : QStringLiteral("Cancel");
}

QString AttractScreenCreateSheetModel::pickerTitle() const {
    return m_uploadingVideo ? QStringLiteral("Uploading…") : QStringLiteral("Choose video");
}

void AttractScreenCreateSheetModel::close() {
    // Read before the callbacks run, since the sheet may be gone after onClose.
    const bool created = isCreated();
    // Both actions are the opener's: copies, since onClose may end this sheet.
    const std::function<void()> onClose = m_onClose;
    const std::function<void()> onCreated = m_onCreated;
    if (onClose) onClose();
    if (created && onCreated) onCreated();
}

void AttractScreenCreateSheetModel::chooseVideo(const QUrl& file) {
    // One video per sheet and one upload at a time: nothing is taken before the screen exists,
    // during an upload or once a video is set.
    if (!file.isLocalFile() || !pickerEnabled() || hasVideo()) return;
    uploadVideo(file.toLocalFile(), MacFilePickerModel::mimeType(file));
}

QCoro::Task<> AttractScreenCreateSheetModel::create() {
    QPointer<AttractScreenCreateSheetModel> self(this);
    QPointer<ContentStore> store = m_store;
    // canCreate ignores the id, so the isCreated test is what keeps a second call from making a
    // second screen.
    if (!store || !canCreate() || isCreated()) co_return;
    setCreating(true);
    setError(QString());
    const QSize canvas = canvasSize(m_orientation);
    QString createdId;
    QString error;
    try {
        const RemoteAttractScreen screen =
            co_await store->createAttractScreen(ContentScreenRules::trimmedBlanks(m_name), m_orientation,
                                                canvas.width(), canvas.height(), std::nullopt, std::nullopt,
                                                std::nullopt);
        createdId = screen.id;
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (!self) co_return;
    // The id is set before creating is cleared, so the button does not become usable while
    // isCreated is still false. After an error the id stays empty and the user can try again.
    if (error.isEmpty()) setCreatedId(createdId);
    else setError(error);
    setCreating(false);
}

QCoro::Task<> AttractScreenCreateSheetModel::uploadVideo(QString path, QString mimeType) {
    QPointer<AttractScreenCreateSheetModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (!store || !isCreated()) co_return;
    const QFileInfo info(path);
    // Tested before the flag is raised, so an unreadable file never shows as uploading.
    if (!info.isFile() || !info.isReadable()) co_return;
    // Kept in the frame because the attach step needs it even when the sheet is gone.
    const QString id = m_createdId;
    setUploadingVideo(true);
    QString url;
    try {
        url = co_await store->uploadAttractScreenAsset(id, UploadBody::file(path), mimeType);
    } catch (...) {
        // The video address stays empty, so the picker opens again for another try.
        if (self) self->setUploadingVideo(false);
        co_return;
    }
    // Only the store is tested here: a sheet closed during the upload still gets its video
    // attached to the screen.
    if (store) {
        try {
            co_await store->setAttractScreenVideo(id, url);
        } catch (...) {
            // The video stays shown as attached; the next load tells the truth.
        }
    }
    if (!self) co_return;
    // Set before the flag clears, so the picker is not enabled again while hasVideo is still
    // false.
    setVideoUrl(url);
    setUploadingVideo(false);
}
