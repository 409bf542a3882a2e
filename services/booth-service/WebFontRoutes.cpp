// The web-font stylesheet service's stand-in: GET /css2?family=<form> answers
// a stylesheet of "@font-face" blocks, one per weight, whose sources are font
// files of this service (GET /webfonts/<file>), taken from the OFL faces that
// Debian installs (fonts-lato, fonts-comfortaa, fonts-manrope).
//
// The form is a family with "+" for its spaces, either bare (the family's
// regular face) or followed by ":wght@" and weights separated by ";". A family
// it does not know, or a weight form asking for a weight the family does not
// have (one-weight families have only the bare form), is answered 400 with a
// plain-text reason, as the real service does.

#include "Router.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QMap>
#include <QUrl>

namespace web_font_routes {

// Family -> weight -> file. The first weight is the bare form's face.
const QMap<QString, QMap<int, QString>>& families() {
    static const QMap<QString, QMap<int, QString>> table = {
        {QStringLiteral("Lato"), {{400, QStringLiteral("lato/Lato-Regular.ttf")}, {700, QStringLiteral("lato/Lato-Bold.ttf")}}},
        {QStringLiteral("Manrope"),
         {{400, QStringLiteral("manrope/Manrope-Regular.ttf")}, {700, QStringLiteral("manrope/Manrope-Bold.ttf")}}},
        {QStringLiteral("Comfortaa"), {{400, QStringLiteral("comfortaa/Comfortaa-Regular.ttf")}}},
        // Single faces offered as families of their own.
        {QStringLiteral("Lato Thin"), {{400, QStringLiteral("lato/Lato-Thin.ttf")}}},
        {QStringLiteral("Lato Light"), {{400, QStringLiteral("lato/Lato-Light.ttf")}}},
        {QStringLiteral("Lato Medium"), {{400, QStringLiteral("lato/Lato-Medium.ttf")}}},
        {QStringLiteral("Lato Semibold"), {{400, QStringLiteral("lato/Lato-Semibold.ttf")}}},
        {QStringLiteral("Lato Heavy"), {{400, QStringLiteral("lato/Lato-Heavy.ttf")}}},
        {QStringLiteral("Lato Black"), {{400, QStringLiteral("lato/Lato-Black.ttf")}}},
        {QStringLiteral("Manrope Light"), {{400, QStringLiteral("manrope/Manrope-Light.ttf")}}},
        {QStringLiteral("Comfortaa Light"), {{400, QStringLiteral("comfortaa/Comfortaa-Light.ttf")}}},
    };
    return table;
}

const QString fontRoot = QStringLiteral("/usr/share/fonts/truetype/");

Reply refusal(const QString& reason) {
    Reply reply;
    reply.status = 400;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = reason.toUtf8();
    return reply;
}

// The "family" item of the raw query, "+" read as a space.
QString familyForm(const QUrl& url) {
    const QStringList items = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    for (const QString& item : items) {
        if (!item.startsWith(QLatin1String("family="))) continue;
        QString value = item.mid(7);
        value.replace(QLatin1Char('+'), QLatin1Char(' '));
        return QUrl::fromPercentEncoding(value.toUtf8());
    }
    return QString();
}

const RouteFamily webFontRoutes([](Router& router, ServiceContext& context) {
    router.add(QStringLiteral("GET"), QStringLiteral("/css2"), Access::Public, [&context](const Request& request) {
        const QString form = familyForm(request.http().url());
        const qsizetype colon = form.indexOf(QLatin1Char(':'));
        const QString family = colon < 0 ? form : form.left(colon);
        const auto known = families().constFind(family);
        if (family.isEmpty() || known == families().constEnd())
            return refusal(QStringLiteral("Font family not found: ") + family);
        QList<int> weights;
        if (colon < 0) {
            weights.append(known->firstKey());
        } else {
            const QString axis = form.mid(colon + 1);
            if (!axis.startsWith(QLatin1String("wght@"))) return refusal(QStringLiteral("Unknown axis."));
            for (const QString& text : axis.mid(5).split(QLatin1Char(';'))) {
                bool ok = false;
                const int weight = text.toInt(&ok);
                if (!ok || !known->contains(weight) || known->size() < 2)
                    return refusal(QStringLiteral("Font family not found: ") + form);
                weights.append(weight);
            }
        }
        QString css;
        for (const int weight : std::as_const(weights)) {
            const QString file = known->value(weight).section(QLatin1Char('/'), 1);
            css += QStringLiteral("/* latin */\n@font-face {\n  font-family: '%1';\n  font-style: normal;\n"
                                  "  font-weight: %2;\n  src: url(%3/webfonts/%4) format('truetype');\n}\n")
                       .arg(family)
                       .arg(weight)
                       .arg(context.origin, file);
        }
        Reply reply;
        reply.contentType = "text/css; charset=utf-8";
        reply.body = css.toUtf8();
        return reply;
    });

    router.add(QStringLiteral("GET"), QStringLiteral("/webfonts/:file"), Access::Public, [](const Request& request) {
        const QString name = request.parameter(QStringLiteral("file"));
        for (const auto& weights : families()) {
            for (const QString& path : weights) {
                if (path.section(QLatin1Char('/'), 1) != name) continue;
                QFile file(fontRoot + path);
                if (!file.open(QIODevice::ReadOnly)) break;
                Reply reply;
                reply.contentType = "font/ttf";
                reply.body = file.readAll();
                return reply;
            }
        }
        return Reply::error(404, QStringLiteral("Not found."), QStringLiteral("not_found"));
    });
});

}  // namespace web_font_routes
