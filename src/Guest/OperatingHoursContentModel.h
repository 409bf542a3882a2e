#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class BoothSettings;
Q_MOC_INCLUDE("Model/BoothSettings.h")

// The operating-hours screen's decisions: the hours and the start's date,
// and what lies behind the column (the backdrop when no background address
// is set at all; the image or looping video, shaded, when the address is an
// http(s) address; plain black otherwise). Follows the live settings and is
// read again at every change; without an event date the start is the time of
// reading. GUI thread only.
class OperatingHoursContentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothSettings* settings READ settings WRITE setSettings NOTIFY changed)
    Q_PROPERTY(QString hoursText READ hoursText NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(bool showsBackdrop READ showsBackdrop NOTIFY changed)
    Q_PROPERTY(QUrl mediaSource READ mediaSource NOTIFY changed)
    Q_PROPERTY(bool hasMedia READ hasMedia NOTIFY changed)
    Q_PROPERTY(bool mediaIsVideo READ mediaIsVideo NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(double titleSize READ titleSize CONSTANT)
public:
    explicit OperatingHoursContentModel(QObject* parent = nullptr);

    BoothSettings* settings() const { return m_settings; }
    void setSettings(BoothSettings* settings);

    QString hoursText() const;
    QString dateText() const;
    bool showsBackdrop() const;
    QUrl mediaSource() const;
    bool hasMedia() const { return !mediaSource().isEmpty(); }
    bool mediaIsVideo() const;
    QString title() const { return QStringLiteral("Operating hours"); }
    QString icon() const { return QStringLiteral("clock"); }
    double titleSize() const { return 58; }

    // For tests: the clock and the locale.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    void setLocale(const QLocale& locale) { m_locale = locale; }

Q_SIGNALS:
    void changed();

private:
    QDateTime start() const;

    QPointer<BoothSettings> m_settings;
    std::function<QDateTime()> m_now;
    QLocale m_locale = QLocale::system();
};
