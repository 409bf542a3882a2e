#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The gallery's full-window QR card: the code of one link, "Scan to get this
// photo", a hint that says whether the phone must join the booth's Wi-Fi,
// and "Done". Landscape (wider than high): the card beside the texts; a
// square or taller window: the texts above the card.
class MediaQRViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool offline READ offline WRITE setOffline NOTIFY offlineChanged)
    Q_PROPERTY(QVariant qrImage READ qrImage NOTIFY urlChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString hint READ hint NOTIFY offlineChanged)
    Q_PROPERTY(QString doneLabel READ doneLabel CONSTANT)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY viewSizeChanged)
    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY viewSizeChanged)
    Q_PROPERTY(double side READ side NOTIFY viewSizeChanged)
    Q_PROPERTY(double headSize READ headSize NOTIFY viewSizeChanged)
    Q_PROPERTY(double pillWidth READ pillWidth NOTIFY viewSizeChanged)
public:
    static constexpr double qrPixelSize = 640;

    explicit MediaQRViewModel(QObject* parent = nullptr) : QObject(parent) {}

    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url);
    bool offline() const { return m_offline; }
    void setOffline(bool offline);
    // The code of the link at 640 pixels; a null image when none is made.
    QVariant qrImage() const;
    QString title() const { return tr("Scan to get this photo"); }
    QString hint() const;
    QString doneLabel() const { return tr("Done"); }

    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size);
    bool isLandscape() const { return m_viewSize.width() > m_viewSize.height(); }
    // min(height − 220, 360) in landscape, else min(width − 200, 460); never below 0.
    double side() const;
    double headSize() const { return isLandscape() ? 40 : 50; }
    double pillWidth() const { return isLandscape() ? 300 : 340; }

signals:
    void urlChanged();
    void offlineChanged();
    void viewSizeChanged();

private:
    QUrl m_url;
    bool m_offline = false;
    QSizeF m_viewSize;
};
