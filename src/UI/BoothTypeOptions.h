#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// One booth type of the event sheets' picker: the type text stored on the
// event and sent to the service, and the sentence shown under the picker
// while it is selected.
struct BoothTypeOption {
    QString type;
    QString helper;
};

// The five booth types in segment order, left to right.
const QList<BoothTypeOption>& boothTypeOptions();

// The picker's decisions for QML. Selection is an exact, case-sensitive
// match of the type text: a type the table does not hold selects no segment
// and shows no sentence. Fixed for the life of the process.
class BoothTypeOptions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList types READ types CONSTANT)
public:
    explicit BoothTypeOptions(QObject* parent) : QObject(parent) {}
    static BoothTypeOptions& shared();
    static BoothTypeOptions* create(QQmlEngine*, QJSEngine*);

    static QStringList types();
    // The segment drawn as selected (-1 for none).
    Q_INVOKABLE static int selectedIndex(const QString& selection);
    // The helper of the first row whose type is `selection`, "" for none.
    Q_INVOKABLE static QString helper(const QString& selection);
};
