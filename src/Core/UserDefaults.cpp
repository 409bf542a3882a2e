/*
 * Layers command-line arguments over an INI file. The typed getters go through value(), which
 * looks in the argument table first and then in QSettings, and convert what they get, mostly text.
 * Writes go to QSettings alone and announce the key with valueChanged. File access uses the
 * escaped form of a key, while arguments and signals use the plain one.
 */
#include "UserDefaults.h"

#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {

// QSettings treats "/" and "\" in a key as group separators; defaults keys
// are flat names, so those characters are escaped to keep them flat.
QString settingsKey(const QString& key) {
    QString out = key;
    // The percent sign goes first: done later, it would escape the escapes, turning "a/b" into
    // "a%252Fb" instead of "a%2Fb".
    out.replace(QLatin1Char('%'), QStringLiteral("%25"));
    out.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    out.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return out;
}

std::optional<bool> boolFromText(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("yes") || t == QLatin1String("true") || t == QLatin1String("1")) return true;
    if (t == QLatin1String("no") || t == QLatin1String("false") || t == QLatin1String("0")) return false;
    bool ok = false;
    const double number = t.toDouble(&ok);
    // Other numbers count as true unless zero: "2" is true, "0.0" false. Text such as "maybe"
    // gives no answer, and boolean() then uses its fallback.
    if (ok) return number != 0.0;
    return std::nullopt;
}

}  // namespace

UserDefaults::UserDefaults(const QString& filePath, QObject* parent) : QObject(parent) {
    const QString path = filePath.isEmpty()
                             ? AppPaths::configHome() + QStringLiteral("/Vorquillane/Vorquillane.ini")
                             : filePath;
    AppPaths::ensureDirectory(QFileInfo(path).absolutePath());
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standard() {
    // Built on the first call and kept until the process ends. The arguments are read at that
    // moment, so the application object has to exist by then for them to count.
    static UserDefaults* instance = [] {
        auto* defaults = new UserDefaults();
        if (QCoreApplication::instance()) defaults->setArguments(QCoreApplication::arguments());
        return defaults;
    }();
    return *instance;
}

void UserDefaults::setArguments(const QStringList& arguments) {
    m_arguments.clear();
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString& flag = arguments.at(i);
        if (flag.size() < 2 || !flag.startsWith(QLatin1Char('-')) || flag.startsWith(QLatin1String("--")))
            continue;
        const QString& value = arguments.at(i + 1);
        m_arguments.insert(flag.mid(1), value);
        // Steps over the value, which may itself start with a dash: "-offset -5 -x 1" gives offset
        // "-5" and x "1", where otherwise "-5" would be taken as a key.
        ++i;
    }
}

std::optional<QString> UserDefaults::argumentValue(const QString& key) const {
    auto it = m_arguments.constFind(key);
    if (it == m_arguments.constEnd()) return std::nullopt;
    return *it;
}

bool UserDefaults::contains(const QString& key) const {
    return m_arguments.contains(key) || m_settings->contains(settingsKey(key));
}

QVariant UserDefaults::value(const QString& key) const {
    if (auto argument = argumentValue(key)) return *argument;
    return m_settings->value(settingsKey(key));
}

std::optional<QString> UserDefaults::string(const QString& key) const {
    const QVariant v = value(key);
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

bool UserDefaults::boolean(const QString& key, bool fallback) const {
    const QVariant v = value(key);
    if (!v.isValid()) return fallback;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    return boolFromText(v.toString()).value_or(fallback);
}

qint64 UserDefaults::integer(const QString& key, qint64 fallback) const {
    const QVariant v = value(key);
    if (!v.isValid()) return fallback;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok) return n;
    // Text such as "3.7" is no integer but reads as a double and is cut to 3. NaN fails the range
    // test below and gives the fallback.
    const double d = v.toString().toDouble(&ok);
    // A number past the 64-bit range (an INI edited by hand: "1e300") has no
    // whole value to give.
    if (!ok || !(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return fallback;
    return qint64(d);
}

double UserDefaults::number(const QString& key, double fallback) const {
    const QVariant v = value(key);
    if (!v.isValid()) return fallback;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : fallback;
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const {
    const QVariant v = value(key);
    if (!v.isValid()) return std::nullopt;
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return v.toString().toUtf8();
}

void UserDefaults::setValue(const QString& key, const QVariant& value) {
    m_settings->setValue(settingsKey(key), value);
    // Sent even when the value is unchanged or an argument shadows the key, in which case a
    // listener that reads it back gets the argument.
    emit valueChanged(key);
}

void UserDefaults::setData(const QString& key, const QByteArray& data) {
    // Stored as text so the INI file stays readable JSON.
    setValue(key, QString::fromUtf8(data));
}

void UserDefaults::remove(const QString& key) {
    // Touches the file's entry alone: a key given as an argument still reads as present.
    m_settings->remove(settingsKey(key));
    emit valueChanged(key);
}

void UserDefaults::sync() { m_settings->sync(); }

QString UserDefaults::filePath() const { return m_settings->fileName(); }
