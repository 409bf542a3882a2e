/*
 * Builds a menu's entries from a component when the menu first announces that it will open, then
 * hands them to the menu one by one.
 */
#include "UI/DeferredMenuEntries.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>

DeferredMenuEntries::DeferredMenuEntries(QObject* parent) : QObject(parent) {}

DeferredMenuEntries::~DeferredMenuEntries() = default;

void DeferredMenuEntries::setMenu(QObject* menu) {
    if (m_menu == menu) return;
    // Without this the previous menu's aboutToShow() would still trigger make().
    disconnect(m_aboutToShow);
    m_menu = menu;
    if (m_menu) m_aboutToShow = connect(m_menu, SIGNAL(aboutToShow()), this, SLOT(make()));
    emit menuChanged();
}

void DeferredMenuEntries::setEntries(QQmlComponent* entries) {
    if (m_entries == entries) return;
    m_entries = entries;
    emit entriesChanged();
}

void DeferredMenuEntries::make() {
    // A call that comes before both properties are set changes nothing, so a later opening tries
    // again.
    if (m_holder || !m_menu || !m_entries) return;
    QQmlContext* context = m_entries->creationContext();
    QObject* made = m_entries->create(context ? context : qmlContext(this));
    auto* holder = qobject_cast<QQuickItem*>(made);
    if (!holder) {
        qWarning("DeferredMenuEntries: the entries' root must be an Item holding the entries");
        delete made;
        return;
    }
    // The holder owns the entries (their object parent) and goes with this object.
    holder->setParent(this);
    m_holder = holder;
    // addItem() takes each entry into the menu's own list, in order.
    const QList<QQuickItem*> entries = holder->childItems();
    // The loop runs over a copy of the child list, so entries leaving the holder do not disturb
    // it.
    for (QQuickItem* entry : entries) QMetaObject::invokeMethod(m_menu, "addItem", Q_ARG(QQuickItem*, entry));
    emit madeChanged();
}
