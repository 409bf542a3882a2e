#include "EventIcon.h"

namespace {

QString num(double value) { return QString::number(value, 'f', 1); }

}  // namespace

QString EventIcon::circle(double cx, double cy, double r) {
    return QStringLiteral("M%1 %2 a%3 %3 0 1 0 %4 0 a%3 %3 0 1 0 %5 0z")
        .arg(num(cx - r), num(cy), num(r), num(2 * r), num(-2 * r));
}

QString EventIcon::roundedRect(double x, double y, double w, double h, double r) {
    return QStringLiteral(
               "M%1 %2 h%3 a%4 %4 0 0 1 %4 %4 v%5 a%4 %4 0 0 1 %6 %4 h%7 a%4 %4 0 0 1 %6 %6 "
               "v%8 a%4 %4 0 0 1 %4 %6z")
        .arg(num(x + r), num(y), num(w - 2 * r), num(r), num(h - 2 * r), num(-r),
             num(-(w - 2 * r)), num(-(h - 2 * r)));
}

QStringList EventIcon::paths(const QString& name) {
    if (name == QLatin1String("lock"))
        return {QStringLiteral("M7 11V8a5 5 0 0110 0v3"), roundedRect(5, 11, 14, 10, 2)};
    if (name == QLatin1String("clock"))
        return {circle(12, 12, 9), QStringLiteral("M12 7v5l3 2")};
    return {};
}

QString EventIcon::pathData(const QString& name) { return paths(name).join(QLatin1Char(' ')); }
