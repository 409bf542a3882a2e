#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The sharing station's road from the sign-in screen (StationSignInRoad):
// which of its two screens lies over sign-in. The sign-in screen's "Sharing
// Station" opens the code entry; a code the entry accepted (and kept)
// closes it and opens the kiosk with that code; the kiosk's end returns to
// sign-in. When sign-in comes on screen with no kiosk open and a code
// stored, the kiosk opens at once, so a computer that was a station when
// the application quit is one again after the next start.
//
// Storing and forgetting the code are the entry's and the kiosk's; this
// model only reads it (EventStore::stationCode, or the reader given).
// GUI thread.
class StationSignInRoadModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "", "entry" or "kiosk".
    Q_PROPERTY(QString screen READ screen NOTIFY changed)
    // The kiosk's code; empty while no kiosk is open.
    Q_PROPERTY(QString code READ code NOTIFY changed)
    // The least size of the window while the kiosk shows; the window's own
    // minimum holds again once it has gone.
    Q_PROPERTY(QSize kioskMinimumSize READ kioskMinimumSize CONSTANT)

public:
    using CodeReader = std::function<std::optional<QString>()>;

    explicit StationSignInRoadModel(QObject* parent = nullptr);
    // `reader` empty: the stored code in the keychain.
    explicit StationSignInRoadModel(CodeReader reader, QObject* parent = nullptr);

    const QString& screen() const { return m_screen; }
    const QString& code() const { return m_code; }
    static QSize kioskMinimumSize() { return {900, 680}; }
    // The window's size for the screen shown: the kiosk grows a smaller
    // window to its least size; any other screen leaves it as it is.
    Q_INVOKABLE QSize windowSizeFor(const QSize& window) const;

    // The sign-in screen came on screen.
    Q_INVOKABLE void appear();
    // The sign-in screen's "Sharing Station".
    Q_INVOKABLE void openEntry();
    // The entry's outcomes.
    Q_INVOKABLE void codeEntered(const QString& code);
    Q_INVOKABLE void cancelEntry();
    // The kiosk ended the station.
    Q_INVOKABLE void kioskExited();

Q_SIGNALS:
    void changed();

private:
    void show(const QString& screen, const QString& code);

    CodeReader m_reader;
    QString m_screen;
    QString m_code;
};
