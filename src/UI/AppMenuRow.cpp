/*
 * Holds one menu choice; each setter stores its value and emits the shared changed signal, even
 * for an equal value.
 */
#include "AppMenuRow.h"

AppMenuRow::AppMenuRow(const QString& title, std::optional<QString> id, bool isDestructive, QObject* parent)
    : QObject(parent), m_title(title), m_id(std::move(id)), m_isDestructive(isDestructive) {}

void AppMenuRow::setTitle(const QString& title) {
    m_title = title;
    Q_EMIT changed();
}

void AppMenuRow::setRowId(const QString& id) {
    // An empty id still counts as given; only resetRowId() brings back the title.
    m_id = id;
    Q_EMIT changed();
}

void AppMenuRow::resetRowId() {
    m_id.reset();
    Q_EMIT changed();
}

void AppMenuRow::setIsDestructive(bool destructive) {
    m_isDestructive = destructive;
    Q_EMIT changed();
}
