#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One row of a MacSettingsPanel's navigation card: its identity (compared
// with the panel's `selected`; QML reserves "id", so it is `itemId`), its
// title and, when `hasToggle`, a small switch at its end showing `isOn`.
// The switch does not change `isOn` itself: a press emits toggled(on) with
// the new value, and the caller, who owns the value, writes it back:
//
//   MacNavItem { itemId: "gif"; title: "GIF"; hasToggle: true
//                isOn: model.gifEnabled; onToggled: (on) => model.gifEnabled = on }
//
// Main thread only.
class MacNavItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(bool hasToggle READ hasToggle WRITE setHasToggle NOTIFY changed)
    Q_PROPERTY(bool isOn READ isOn WRITE setIsOn NOTIFY changed)
public:
    explicit MacNavItem(QObject* parent = nullptr) : QObject(parent) {}

    QString itemId() const { return m_itemId; }
    void setItemId(const QString& id);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    bool hasToggle() const { return m_hasToggle; }
    void setHasToggle(bool has);
    bool isOn() const { return m_isOn; }
    void setIsOn(bool on);

    // The row's switch was pressed: asks for the flipped value.
    Q_INVOKABLE void flip() { Q_EMIT toggled(!m_isOn); }

Q_SIGNALS:
    void changed();
    void toggled(bool on);

private:
    QString m_itemId;
    QString m_title;
    bool m_hasToggle = false;
    bool m_isOn = false;
};
