#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One choice of an AppDropdownMenu: its title, its identity (compared with
// the menu's selectedID; the title when no id is given: QML reserves "id",
// so it is `rowId` there), whether it is drawn in the danger colour, and the
// `action` signal the menu emits when the row is chosen (after closing).
//
//   AppMenuRow { title: "Remove"; isDestructive: true; onAction: model.remove() }
//
// Main thread only.
class AppMenuRow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString rowId READ rowId WRITE setRowId RESET resetRowId NOTIFY changed)
    Q_PROPERTY(bool isDestructive READ isDestructive WRITE setIsDestructive NOTIFY changed)
public:
    explicit AppMenuRow(QObject* parent = nullptr) : QObject(parent) {}
    AppMenuRow(const QString& title, std::optional<QString> id, bool isDestructive, QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString rowId() const { return m_id.value_or(m_title); }
    void setRowId(const QString& id);
    void resetRowId();
    bool isDestructive() const { return m_isDestructive; }
    void setIsDestructive(bool destructive);

    // Runs the row's action.
    Q_INVOKABLE void choose() { Q_EMIT action(); }

Q_SIGNALS:
    void changed();
    void action();

private:
    QString m_title;
    std::optional<QString> m_id;
    bool m_isDestructive = false;
};
