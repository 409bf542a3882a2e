#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The small dark sheet that asks for a new event's name and hands it on: it
// creates nothing itself. "Customize Settings" and "Launch Event" each emit
// their choice once with resolvedName, then dismiss; the close button only
// dismisses. Once dismissed the sheet ignores further presses, so a double
// click cannot start two events. A new sheet starts with an empty name.
// GUI thread only.
class NewEventSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString resolvedName READ resolvedName NOTIFY nameChanged)
    Q_PROPERTY(bool dismissed READ dismissed NOTIFY dismissedChanged)

public:
    explicit NewEventSheetModel(QObject* parent = nullptr) : QObject(parent) {}

    const QString& name() const { return m_name; }
    void setName(const QString& name);

    // The name without white space at either end (line breaks and no-break
    // spaces included); "New Event" when nothing is left. No length limit.
    static QString resolvedName(const QString& name);
    QString resolvedName() const { return resolvedName(m_name); }

    bool dismissed() const { return m_dismissed; }

    Q_INVOKABLE void customize();
    Q_INVOKABLE void launch();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void nameChanged();
    void dismissedChanged();
    // The operator's choice, with the resolved name; emitted before dismiss().
    void customizeChosen(const QString& name);
    void launchChosen(const QString& name);
    void dismiss();

private:
    QString m_name;
    bool m_dismissed = false;
};
