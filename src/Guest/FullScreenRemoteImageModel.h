#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// What FullScreenRemoteImage loads: its address when that is http(s), and
// nothing otherwise (the view then stays black).
class FullScreenRemoteImageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY urlChanged)
public:
    using QObject::QObject;

    const QUrl& url() const { return m_url; }
    void setUrl(const QUrl& url) {
        if (url == m_url) return;
        m_url = url;
        Q_EMIT urlChanged();
    }
    QUrl source() const;

Q_SIGNALS:
    void urlChanged();

private:
    QUrl m_url;
};
