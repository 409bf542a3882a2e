#pragma once

#include "Content/TemplatesManagerModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class EventStore;

// What the templates manager's view makes: its rows, handed to QML as a
// property (a list model made in QML itself needs its base type described
// to QML's tools, which a holder avoids).
class TemplatesManagerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/EventStore.h")
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(TemplatesManagerModel* rows READ rows CONSTANT)

public:
    explicit TemplatesManagerState(QObject* parent = nullptr) : QObject(parent), m_rows(new TemplatesManagerModel(this)) {
        connect(m_rows, &TemplatesManagerModel::storeChanged, this, &TemplatesManagerState::storeChanged);
    }

    EventStore* store() const { return m_rows->store(); }
    void setStore(EventStore* store) { m_rows->setStore(store); }
    TemplatesManagerModel* rows() const { return m_rows; }

Q_SIGNALS:
    void storeChanged();

private:
    TemplatesManagerModel* m_rows;
};
