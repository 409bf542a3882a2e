/*
 * Presents the sharing options to QML as a flat list whose rows are fixed and whose on/off state
 * is the only thing that varies. The state is one set, replaced as a whole by setShown(), and
 * data() answers from it by membership.
 */
#include "Settings/SharingOptionListModel.h"

SharingOptionListModel::SharingOptionListModel(QObject* parent) : QAbstractListModel(parent) {}

const QList<SharingOption>& SharingOptionListModel::options() {
    static const QList<SharingOption> all = allCases<SharingOption>();
    return all;
}

// The new set is stored before the signals go out, because a view may call data() from inside
// dataChanged. Going from {email} to {email, sms} signals the sms row alone.
void SharingOptionListModel::setShown(const QSet<SharingOption>& shown) {
    const QSet<SharingOption> before = m_shown;
    m_shown = shown;
    for (int row = 0; row < options().size(); ++row) {
        const SharingOption option = options().at(row);
        if (m_shown.contains(option) != before.contains(option)) Q_EMIT dataChanged(index(row), index(row), {IsOnRole});
    }
}

int SharingOptionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(options().size());
}

QVariant SharingOptionListModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid and foreign indexes, so at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const SharingOption option = options().at(index.row());
    switch (role) {
    case OptionIdRole: return rawValue(option);
    case TitleRole: return title(option);
    case SystemImageRole: return systemImage(option);
    case IsOnRole: return m_shown.contains(option);
    }
    return {};
}

QHash<int, QByteArray> SharingOptionListModel::roleNames() const {
    return {{OptionIdRole, "optionId"}, {TitleRole, "optionTitle"}, {SystemImageRole, "optionImage"},
            {IsOnRole, "optionOn"}};
}
