#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class BoothSettings;
Q_MOC_INCLUDE("Model/BoothSettings.h")

// The standby screen's decisions: the media behind it (an http(s) address;
// anything else shows the backdrop), whether the message column shows (a
// hidden message needs valid media), its title and subtitle, the shade, and
// the operating-hours pill. Follows the live settings. GUI thread only.
class StandbyScreenContentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothSettings* settings READ settings WRITE setSettings NOTIFY changed)
    Q_PROPERTY(bool mediaValid READ mediaValid NOTIFY changed)
    Q_PROPERTY(QUrl mediaSource READ mediaSource NOTIFY changed)
    Q_PROPERTY(bool mediaIsVideo READ mediaIsVideo NOTIFY changed)
    Q_PROPERTY(bool messageShown READ messageShown NOTIFY changed)
    Q_PROPERTY(bool shadeShown READ shadeShown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // A text, or null for no subtitle.
    Q_PROPERTY(QVariant subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool pillShown READ pillShown NOTIFY changed)
    Q_PROPERTY(QString pillText READ pillText NOTIFY changed)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(double titleSize READ titleSize CONSTANT)
public:
    using QObject::QObject;

    BoothSettings* settings() const { return m_settings; }
    void setSettings(BoothSettings* settings);

    bool mediaValid() const;
    QUrl mediaSource() const;
    bool mediaIsVideo() const;
    bool messageShown() const;
    bool shadeShown() const { return mediaValid() && messageShown(); }
    QString title() const;
    QVariant subtitle() const;
    bool pillShown() const;
    QString pillText() const;
    QString icon() const { return QStringLiteral("moon"); }
    double titleSize() const { return 58; }

    void setLocale(const QLocale& locale) { m_locale = locale; }

Q_SIGNALS:
    void changed();

private:
    bool hasMessage() const;

    QPointer<BoothSettings> m_settings;
    QLocale m_locale = QLocale::system();
};
