/*
 * Translates the exposure texts of the settings into the numeric codes the camera uses, one hash
 * per setting. A code means something only together with its property: 0x48 is ISO 100, a shutter
 * speed of 1/4 and an aperture of 16.0. Lookup is by exact text, and a hash keeps no order, so the
 * order for display comes from CameraDSLROptions.
 */
#include "Model/CanonEOSValues.h"

namespace CanonEOSValues {

// Doubling the ISO adds 8 to the code: "100" is 0x48, "200" is 0x50 and "400" is 0x58. The third
// stops between them add 3, 2 and 3, which helps when checking an entry.
const QHash<QString, quint16>& iso() {
    static const QHash<QString, quint16> table{
        {QStringLiteral("100"), 0x48},  {QStringLiteral("125"), 0x4B},   {QStringLiteral("160"), 0x4D},
        {QStringLiteral("200"), 0x50},  {QStringLiteral("250"), 0x53},   {QStringLiteral("320"), 0x55},
        {QStringLiteral("400"), 0x58},  {QStringLiteral("500"), 0x5B},   {QStringLiteral("640"), 0x5D},
        {QStringLiteral("800"), 0x60},  {QStringLiteral("1000"), 0x63},  {QStringLiteral("1250"), 0x65},
        {QStringLiteral("1600"), 0x68}, {QStringLiteral("2000"), 0x6B},  {QStringLiteral("2500"), 0x6D},
        {QStringLiteral("3200"), 0x70}, {QStringLiteral("4000"), 0x73},  {QStringLiteral("5000"), 0x75},
        {QStringLiteral("6400"), 0x78}, {QStringLiteral("8000"), 0x7B},  {QStringLiteral("10000"), 0x7D},
        {QStringLiteral("12800"), 0x80},
    };
    return table;
}

// Halving the exposure time adds 8: "1" is 0x38, "0.5" is 0x40 and "1/4" is 0x48. The steps in
// between are not regular ("13" is 0x1B but "10" is 0x1C), so codes have to be looked up, not
// computed from the position in the list.
const QHash<QString, quint16>& shutterSpeed() {
    static const QHash<QString, quint16> table{
        {QStringLiteral("Bulb"), 0x04},   {QStringLiteral("30"), 0x10},     {QStringLiteral("25"), 0x13},
        {QStringLiteral("20"), 0x15},     {QStringLiteral("15"), 0x18},     {QStringLiteral("13"), 0x1B},
        {QStringLiteral("10"), 0x1C},     {QStringLiteral("8"), 0x20},      {QStringLiteral("6"), 0x24},
        {QStringLiteral("5"), 0x25},      {QStringLiteral("4"), 0x28},      {QStringLiteral("3.2"), 0x2B},
        {QStringLiteral("2.5"), 0x2D},    {QStringLiteral("2"), 0x30},      {QStringLiteral("1.6"), 0x33},
        {QStringLiteral("1.3"), 0x35},    {QStringLiteral("1"), 0x38},      {QStringLiteral("0.8"), 0x3B},
        {QStringLiteral("0.6"), 0x3D},    {QStringLiteral("0.5"), 0x40},    {QStringLiteral("0.4"), 0x43},
        {QStringLiteral("0.3"), 0x44},    {QStringLiteral("1/4"), 0x48},    {QStringLiteral("1/5"), 0x4B},
        {QStringLiteral("1/6"), 0x4C},    {QStringLiteral("1/8"), 0x50},    {QStringLiteral("1/10"), 0x54},
        {QStringLiteral("1/13"), 0x55},   {QStringLiteral("1/15"), 0x58},   {QStringLiteral("1/20"), 0x5C},
        {QStringLiteral("1/25"), 0x5D},   {QStringLiteral("1/30"), 0x60},   {QStringLiteral("1/40"), 0x63},
        {QStringLiteral("1/50"), 0x65},   {QStringLiteral("1/60"), 0x68},   {QStringLiteral("1/80"), 0x6B},
        {QStringLiteral("1/100"), 0x6D},  {QStringLiteral("1/125"), 0x70},  {QStringLiteral("1/160"), 0x73},
        {QStringLiteral("1/200"), 0x75},  {QStringLiteral("1/250"), 0x78},  {QStringLiteral("1/320"), 0x7B},
        {QStringLiteral("1/400"), 0x7D},  {QStringLiteral("1/500"), 0x80},  {QStringLiteral("1/640"), 0x83},
        {QStringLiteral("1/800"), 0x85},  {QStringLiteral("1/1000"), 0x88}, {QStringLiteral("1/1250"), 0x8B},
        {QStringLiteral("1/1600"), 0x8D}, {QStringLiteral("1/2000"), 0x90}, {QStringLiteral("1/2500"), 0x93},
        {QStringLiteral("1/3200"), 0x95}, {QStringLiteral("1/4000"), 0x98},
    };
    return table;
}

// A full stop adds 8 here too: "8.0" is 0x38, "11.0" is 0x40 and "16.0" is 0x48. A larger number
// means a smaller opening, so codes rise as light falls.
const QHash<QString, quint16>& aperture() {
    static const QHash<QString, quint16> table{
        {QStringLiteral("4.5"), 0x2C},  {QStringLiteral("5.0"), 0x2D},  {QStringLiteral("5.6"), 0x30},
        {QStringLiteral("6.3"), 0x33},  {QStringLiteral("7.1"), 0x35},  {QStringLiteral("8.0"), 0x38},
        {QStringLiteral("9.0"), 0x3B},  {QStringLiteral("10.0"), 0x3D}, {QStringLiteral("11.0"), 0x40},
        {QStringLiteral("13.0"), 0x43}, {QStringLiteral("14.0"), 0x45}, {QStringLiteral("16.0"), 0x48},
        {QStringLiteral("18.0"), 0x4B}, {QStringLiteral("20.0"), 0x4D}, {QStringLiteral("22.0"), 0x50},
    };
    return table;
}

// Here 0 is a real code, "auto". QHash::value() also returns 0 for a missing key, so a caller must
// use contains() or find() to tell an unknown text from "auto". The codes are not contiguous:
// "shade" is 8, straight after 4.
const QHash<QString, quint8>& whiteBalance() {
    static const QHash<QString, quint8> table{
        {QStringLiteral("auto"), 0},     {QStringLiteral("daylight"), 1},         {QStringLiteral("cloudy"), 2},
        {QStringLiteral("tungsten"), 3}, {QStringLiteral("whiteFluorescent"), 4}, {QStringLiteral("shade"), 8},
    };
    return table;
}

}  // namespace CanonEOSValues
