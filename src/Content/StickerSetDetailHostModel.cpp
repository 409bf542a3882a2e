/*
 * Backs the sheet of one sticker set and runs its deletion. Confirming closes the alert and starts
 * deleteSet, which sends the request and then either restores the sheet with an error or calls the
 * opener's callback. The sheet does not close itself: close and a finished deletion both leave
 * that to the opener.
 */
#include "StickerSetDetailHostModel.h"

#include "Content/ContentScreenRules.h"
#include "Content/StickerSetListModel.h"
#include "Service/ContentStore.h"

StickerSetDetailHostModel::StickerSetDetailHostModel(StickerSet stickerSet, ContentStore* store,
                                                     std::function<void()> onClose, std::function<void()> onDeleted,
                                                     QObject* parent)
    : QObject(parent),
      m_stickerSet(std::move(stickerSet)),
      m_store(store),
      m_onClose(std::move(onClose)),
      m_onDeleted(std::move(onDeleted)) {}

QStringList StickerSetDetailHostModel::stickerUrls() const { return StickerSetListModel::stickerUrls(m_stickerSet); }

QString StickerSetDetailHostModel::deleteTitle() const { return ContentScreenRules::deleteTitle(m_stickerSet.name); }

QString StickerSetDetailHostModel::deleteButtonTitle() const {
    return m_deleting ? QStringLiteral("Deleting…") : QStringLiteral("Delete");
}

void StickerSetDetailHostModel::close() {
    if (m_onClose) m_onClose();
}

void StickerSetDetailHostModel::confirmDelete() {
    setDeleteConfirm(false);
    deleteSet();
}

QCoro::Task<> StickerSetDetailHostModel::deleteSet() {
    QPointer<StickerSetDetailHostModel> self(this);
    QPointer<ContentStore> store = m_store;
    // Library sets are refused here as well, whatever the view offers, and `deleting` stays false.
    if (!store || m_stickerSet.isLibrary) co_return;
    setDeleting(true);
    // Copied into the coroutine's frame, since m_onDeleted goes with the model if that is deleted
    // during the await.
    const std::function<void()> onDeleted = m_onDeleted;
    QString error;
    try {
        co_await store->deleteStickerSet(m_stickerSet.id);
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (!error.isEmpty()) {
        if (!self) co_return;
        setError(error);
        // Clearing the flag turns the button's text back to "Delete" for another try.
        setDeleting(false);
        co_return;
    }
    // The opener hears of the deletion even when its sheet went meanwhile.
    if (onDeleted) onDeleted();
}
