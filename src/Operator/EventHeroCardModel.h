#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the dark header card of an event shows: the kicker, the headline, the
// one control (the finished event's "Send gallery email" button, an inert
// "Start on …" capsule for a booth another device runs, or the swipe bar),
// the event-day support button, and the sizes of its three forms (small,
// large wide, large narrow).
//
// Inputs: `boothType` (raw value, compared exactly), `isPast` (the caller's
// verdict), `supportPhone` (today's support phone, already trimmed; empty
// when none), `large` and `wide`. Everything else is derived. The texts are
// plain text; the view shows each on one line. GUI thread only.
class EventHeroCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString boothType READ boothType WRITE setBoothType NOTIFY changed)
    Q_PROPERTY(bool isPast READ isPast WRITE setIsPast NOTIFY changed)
    Q_PROPERTY(QString supportPhone READ supportPhone WRITE setSupportPhone NOTIFY changed)
    Q_PROPERTY(bool large READ large WRITE setLarge NOTIFY changed)
    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY changed)

    Q_PROPERTY(QString runsOnAnotherDevice READ runsOnAnotherDeviceText NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    // "sendGallery", "elsewhere" or "swipe".
    Q_PROPERTY(QString control READ controlName NOTIFY changed)
    Q_PROPERTY(QString elsewhereLabel READ elsewhereLabel NOTIFY changed)
    Q_PROPERTY(QString swipeLabel READ swipeLabel NOTIFY changed)
    Q_PROPERTY(bool showsSupport READ showsSupport NOTIFY changed)
    Q_PROPERTY(QString supportAccessibleName READ supportAccessibleName NOTIFY changed)

    Q_PROPERTY(double paddingVertical READ paddingVertical NOTIFY changed)
    Q_PROPERTY(double paddingHorizontal READ paddingHorizontal NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY changed)
    Q_PROPERTY(double headlineSize READ headlineSize NOTIFY changed)
    Q_PROPERTY(double headlineTracking READ headlineTracking NOTIFY changed)
    Q_PROPERTY(double swipeHandleSize READ swipeHandleSize NOTIFY changed)
    Q_PROPERTY(double controlMaximumWidth READ controlMaximumWidth NOTIFY changed)
    Q_PROPERTY(double swipeGap READ swipeGap NOTIFY changed)

public:
    enum class Control { sendGallery, elsewhere, swipe };

    explicit EventHeroCardModel(QObject* parent = nullptr);

    const QString& boothType() const { return m_boothType; }
    void setBoothType(const QString& type);
    bool isPast() const { return m_isPast; }
    void setIsPast(bool past);
    const QString& supportPhone() const { return m_supportPhone; }
    void setSupportPhone(const QString& phone);
    bool large() const { return m_large; }
    void setLarge(bool large);
    bool wide() const { return m_wide; }
    void setWide(bool wide);

    // The phrase naming the device that runs the event, for "360" and
    // "iPad" events that are not over; none otherwise.
    std::optional<QString> runsOnAnotherDevice() const;
    QString runsOnAnotherDeviceText() const { return runsOnAnotherDevice().value_or(QString()); }
    QString kicker() const;
    QString headline() const;
    Control control() const;
    QString controlName() const;
    QString elsewhereLabel() const;
    QString swipeLabel() const;
    bool showsSupport() const { return !m_isPast && !m_supportPhone.isEmpty(); }
    QString supportAccessibleName() const;

    double paddingVertical() const;
    double paddingHorizontal() const;
    double cornerRadius() const;
    double headlineSize() const;
    double headlineTracking() const;
    // 0: the swipe bar's own default.
    double swipeHandleSize() const { return m_large && !m_wide ? 52 : 0; }
    // Infinite: no limit.
    double controlMaximumWidth() const;
    double swipeGap() const;

    // The support call: the phone's numeric characters and "+" after
    // "tel:"; none when that is not a valid URL.
    static std::optional<QUrl> supportCallURL(const QString& phone);
    // Hands supportCallURL(supportPhone) to the desktop.
    Q_INVOKABLE void callSupport() const;

Q_SIGNALS:
    void changed();

private:
    QString m_boothType;
    bool m_isPast = false;
    QString m_supportPhone;
    bool m_large = false;
    bool m_wide = true;
};
