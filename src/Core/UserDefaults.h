#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

// The device's user defaults: an INI file in the XDG config home, under the
// keys the application names ("touchKeyboard", "com.vorquillane.events", ...).
//
// Like the platform's argument domain, `-key value` pairs on the command line
// override a key for this run only: reads see the argument, writes still go to
// the file (and stay shadowed by the argument until the process ends).
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // `filePath` empty means the standard file in the XDG config home.
    explicit UserDefaults(const QString& filePath = QString(), QObject* parent = nullptr);
    ~UserDefaults() override;

    static UserDefaults& standard();

    // Reads `-key value` pairs from the process's arguments (the first, the
    // program name, is skipped). A lone `-key` with nothing after it is ignored.
    void setArguments(const QStringList& arguments);
    std::optional<QString> argumentValue(const QString& key) const;

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;   // invalid when absent
    std::optional<QString> string(const QString& key) const;
    bool boolean(const QString& key, bool fallback = false) const;
    // A stored text in number form counts by its whole part; the fallback
    // when the key is absent or holds no number within the 64-bit range.
    qint64 integer(const QString& key, qint64 fallback = 0) const;
    double number(const QString& key, double fallback = 0.0) const;
    // Values stored as data are kept as JSON text.
    std::optional<QByteArray> data(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    void setData(const QString& key, const QByteArray& data);
    void remove(const QString& key);
    void sync();

    QString filePath() const;

signals:
    void valueChanged(const QString& key);

private:
    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QString> m_arguments;
};
