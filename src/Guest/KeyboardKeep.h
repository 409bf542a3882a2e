#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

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
    Q_PROPERTY(QList<QObject*> items READ items WRITE setItems NOTIFY itemsChanged)
public:
    explicit KeyboardKeep(QObject* attachee = nullptr) : QObject(attachee) {}
    static KeyboardKeep* qmlAttachedProperties(QObject* attachee) { return new KeyboardKeep(attachee); }

    QList<QObject*> items() const;
    void setItems(const QList<QObject*>& items);

    // The visible items kept with `field`: its own list, then those of the
    // items it lies in, outwards.
    static QList<QQuickItem*> companionsOf(QQuickItem* field);

Q_SIGNALS:
    void itemsChanged();

private:
    QList<QPointer<QObject>> m_items;
};
