#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlComponent;
class QQuickItem;

// A menu's entries made the first time the menu is about to open, instead of
// with its window: a window's menu bar shows only the menus' titles, and
// making every entry of every menu would hold up the window's first frame.
// `entries` is a component whose root item holds the entries as its child
// items, in the order the menu shows them; they are made in the component's
// own context, so their bindings see what the menu's file sees. The entries
// are made once and live as long as this object.
class DeferredMenuEntries : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The Controls Menu that shows the entries.
    Q_PROPERTY(QObject* menu READ menu WRITE setMenu NOTIFY menuChanged)
    Q_PROPERTY(QQmlComponent* entries READ entries WRITE setEntries NOTIFY entriesChanged)
    Q_PROPERTY(bool made READ made NOTIFY madeChanged)

public:
    explicit DeferredMenuEntries(QObject* parent = nullptr);
    ~DeferredMenuEntries() override;

    QObject* menu() const { return m_menu; }
    void setMenu(QObject* menu);
    QQmlComponent* entries() const { return m_entries; }
    void setEntries(QQmlComponent* entries);
    bool made() const { return m_holder != nullptr; }

    // Makes the entries and adds them to the menu, if not done yet; the menu's
    // aboutToShow() calls it.
    Q_INVOKABLE void make();

Q_SIGNALS:
    void menuChanged();
    void entriesChanged();
    void madeChanged();

private:
    QPointer<QObject> m_menu;
    QPointer<QQmlComponent> m_entries;
    QMetaObject::Connection m_aboutToShow;
    QPointer<QQuickItem> m_holder;
};
