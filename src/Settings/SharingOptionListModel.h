#pragma once

#include "Model/SharingOption.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>

// The five rows of the device's sharing settings, one per SharingOption in
// its declared order, each with its id, title, symbol and whether it is on.
// Its owner hands it the shown set; only rows whose value moved change.
class SharingOptionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sharing settings screen's model makes its rows.")
public:
    enum Role { OptionIdRole = Qt::UserRole + 1, TitleRole, SystemImageRole, IsOnRole };

    explicit SharingOptionListModel(QObject* parent = nullptr);

    static const QList<SharingOption>& options();
    void setShown(const QSet<SharingOption>& shown);
    const QSet<SharingOption>& shown() const { return m_shown; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QSet<SharingOption> m_shown;
};
