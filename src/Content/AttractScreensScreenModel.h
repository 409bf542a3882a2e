#pragma once

#include "Content/AttractScreenCreateSheetModel.h"
#include "Content/AttractScreenListModel.h"
#include "Content/OwnContentScreenModel.h"
#include "Model/RemoteAttractScreen.h"

#include <QSizeF>

#include <QtQml/qqmlregistration.h>

// The state of the "Attract Screens" section: the account's attract screens, the creation sheet and the
// delete alert.
class AttractScreensScreenModel : public OwnContentScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AttractScreenListModel* screens READ screens CONSTANT)
    // The sheet while it shows, else null; each opening makes a new one.
    Q_PROPERTY(AttractScreenCreateSheetModel* createSheet READ createSheet NOTIFY createOpenChanged)

public:
    explicit AttractScreensScreenModel(QObject* parent = nullptr);
    explicit AttractScreensScreenModel(ContentStore* store, QObject* parent = nullptr);
    ~AttractScreensScreenModel() override;

    AttractScreenListModel* screens() const { return m_screens; }
    AttractScreenCreateSheetModel* createSheet() const { return static_cast<AttractScreenCreateSheetModel*>(createSheetObject()); }

    // The card's preview box: the screen's aspect fitted into the card's
    // width × 128.
    Q_INVOKABLE QSizeF previewSize(double aspect, double availableWidth) const {
        return AttractScreenListModel::previewSize(aspect, availableWidth);
    }

protected:
    int itemCount() const override;
    std::optional<QString> nameOf(const QString& itemId) const override;
    QObject* makeCreateSheet() override;
    QCoro::Task<std::function<void()>> fetch(ContentStore& store) override;
    QCoro::Task<> deleteRemote(ContentStore& store, QString itemId) override;

private:
    AttractScreenListModel* m_screens;
};
