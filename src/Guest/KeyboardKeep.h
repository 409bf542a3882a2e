#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// What a screen attaches to a text field, or to an item that holds fields, to
// name the controls that must stay in sight with the field while the docked
// touch keyboard covers the window's bottom:
//
//   TextField {
//       KeyboardKeep.items: [errorLine, loginButton]
//   }
//
// Most needed first. The touch keyboard panel reads the list of the focused
// field and of each item it lies in (the field's own first) and moves the
// window's content so that the field and as many of them as fit lie above
// the keyboard (KeyboardClearance). Hidden or destroyed items count for
// nothing. Main thread only.
class KeyboardKeep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("KeyboardKeep is an attached property")
    QML_ATTACHED(KeyboardKeep)
    Q_PROPERTY(QQmlListProperty<QQuickItem> items READ items NOTIFY itemsChanged)
public:
    explicit KeyboardKeep(QObject* attachee = nullptr) : QObject(attachee) {}
    static KeyboardKeep* qmlAttachedProperties(QObject* attachee) { return new KeyboardKeep(attachee); }

    QQmlListProperty<QQuickItem> items();

    // The visible items kept with `field`: its own list, then those of the
    // items it lies in, outwards.
    static QList<QQuickItem*> companionsOf(QQuickItem* field);

Q_SIGNALS:
    void itemsChanged();

private:
    static void append(QQmlListProperty<QQuickItem>* list, QQuickItem* item);
    static qsizetype count(QQmlListProperty<QQuickItem>* list);
    static QQuickItem* at(QQmlListProperty<QQuickItem>* list, qsizetype index);
    static void clear(QQmlListProperty<QQuickItem>* list);

    QList<QPointer<QQuickItem>> m_items;
};
