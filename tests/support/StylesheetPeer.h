#pragma once

#include "BoothServiceProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QUrl>

#include <functional>

// A web-font stylesheet host on loopback HTTPS, certified by the tests' local
// certificate authority, for the answers the stand-in service has no reason
// to give (no blocks, http addresses, odd weights, bytes that are no UTF-8 or
// no font). GET /css2 hands the family form (its "+" read as spaces) to
// `css`; GET /f/<name> answers `files[name]` (404 when missing). Every
// request's path and query is kept in `requests`, in order.
class StylesheetPeer {
public:
    // The host every test starts with (set by the test main): a closed port.
    static QString closedHost() { return QStringLiteral("127.0.0.1:1"); }

    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/css; charset=utf-8";
    };

    std::function<Answer(const QString& form)> css = [](const QString&) { return Answer{404, "Not found", "text/plain"}; };
    QHash<QString, Answer> files;
    QStringList requests;

    StylesheetPeer() {
        const QString folder = QFileInfo(BoothServiceProcess::caCertificatePath()).absolutePath();
        QFile cert(folder + QStringLiteral("/server.pem"));
        QFile key(folder + QStringLiteral("/server.key"));
        if (cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly))
            m_server.sslSetup(QSslCertificate(cert.readAll(), QSsl::Pem), QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem));
        m_server.route(QStringLiteral("/css2"), [this](const QHttpServerRequest& request) {
            requests.append(request.url().path() + QLatin1Char('?') + request.url().query(QUrl::FullyEncoded));
            const Answer answer = css(familyForm(request.url()));
            return QHttpServerResponse(answer.contentType, answer.body, QHttpServerResponse::StatusCode(answer.status));
        });
        m_server.route(QStringLiteral("/f/<arg>"), [this](const QString& name, const QHttpServerRequest&) {
            requests.append(QStringLiteral("/f/") + name);
            const auto found = files.constFind(name);
            if (found == files.constEnd())
                return QHttpServerResponse("text/plain", "missing", QHttpServerResponse::StatusCode::NotFound);
            return QHttpServerResponse(found->contentType, found->body,
                                       QHttpServerResponse::StatusCode(found->status));
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isRunning() const { return m_port != 0; }
    // For the user default "webFontHost".
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString origin() const { return QStringLiteral("https://") + host(); }
    int count(const QString& prefix) const { return int(requests.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix))).size()); }

    static QString familyForm(const QUrl& url) {
        for (const QString& item : url.query(QUrl::FullyEncoded).split(QLatin1Char('&'))) {
            if (!item.startsWith(QLatin1String("family="))) continue;
            QString value = item.mid(7);
            value.replace(QLatin1Char('+'), QLatin1Char(' '));
            return QUrl::fromPercentEncoding(value.toUtf8());
        }
        return QString();
    }

private:
    QHttpServer m_server;
    quint16 m_port = 0;
};
