#pragma once

#include "Core/Published.h"
#include "Model/StickerSet.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ContentStore;

// One opened sticker set: all its stickers and, for the account's own set,
// its deletion after a confirmation. The set never changes while the sheet
// shows. onClose and onDeleted are the opener's; onDeleted follows a
// successful deletion, after which `deleting` stays set (the sheet is
// going). GUI thread only; the store is not owned.
class StickerSetDetailHostModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sticker sets screen's model")
    Q_MOC_INCLUDE("Service/ContentStore.h")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool isLibrary READ isLibrary CONSTANT)
    // Every sticker's address, "" where nothing may be loaded.
    Q_PROPERTY(QStringList stickerUrls READ stickerUrls CONSTANT)
    Q_PROPERTY(QString deleteTitle READ deleteTitle CONSTANT)
    Q_PROPERTY(QString deleteButtonTitle READ deleteButtonTitle NOTIFY deletingChanged)

public:
    VQ_PUBLISHED(bool, deleting, setDeleting, false)
    VQ_PUBLISHED(bool, deleteConfirm, setDeleteConfirm, false)
    // "" when there is no error.
    VQ_PUBLISHED(QString, error, setError)

public:
    StickerSetDetailHostModel(StickerSet stickerSet, ContentStore* store, std::function<void()> onClose,
                              std::function<void()> onDeleted, QObject* parent = nullptr);

    const StickerSet& stickerSet() const { return m_stickerSet; }
    QString name() const { return m_stickerSet.name; }
    bool isLibrary() const { return m_stickerSet.isLibrary; }
    QStringList stickerUrls() const;
    QString deleteTitle() const;
    QString deleteButtonTitle() const;

    QCoro::Task<> deleteSet();

    Q_INVOKABLE void close();
    Q_INVOKABLE void requestDelete() { setDeleteConfirm(true); }
    // The alert's buttons; either closes it.
    Q_INVOKABLE void cancelDelete() { setDeleteConfirm(false); }
    Q_INVOKABLE void confirmDelete();

private:
    StickerSet m_stickerSet;
    QPointer<ContentStore> m_store;
    std::function<void()> m_onClose;
    std::function<void()> m_onDeleted;
};
