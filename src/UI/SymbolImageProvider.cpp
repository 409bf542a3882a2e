#include "SymbolImageProvider.h"

#include "UI/KitSingleton.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {

const QHash<QString, QString>& symbolFileTable() {
    // Filled once, on the first lookup, and only read afterwards; C++ makes concurrent first
    // callers wait for the initialiser. If the list cannot be opened, the table stays empty for
    // the rest of the run.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> rows;
        QFile file(QStringLiteral(":/Vorquillane/symbols/symbols.txt"));
        if (!file.open(QIODevice::ReadOnly)) return rows;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // A row "a b" maps symbol a to b.svg. Rows with any other number of fields are
            // skipped, and a repeated name keeps its last row.
            if (fields.size() == 2)
                rows.insert(fields[0], QStringLiteral(":/Vorquillane/symbols/%1.svg").arg(fields[1]));
        }
        return rows;
    }();
    return table;
}

QString kitImageColorText(const QColor& color) {
    const QColor rgb = color.toRgb();
    // Zero padding keeps the text at eight digits, which the parser insists on: red 255, green
    // 128, blue 0, alpha 255 gives "ff8000ff".
    return QStringLiteral("%1%2%3%4")
        .arg(rgb.red(), 2, 16, QLatin1Char('0'))
        .arg(rgb.green(), 2, 16, QLatin1Char('0'))
        .arg(rgb.blue(), 2, 16, QLatin1Char('0'))
        .arg(rgb.alpha(), 2, 16, QLatin1Char('0'));
}

QColor kitImageColorFromText(const QString& text) {
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    // The length matters as well as the digits: "ff" is valid hex but would be read as blue 0 with
    // alpha 255.
    if (!ok || text.size() != 8) return Qt::black;
    return QColor(int(value >> 24), int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

}  // namespace

SymbolImageProvider::SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

void SymbolImageProvider::installOn(QQmlEngine& engine) {
    // The engine takes ownership of the provider. A repeated call on the same engine keeps the
    // first one.
    if (!engine.imageProvider(QStringLiteral("kit"))) engine.addImageProvider(QStringLiteral("kit"), new SymbolImageProvider);
}

QString SymbolImageProvider::symbolFile(const QString& symbolName) { return symbolFileTable().value(symbolName); }

QString SymbolImageProvider::templateFile(const QString& assetName) {
    static const QStringList templates = {
        QStringLiteral("Icon360"),          QStringLiteral("NavIconCalendar"), QStringLiteral("NavIconBriefcase"),
        QStringLiteral("NavIconTemplates"), QStringLiteral("NavIconContent"),  QStringLiteral("NavIconAccount"),
        QStringLiteral("NavIconBell"),      QStringLiteral("NavIconHelp")};
    if (templates.contains(assetName)) return QStringLiteral(":/Vorquillane/%1.svg").arg(assetName);
    return {};
}

QImage SymbolImageProvider::render(const QString& file, const QColor& color, QSize size) {
    QSvgRenderer renderer(file);
    if (!renderer.isValid() || size.isEmpty()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSizeF drawn = renderer.defaultSize();
    if (drawn.isEmpty()) drawn = renderer.viewBoxF().size();
    if (drawn.isEmpty()) drawn = QSizeF(size);
    // A 24×12 drawing in a 64×64 image becomes 64×32, and the centring below puts it 16 pixels
    // down.
    drawn.scale(QSizeF(size), Qt::KeepAspectRatio);
    const QRectF target(QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2), drawn);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, target);
    // SourceIn multiplies the new colour by the alpha already in each pixel, so the fill leaves
    // empty areas transparent and edges smooth. It must follow the SVG's rendering.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

QImage SymbolImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QStringList parts = id.split(QLatin1Char('/'));
    QImage image;
    // The id is split before the name is decoded, so a slash inside a name, sent as %2F, adds no
    // part.
    if (parts.size() == 3) {
        const QString name = QUrl::fromPercentEncoding(parts[1].toUtf8());
        const QString file = parts[0] == QLatin1String("symbol")     ? symbolFile(name)
                             : parts[0] == QLatin1String("template") ? templateFile(name)
                                                                      : QString();
        // A request lacking a positive width or height is drawn at 64×64.
        const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(64, 64);
        if (!file.isEmpty()) image = render(file, kitImageColorFromText(parts[2]), target);
    }
    if (image.isNull()) {
        // Nothing to draw: a transparent pixel rather than a load error.
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (size) *size = image.size();
    return image;
}

KitImages& KitImages::shared() { return kitSingletonInstance<KitImages>(); }
KitImages* KitImages::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<KitImages>(); }

QUrl KitImages::symbolSource(const QString& name, const QColor& color) {
    if (SymbolImageProvider::symbolFile(name).isEmpty()) return {};
    return QUrl(QStringLiteral("image://kit/symbol/%1/%2")
                    .arg(QString::fromUtf8(QUrl::toPercentEncoding(name)), kitImageColorText(color)));
}

QUrl KitImages::templateSource(const QString& name, const QColor& color) {
    if (SymbolImageProvider::templateFile(name).isEmpty()) return {};
    return QUrl(QStringLiteral("image://kit/template/%1/%2")
                    .arg(QString::fromUtf8(QUrl::toPercentEncoding(name)), kitImageColorText(color)));
}
