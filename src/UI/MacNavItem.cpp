/*
 * Each setter stores its value and emits the shared `changed` signal, even when the value is the
 * same.
 */
#include "MacNavItem.h"

void MacNavItem::setItemId(const QString& id) {
    m_itemId = id;
    Q_EMIT changed();
}

void MacNavItem::setTitle(const QString& title) {
    m_title = title;
    Q_EMIT changed();
}

void MacNavItem::setHasToggle(bool has) {
    m_hasToggle = has;
    Q_EMIT changed();
}

void MacNavItem::setIsOn(bool on) {
    m_isOn = on;
    Q_EMIT changed();
}
