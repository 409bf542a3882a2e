#pragma once

#include "Core/Published.h"
#include "Model/PrinterRole.h"

#include <QObject>

// How a printer role is driven: over the network and the local print system
// (`airPrint`), or through the companion tool to the USB dye-sublimation
// printer (`usbD70`).
enum class PrinterConnectionMethod { airPrint, usbD70 };

template <>
struct Vocabulary<PrinterConnectionMethod> {
    static constexpr std::array cases{PrinterConnectionMethod::airPrint, PrinterConnectionMethod::usbD70};
};
QString rawValue(PrinterConnectionMethod method);

// Each role's connection method, kept in the user defaults under
// "vorquillane.printer.<role>.method" (the raw value). Loaded once: exactly
// "usbD70" gives usbD70, anything else airPrint. GUI thread.
class PrinterMethodStore : public QObject {
    Q_OBJECT
    VQ_PUBLISHED(PrinterConnectionMethod, main, setMain, PrinterConnectionMethod::airPrint)
    VQ_PUBLISHED(PrinterConnectionMethod, secondary, setSecondary, PrinterConnectionMethod::airPrint)
public:
    explicit PrinterMethodStore(QObject* parent = nullptr);
    static PrinterMethodStore& shared();

    static QString key(PrinterRole role);

    PrinterConnectionMethod method(PrinterRole role) const;
    // Sets the role's value, then writes it through.
    void set(PrinterConnectionMethod method, PrinterRole role);
};
