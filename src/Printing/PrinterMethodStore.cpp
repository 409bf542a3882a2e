/*
 * Remembers for each printer role which connection method drives it. The constructor reads both
 * roles from the user defaults once; afterwards method() answers from the members, and set()
 * changes the member first and the stored text second.
 */
#include "PrinterMethodStore.h"

#include "Core/UserDefaults.h"

QString rawValue(PrinterConnectionMethod method) {
    switch (method) {
    case PrinterConnectionMethod::airPrint: return QStringLiteral("airPrint");
    case PrinterConnectionMethod::usbD70: return QStringLiteral("usbD70");
    }
    return {};
}

namespace {
PrinterConnectionMethod storedConnectionMethod(PrinterRole role) {
    const QVariant stored = UserDefaults::standard().value(PrinterMethodStore::key(role));
    // The type check stops a stored value of another kind, such as a one-item string list, from
    // converting to a matching text.
    return stored.typeId() == QMetaType::QString && stored.toString() == QLatin1String("usbD70")
               ? PrinterConnectionMethod::usbD70
               : PrinterConnectionMethod::airPrint;
}
}  // namespace

PrinterMethodStore::PrinterMethodStore(QObject* parent) : QObject(parent) {
    m_main = storedConnectionMethod(PrinterRole::main);
    m_secondary = storedConnectionMethod(PrinterRole::secondary);
}

PrinterMethodStore& PrinterMethodStore::shared() {
    static PrinterMethodStore* store = new PrinterMethodStore();
    return *store;
}

QString PrinterMethodStore::key(PrinterRole role) {
    return QStringLiteral("vorquillane.printer.") + rawValue(role) + QStringLiteral(".method");
}

PrinterConnectionMethod PrinterMethodStore::method(PrinterRole role) const {
    return role == PrinterRole::main ? m_main : m_secondary;
}

void PrinterMethodStore::set(PrinterConnectionMethod method, PrinterRole role) {
    if (role == PrinterRole::main) {
        setMain(method);
    } else {
        setSecondary(method);
    }
    // Changing the usbD70 text in rawValue() alone would make saved choices load as airPrint,
    // because storedConnectionMethod() compares with its own literal.
    UserDefaults::standard().setValue(key(role), rawValue(method));
}
