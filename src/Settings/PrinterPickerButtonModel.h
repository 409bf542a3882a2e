#pragma once

#include "Model/PrinterRole.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AirPrintDiscovery;
class PrinterStore;

// The printer picker of one role: the role's printer name or "No printer
// selected", and a menu labelled "Choose" (no printer yet) or "Change" that
// offers "Refresh" ("Refreshing…" while a scan runs) and the printers found
// ("Searching…" or "No printers found" when there are none). A pick stores
// the printer's name and its live network service name for the role in
// PrinterStore. Observes PrinterStore and AirPrintDiscovery (the shared
// ones unless given). GUI thread.
class PrinterPickerButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "main" or "secondary".
    Q_PROPERTY(QString role READ roleName WRITE setRoleName NOTIFY roleChanged)
    Q_PROPERTY(QString printerName READ printerName NOTIFY changed)
    Q_PROPERTY(bool hasPrinter READ hasPrinter NOTIFY changed)
    Q_PROPERTY(QString menuLabel READ menuLabel NOTIFY changed)
    Q_PROPERTY(QString refreshLabel READ refreshLabel NOTIFY changed)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY changed)
    Q_PROPERTY(QStringList printers READ printers NOTIFY changed)
    Q_PROPERTY(QString emptyLabel READ emptyLabel NOTIFY changed)

public:
    explicit PrinterPickerButtonModel(QObject* parent = nullptr);
    PrinterPickerButtonModel(PrinterStore* store, AirPrintDiscovery* discovery, QObject* parent = nullptr);

    PrinterRole role() const { return m_role; }
    void setRole(PrinterRole role);
    QString roleName() const { return rawValue(m_role); }
    void setRoleName(const QString& name);

    QString printerName() const;
    bool hasPrinter() const;
    QString menuLabel() const { return hasPrinter() ? QStringLiteral("Change") : QStringLiteral("Choose"); }
    QString refreshLabel() const;
    bool isScanning() const;
    QStringList printers() const;
    QString emptyLabel() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void pick(const QString& name);

Q_SIGNALS:
    void roleChanged();
    void changed();

private:
    PrinterStore* m_store;
    AirPrintDiscovery* m_discovery;
    PrinterRole m_role = PrinterRole::main;
};
