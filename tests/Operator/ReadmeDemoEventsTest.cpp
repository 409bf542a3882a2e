// The README's walkthroughs against the stand-in's demo events: every event
// a walkthrough names starts on this computer, by its booth type as the
// service holds it; the one list of events that do not start here names
// only such events.

#include "BoothServiceProcess.h"

#include "Operator/EventDashboardViewModel.h"
#include "Service/EventStore.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The README's paragraphs and list items, each as one text.
QStringList readmeBlocks() {
    QFile file(QStringLiteral(VQ_SOURCE_DIR "/README.md"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList blocks;
    QString block;
    const auto flush = [&] {
        if (!block.trimmed().isEmpty()) blocks.append(block.simplified());
        block.clear();
    };
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1String("- ")) || line.startsWith(u'#')) flush();
        block += line + u' ';
    }
    flush();
    return blocks;
}

}  // namespace

TEST(ReadmeDemoEvents, EveryWalkthroughNamesAnEventThatStartsOnThisComputer) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true});
    ASSERT_TRUE(service.isRunning());
    const QString token = service.signInDemoDevice();
    ASSERT_FALSE(token.isEmpty());
    QHash<QString, QString> boothTypes;
    for (const QJsonValue& value : service.send("GET", QStringLiteral("device/events"), {}, token).json().value("events").toArray())
        boothTypes.insert(value.toObject().value("name").toString(), value.toObject().value("boothType").toString());
    ASSERT_FALSE(boothTypes.isEmpty());

    const QStringList blocks = readmeBlocks();
    ASSERT_FALSE(blocks.isEmpty()) << "README.md is read";
    const QRegularExpression named(QStringLiteral("\"(Demo: [^\"]+)\""));
    int walkthroughNames = 0, elsewhereNames = 0;
    for (const QString& block : blocks) {
        const bool elsewhereList = block.startsWith(QLatin1String("- **Events this computer does not start:**"));
        for (const QRegularExpressionMatch& match : named.globalMatch(block)) {
            const QString name = match.captured(1);
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(boothTypes.contains(name)) << "the README names an event the demo has";
            const QString boothType = boothTypes.value(name);
            if (elsewhereList) {
                ++elsewhereNames;
                EXPECT_FALSE(EventDashboardViewModel::canStart(boothType)) << boothType.toStdString();
            } else {
                ++walkthroughNames;
                EXPECT_TRUE(EventDashboardViewModel::canStart(boothType))
                    << boothType.toStdString() << " in: " << block.toStdString();
            }
        }
    }
    EXPECT_GE(walkthroughNames, 8);
    EXPECT_EQ(elsewhereNames, 2);
}
