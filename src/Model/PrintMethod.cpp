/*
 * Gives the one print method its raw value and title; an uncovered value yields a null string.
 */
#include "PrintMethod.h"

QString rawValue(PrintMethod method) {
    switch (method) {
    case PrintMethod::airPrint: return QStringLiteral("airPrint");
    }
    return {};
}

QString title(PrintMethod method) {
    switch (method) {
    case PrintMethod::airPrint: return QStringLiteral("AirPrint");
    }
    return {};
}
