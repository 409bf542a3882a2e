#pragma once

#include "Operator/AccountDestination.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The account area's one decision: which section shows. It starts on
// `initialSection`; choosing another section replaces the section's screen
// (the view builds it afresh from `screenSource` with `screenModel`),
// choosing the one shown changes nothing. GUI thread only.
class AccountAreaModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // An AccountDestination; the view sets it once, before it is shown.
    Q_PROPERTY(int initialSection READ initialSection WRITE setInitialSection NOTIFY sectionChanged)
    Q_PROPERTY(int section READ sectionValue NOTIFY sectionChanged)
    // The side list's labels and platform symbols, in order.
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    Q_PROPERTY(QStringList symbols READ symbols CONSTANT)
    // The shown section's screen file.
    Q_PROPERTY(QUrl screenSource READ screenSource NOTIFY sectionChanged)
    // Models handed in for the sections' screens (fixtures); null lets each
    // screen make its own. `screenModel` is the shown section's.
    Q_PROPERTY(QObject* profileModel READ profileModel WRITE setProfileModel NOTIFY screenModelChanged)
    Q_PROPERTY(QObject* devicesModel READ devicesModel WRITE setDevicesModel NOTIFY screenModelChanged)
    Q_PROPERTY(QObject* securityModel READ securityModel WRITE setSecurityModel NOTIFY screenModelChanged)
    Q_PROPERTY(QObject* screenModel READ screenModel NOTIFY screenModelChanged)

public:
    explicit AccountAreaModel(QObject* parent = nullptr);

    AccountDestination section() const { return m_section; }
    int sectionValue() const { return int(m_section); }
    int initialSection() const { return int(m_initialSection); }
    void setInitialSection(int section);
    static QStringList labels();
    static QStringList symbols();
    QUrl screenSource() const;
    QObject* profileModel() const { return m_profileModel; }
    void setProfileModel(QObject* model);
    QObject* devicesModel() const { return m_devicesModel; }
    void setDevicesModel(QObject* model);
    QObject* securityModel() const { return m_securityModel; }
    void setSecurityModel(QObject* model);
    QObject* screenModel() const;

    // Ignores anything but the three sections, and the section shown.
    Q_INVOKABLE void choose(int section);

Q_SIGNALS:
    void sectionChanged();
    void screenModelChanged();

private:
    AccountDestination m_initialSection = AccountDestination::profile;
    AccountDestination m_section = AccountDestination::profile;
    QPointer<QObject> m_profileModel;
    QPointer<QObject> m_devicesModel;
    QPointer<QObject> m_securityModel;
};
