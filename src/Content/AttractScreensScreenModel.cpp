/*
 * Supplies the attract screen parts of the shared content screen. Rows live in the list model,
 * which answers count and name lookups and whose reset is passed on as a change of content state.
 */
#include "AttractScreensScreenModel.h"

#include "Service/ContentStore.h"

AttractScreensScreenModel::AttractScreensScreenModel(QObject* parent) : AttractScreensScreenModel(nullptr, parent) {}

AttractScreensScreenModel::AttractScreensScreenModel(ContentStore* store, QObject* parent)
    : OwnContentScreenModel(store, parent), m_screens(new AttractScreenListModel(this)) {
    connect(m_screens, &QAbstractItemModel::modelReset, this, &AttractScreensScreenModel::contentStateChanged);
}

AttractScreensScreenModel::~AttractScreensScreenModel() = default;

int AttractScreensScreenModel::itemCount() const { return m_screens->count(); }

std::optional<QString> AttractScreensScreenModel::nameOf(const QString& itemId) const {
    if (std::optional<RemoteAttractScreen> item = m_screens->find(itemId)) return item->name;
    return std::nullopt;
}

QObject* AttractScreensScreenModel::makeCreateSheet() {
    // The sheet's close() runs both callbacks from copies, the second possibly after the sheet has
    // ended; they therefore capture this model, guarded, and nothing of the sheet.
    QPointer<AttractScreensScreenModel> self(this);
    return new AttractScreenCreateSheetModel(
        m_store, [self] { if (self) self->closeSheet(); }, [self] { if (self) self->sheetCreated(); }, this);
}

QCoro::Task<std::function<void()>> AttractScreensScreenModel::fetch(ContentStore& store) {
    QList<RemoteAttractScreen> screens = co_await store.fetchAttractScreens();
    // The rows travel inside the returned function and reach the list when the caller runs it.
    co_return [this, screens = std::move(screens)] { m_screens->setItems(screens); };
}

QCoro::Task<> AttractScreensScreenModel::deleteRemote(ContentStore& store, QString itemId) {
    // An exception from the store passes on to the awaiting caller.
    co_await store.deleteAttractScreen(std::move(itemId));
}
