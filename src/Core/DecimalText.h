#pragma once

#include <QString>

// A 64-bit float as log lines print it: the shortest text that reads back as
// the same value, always with a decimal point ("1.0", "6.5", "-0.0",
// "0.0001"), in exponent form below 1e-4 and from 1e16 on ("1e-05",
// "1e+16"), and "nan", "inf" or "-inf".
QString decimalText(double value);
