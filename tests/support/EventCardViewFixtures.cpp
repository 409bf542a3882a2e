/*
 * Describes one event as plain view properties, with no store or event model behind it. Each
 * function first puts an empty object in `screenModel`, then writes a common set of values and
 * changes what the wanted picture needs. Covers are drawn in memory and served by the fixture's
 * clip server, so the view loads them by address as it would any web picture. All dates are fixed,
 * which keeps the wording on the cards the same from run to run, unless the view compares them
 * with today.
 */
#include "EventCardViewFixtures.h"

#include "TestClips.h"
#include "ViewFixtures.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace EventCardViewFixtures {

namespace {

// A warm evening scene with a bright disc, so the darkening veil shows.
QByteArray coverJpeg() {
    // The gradient runs corner to corner, from orange to purple. The disc, centred at (560, 380)
    // with radius 170, spans x from 390 to 730 and y from 210 to 550, giving a bright patch for
    // text and veil to cross.
    QImage image(900, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 900, 1000);
    gradient.setColorAt(0, QColor(0xF2, 0xA6, 0x5A));
    gradient.setColorAt(1, QColor(0x5B, 0x2A, 0x86));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(0xFF, 0xE0, 0x8A));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(560, 380), 170, 170);
    // Ends the drawing before the image is encoded, as the painter must not be active on it then.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 88);
    return bytes;
}

QString servedCover(ViewFixture& f) {
    // Made on demand, so a card without a cover never starts a server.
    if (!f.clips) f.clips = std::make_unique<ClipServer>();
    f.clips->add(QStringLiteral("cover.jpg"), coverJpeg(), "image/jpeg");
    return f.clips->url(QStringLiteral("cover.jpg"));
}

// No time zone is given, so this is half past six in the machine's local time and the day shown
// does not shift.
QDateTime eveningOf(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(18, 30)); }

// The entries take plain properties: an empty screen model keeps the
// session controller out of them.
void withoutSession(ViewFixture& f) { f.screenModel = std::make_unique<QObject>(); }

}  // namespace

// The values before the switch are the defaults; a case inserts under the same key to replace one,
// and whatever it leaves alone still applies. The cover case, for instance, only adds the picture.
bool padCard(ViewFixture& f, Card card) {
    withoutSession(f);
    QVariantMap& p = f.properties;
    p.insert(QStringLiteral("eventName"), QStringLiteral("Riverside Wedding"));
    p.insert(QStringLiteral("eventDate"), eveningOf(2026, 6, 14));
    p.insert(QStringLiteral("boothType"), QStringLiteral("DSLR"));
    p.insert(QStringLiteral("mediaCount"), 128);
    switch (card) {
    case Card::cover: p.insert(QStringLiteral("coverImageUrl"), servedCover(f)); break;
    case Card::none:
        p.insert(QStringLiteral("eventName"),
                 QStringLiteral("Product launch in the keynote hall with a name far too long for one line"));
        // Removed rather than set to an empty date, so the view's own default for a missing date
        // is what gets drawn.
        p.remove(QStringLiteral("eventDate"));
        p.insert(QStringLiteral("boothType"), QStringLiteral("360"));
        p.insert(QStringLiteral("mediaCount"), 0);
        break;
    case Card::choose:
        p.insert(QStringLiteral("eventName"), QStringLiteral("Harbour Lights booking"));
        p.insert(QStringLiteral("boothType"), QStringLiteral("iPad"));
        p.insert(QStringLiteral("needsBoothType"), true);
        p.insert(QStringLiteral("mediaCount"), 0);
        // Not a web address: no photo, no veil, nothing read.
        p.insert(QStringLiteral("coverImageUrl"), QStringLiteral("file:///etc/passwd"));
        break;
    case Card::dimmed:
        p.insert(QStringLiteral("eventName"), QStringLiteral("Spring Gala"));
        p.insert(QStringLiteral("eventDate"), eveningOf(2025, 4, 5));
        p.insert(QStringLiteral("coverImageUrl"), servedCover(f));
        p.insert(QStringLiteral("dim"), true);
        break;
    }
    return true;
}

bool row(ViewFixture& f, const char* boothType) {
    withoutSession(f);
    const QString type = QString::fromLatin1(boothType);
    QVariantMap& p = f.properties;
    // The type ends up in the title as well, such as "DSLR night at the Riverside", which tells
    // the rows apart.
    p.insert(QStringLiteral("eventName"), QStringLiteral("%1 night at the Riverside").arg(type));
    p.insert(QStringLiteral("eventDate"), eveningOf(2026, 6, 14));
    p.insert(QStringLiteral("boothType"), type);
    p.insert(QStringLiteral("mediaCount"), 42);
    // The iPad row without a cover, the others over the served one.
    if (type != QLatin1String("iPad")) p.insert(QStringLiteral("coverImageUrl"), servedCover(f));
    return true;
}

}  // namespace EventCardViewFixtures
