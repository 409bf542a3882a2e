#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The texts of the gate screen shown before the device's assigned window opens.
class EventNotStartedViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime startAt READ startAt WRITE setStartAt NOTIFY startAtChanged)
    Q_PROPERTY(QString startAtLabel READ startAtLabel NOTIFY startAtChanged)
    Q_PROPERTY(QString title READ title NOTIFY startAtChanged)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(double titleSize READ titleSize CONSTANT)
public:
    explicit EventNotStartedViewModel(QObject* parent = nullptr);

    const QDateTime& startAt() const { return m_startAt; }
    void setStartAt(const QDateTime& startAt);

    // The opening time in the user's locale: the time alone when it falls on
    // today, otherwise the abbreviated date and the time. Empty without a date.
    QString startAtLabel() const;
    QString title() const;
    QString subtitle() const { return QStringLiteral("Please wait - the booth will open automatically."); }
    QString icon() const { return QStringLiteral("clock"); }
    double titleSize() const { return 58; }

    // For tests: the clock and the locale that the label uses.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    void setLocale(const QLocale& locale) { m_locale = locale; }

    // "Jan 5, 2026" in English: the locale's long date without the weekday
    // and with the short month name.
    static QString abbreviatedDate(const QDate& date, const QLocale& locale);

signals:
    void startAtChanged();

private:
    QDateTime m_startAt;
    std::function<QDateTime()> m_now;
    QLocale m_locale;
};
