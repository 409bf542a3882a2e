/*
 * Asks the service for its attract library once per orientation, downloads the clip behind each
 * variant into a temporary folder and decodes it with MovieProbe. The decoded shape is held
 * against both the orientation asked for and the size the variant declares. Addresses are gathered
 * across both orientations, so a clip shared between them is noticed too.
 */
#include "DemoServiceTest.h"
#include "MovieProbe.h"

#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

// Every variant of the demo attract library plays a clip of its own, hosted
// by the service, that decodes and is shaped like the variant.
TEST_F(DemoServiceTest, EachAttractLibraryVariantHasAClipOfItsOwnShape) {
    QTemporaryDir folder;
    QSet<QString> addresses;
    int variants = 0;
    for (const QString& orientation : {QStringLiteral("portrait"), QStringLiteral("landscape")}) {
        const BoothServiceProcess::Response library =
            service->send("GET", QStringLiteral("device/attract-library?orientation=") + orientation, {}, token);
        ASSERT_EQ(library.status, 200);
        for (const QJsonValue& album : library.json().value(QStringLiteral("albums")).toArray()) {
            for (const QJsonValue& value : album.toObject().value(QStringLiteral("variants")).toArray()) {
                const QJsonObject variant = value.toObject();
                const QString id = variant.value(QStringLiteral("id")).toString();
                SCOPED_TRACE(id.toStdString());
                ++variants;
                const QString address = variant.value(QStringLiteral("videoUrl")).toString();
                EXPECT_TRUE(address.startsWith(service->origin() + QStringLiteral("/media/"))) << address.toStdString();
                addresses.insert(address);

                const BoothServiceProcess::Response clip = service->send("GET", QUrl(address).path());
                ASSERT_EQ(clip.status, 200);
                // The counter has already gone up, so each clip gets a file name of its own.
                const QString path = folder.filePath(QStringLiteral("variant-%1.mp4").arg(variants));
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(clip.body);
                file.close();
                const MovieProbe probe = MovieProbe::decode(path);
                EXPECT_TRUE(probe.decoded) << probe.error.toStdString();
                EXPECT_GT(probe.videoFrames, 0);
                // A square clip counts as landscape here. Only the shape is compared, not the
                // exact pixel size.
                const bool tall = probe.frameSize.height() > probe.frameSize.width();
                EXPECT_EQ(tall, orientation == QStringLiteral("portrait"));
                EXPECT_EQ(tall, variant.value(QStringLiteral("height")).toInt() > variant.value(QStringLiteral("width")).toInt());
            }
        }
    }
    // Guards against an empty library, for which the loops would check nothing.
    EXPECT_EQ(variants, 4);
    // The set drops duplicates, so equal sizes mean that no two variants share an address.
    EXPECT_EQ(addresses.size(), variants);
}
