#pragma once

#include "Operator/AccountDestination.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The account area's one decision: which section shows. It starts on
// `initialSection`; choosing another section replaces the section's screen
// (the view builds it afresh), choosing the one shown changes nothing.
// GUI thread only.
class AccountAreaModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // An AccountDestination; the view sets it once, before it is shown.
    Q_PROPERTY(int initialSection READ initialSection WRITE setInitialSection NOTIFY sectionChanged)
    Q_PROPERTY(int section READ sectionValue NOTIFY sectionChanged)
    // The side list's labels and platform symbols, in order.
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    Q_PROPERTY(QStringList symbols READ symbols CONSTANT)

public:
    explicit AccountAreaModel(QObject* parent = nullptr);

    AccountDestination section() const { return m_section; }
    int sectionValue() const { return int(m_section); }
    int initialSection() const { return int(m_initialSection); }
    void setInitialSection(int section);
    static QStringList labels();
    static QStringList symbols();

    // Ignores anything but the three sections, and the section shown.
    Q_INVOKABLE void choose(int section);

Q_SIGNALS:
    void sectionChanged();

private:
    AccountDestination m_initialSection = AccountDestination::profile;
    AccountDestination m_section = AccountDestination::profile;
};
