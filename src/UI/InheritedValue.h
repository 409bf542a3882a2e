#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// A value handed down the item tree, read by whatever lies below: the value
// of the property `name` on `from` or its nearest ancestor item that has
// such a property set to something (not undefined or null). An ancestor
// provides it by declaring the property, e.g. the settings editor's
//   property var openSettingsPreview: function() { ... }
// and the panel below reads
//   InheritedValue { id: preview; from: panel; name: "openSettingsPreview" }
// `provider` is the item it came from (null when none has it; `value` is
// then undefined). Both follow re-parenting anywhere along the chain and
// changes of the provider's property.
//
// Main thread only.
class InheritedValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* from READ from WRITE setFrom NOTIFY fromChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    Q_PROPERTY(QObject* provider READ provider NOTIFY valueChanged)
    Q_PROPERTY(bool available READ available NOTIFY valueChanged)
public:
    explicit InheritedValue(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* from() const { return m_from; }
    void setFrom(QQuickItem* from);
    QString name() const { return m_name; }
    void setName(const QString& name);
    QVariant value() const { return m_value; }
    QObject* provider() const { return m_provider; }
    bool available() const { return m_provider != nullptr; }

    // Calls the value when it is a function (an inherited action); does
    // nothing otherwise.
    Q_INVOKABLE void call();

    // The nearest provider of `name` at or above `item`, or null.
    static QObject* nearestProvider(QQuickItem* item, const QString& name, QVariant* value = nullptr);

Q_SIGNALS:
    void fromChanged();
    void nameChanged();
    void valueChanged();

private Q_SLOTS:
    void resolve();

private:
    void unwatch();

    QPointer<QQuickItem> m_from;
    QString m_name;
    QVariant m_value;
    QPointer<QObject> m_provider;
    QList<QPointer<QObject>> m_watched;
};
