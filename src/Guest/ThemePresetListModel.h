#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

struct BoothEvent;

// The welcome screen editor's preset swatches: every theme preset in list
// order with its two colours, and which one is the record's background. Only
// the rows whose highlight flips report a change.
class ThemePresetListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by WelcomeScreenEditorModel.")
public:
    enum Role { NameRole = Qt::UserRole + 1, StartColorRole, EndColorRole, CurrentRole, IndexRole };

    explicit ThemePresetListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Marks the presets that `event` shows.
    void follow(const BoothEvent& event);
    bool isCurrent(int row) const { return m_current.value(row, false); }

private:
    QList<bool> m_current;
};
