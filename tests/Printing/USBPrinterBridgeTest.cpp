// The USB bridge: its parsing and paper rules as tables, and whole prints
// through the stand-in tool, whose printer is described by a scenario file
// under its home.

#include "Core/AppPaths.h"
#include "Core/UserDefaults.h"
#include "Printing/USBPrinterBridge.h"

#include "AwaitTask.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QByteArray usbJpeg(QSize size, QColor colour = QColor(20, 120, 220)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter(&image).fillRect(0, 0, size.width() / 4, size.height() / 4, Qt::yellow);   // marks the top left
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return jpeg;
}

QString usbToolFolder() { return AppPaths::home() + QStringLiteral("/vorquillane-print-d70"); }

// Makes missing parent folders first, as the tool's folder is gone after SetUp. It returns void
// because ASSERT_TRUE needs that; a failure ends this helper but not the calling test.
void writeUsbFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class USBPrinterBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptying the folder drops the call log and any scenario of an earlier test, so calls()
        // counts from nought.
        QDir(usbToolFolder()).removeRecursively();
        QFile::remove(USBPrinterBridge::settingsFilePath());
        UserDefaults::standard().setValue(QLatin1String(USBPrinterBridge::toolPathKey), QString::fromUtf8(VQ_PRINT_D70_PATH));
    }
    void TearDown() override {
        UserDefaults::standard().remove(QLatin1String(USBPrinterBridge::toolPathKey));
        // Put back here and not at the end of the test that shortens them, so that an early exit
        // cannot leave short limits to later tests.
        USBPrinterBridge::setRunLimits({});
        QFile::remove(USBPrinterBridge::settingsFilePath());
    }
    // Replaces the scenario but leaves the call log alone, so runs under several scenarios add up
    // within one test.
    static void scenario(const QJsonObject& printer) {
        writeUsbFile(usbToolFolder() + QStringLiteral("/scenario.json"), QJsonDocument(printer).toJson());
    }
    static QList<QStringList> calls() {
        QFile log(usbToolFolder() + QStringLiteral("/calls.jsonl"));
        QList<QStringList> lines;
        // No log means the tool has not run, which gives an empty list and not a failure.
        if (!log.open(QIODevice::ReadOnly)) return lines;
        for (const QByteArray& line : log.readAll().split('\n')) {
            // Splitting after the final line break leaves an empty last piece.
            if (line.isEmpty()) continue;
            QStringList arguments;
            for (const QJsonValue value : QJsonDocument::fromJson(line).array()) arguments << value.toString();
            lines << arguments;
        }
        return lines;
    }
    // The job folders of the given tool runs (the page is the last argument)
    // are gone. Other tests' prints may be under way in the same temporary
    // folder, so only these are looked for.
    static void expectJobFoldersGone(const QList<QStringList>& runs) {
        for (const QStringList& run : runs) {
            // Calling last() on an empty list is not allowed. The runs passed in must be prints,
            // since the last argument of a status run is no path.
            ASSERT_FALSE(run.isEmpty());
            const QString folder = QFileInfo(run.last()).path();
            // Without this check a wrong path would pass the next one simply because nothing
            // exists there.
            EXPECT_TRUE(folder.startsWith(AppPaths::temporary() + QStringLiteral("/vorquillane-usb-"))) << folder.toStdString();
            EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
        }
    }
};

}  // namespace

TEST_F(USBPrinterBridgeTest, APrintReachesTheToolWithItsPageAndSettings) {
    writeUsbFile(USBPrinterBridge::settingsFilePath(),
                 R"({"settings":{"StpPrintSpeed":"Fast","PageSize":"w432h648","StpLaminate":"Matte"}})");
    const QByteArray jpeg = usbJpeg({600, 900});
    EXPECT_EQ(awaitTask(USBPrinterBridge::print(jpeg, QSizeF(600, 900), std::nullopt)),
              USBPrinterBridge::Outcome::printed());
    // A page size given by the caller wins over the saved w432h648.
    EXPECT_EQ(awaitTask(USBPrinterBridge::print(jpeg, QSizeF(600, 900), QStringLiteral("B7"))),
              USBPrinterBridge::Outcome::printed());
    const QList<QStringList> runs = calls();
    ASSERT_EQ(runs.size(), 2);
    // PageSize becomes --size and is not repeated as an option. The other settings follow in key
    // order, StpLaminate before StpPrintSpeed, although the file has them the other way round.
    EXPECT_EQ(runs[0].mid(0, 6), (QStringList{"--size", "w432h648", "--opt", "StpLaminate=Matte", "--opt",
                                             "StpPrintSpeed=Fast"}));
    // Two for the size, two for each of the two options and one for the picture's path.
    EXPECT_EQ(runs[0].size(), 7);
    EXPECT_TRUE(runs[0].last().endsWith("/print.jpg"));
    EXPECT_TRUE(runs[0].last().startsWith(AppPaths::temporary() + "/vorquillane-usb-"));
    EXPECT_EQ(runs[1].mid(0, 2), (QStringList{"--size", "B7"}));
    // The tool got the very bytes; the job folders are gone.
    QFile received(usbToolFolder() + QStringLiteral("/received/1.jpg"));
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a mismatch does not print the whole picture.
    EXPECT_TRUE(received.readAll() == jpeg);
    // Other tests' prints may be under way in the same temporary folder, so
    // only this test's two job folders are looked for.
    expectJobFoldersGone(runs);
}

TEST_F(USBPrinterBridgeTest, ToolOutcomesAndRunFailures) {
    // The short times end the row that hangs for 30 seconds after a moment and turn it into a
    // failure.
    USBPrinterBridge::setRunLimits({std::chrono::milliseconds(1500), std::chrono::milliseconds(1500), 4 << 20});
    const QByteArray jpeg = usbJpeg({300, 450});
    using Outcome = USBPrinterBridge::Outcome;
    // Exit code 2 and a printer that is not connected both mean unavailable, whatever the tool
    // wrote. With exit code 1 the last ERROR line becomes the message, so the paper jam wins over
    // the low ribbon; a WARNING alone gives the general sentence. The row with code 7 and garbage
    // gets the general sentence too, despite its ERROR line.
    const struct {
        const char* scenario;
        Outcome outcome;
    } cases[] = {
        {R"({"exitCode":2,"lines":["ERROR: whatever"]})", Outcome::unavailable()},
        {R"({"connected":false})", Outcome::unavailable()},
        {R"({"exitCode":1,"lines":["ERROR: Ribbon is low","INFO: retry","ERROR: Paper jam in the lower deck"]})",
         Outcome::failed(QStringLiteral("Paper jam in the lower deck"))},
        {R"({"exitCode":1,"lines":["WARNING: odd"]})", Outcome::failed(QStringLiteral("The printer reported a problem."))},
        {R"({"exitCode":7,"garbage":true,"lines":["ERROR: Cover open"]})",
         Outcome::failed(QStringLiteral("The printer reported a problem."))},
        {R"({"hangSeconds":30})", Outcome::failed(QStringLiteral("The printer reported a problem."))},
    };
    for (const auto& c : cases) {
        scenario(QJsonDocument::fromJson(c.scenario).object());
        EXPECT_EQ(awaitTask(USBPrinterBridge::print(jpeg, QSizeF(300, 450), std::nullopt)), c.outcome) << c.scenario;
    }
    // Folders must be gone after failed and timed-out runs as well, not just after good ones.
    expectJobFoldersGone(calls());

    // A tool that cannot run counts as not installed.
    const QString copy = AppPaths::home() + QStringLiteral("/not-executable");
    QFile::copy(QString::fromUtf8(VQ_PRINT_D70_PATH), copy);
    // The permission is taken from a copy, so the tool that other tests run stays executable. The
    // file still exists, which shows that presence alone does not count as installed.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    UserDefaults::standard().setValue(QLatin1String(USBPrinterBridge::toolPathKey), copy);
    EXPECT_FALSE(USBPrinterBridge::isInstalled());
    EXPECT_EQ(awaitTask(USBPrinterBridge::print(jpeg, QSizeF(300, 450), std::nullopt)), Outcome::unavailable());
    EXPECT_EQ(awaitTask(USBPrinterBridge::readStatus()), USBPrinterBridge::Status{});
}

TEST_F(USBPrinterBridgeTest, AnUnwritableTemporaryFolderMakesThePrinterUnavailable) {
    // A file where the folder should be: nothing can be made in it, not even by root.
    const QString locked = AppPaths::home() + QStringLiteral("/tmp-is-a-file");
    writeUsbFile(locked, "x");
    const QByteArray previous = qgetenv("TMPDIR");
    // This works only if the folder is looked up at the time of the print and not remembered from
    // earlier.
    qputenv("TMPDIR", locked.toUtf8());
    const USBPrinterBridge::Outcome outcome =
        awaitTask(USBPrinterBridge::print(usbJpeg({300, 450}), QSizeF(300, 450), std::nullopt));
    // Put back before the checks, since the variable holds for the whole process.
    qputenv("TMPDIR", previous);
    EXPECT_EQ(outcome, USBPrinterBridge::Outcome::unavailable());
    // The job folder is needed before the tool starts, so the tool must not have run at all.
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(USBPrinterBridgeTest, StatusFollowsTheToolsInfoLines) {
    scenario(QJsonObject{{"serial", "AB:12:CD"}, {"remaining", "047/050"}});
    USBPrinterBridge::Status status = awaitTask(USBPrinterBridge::readStatus());
    EXPECT_EQ(status, (USBPrinterBridge::Status{true, "Mitsubishi CP-D70DW", "AB:12:CD", "Awake, Idle", "6x9", 47, 50}));
    // One status reading takes two runs, --list and then --status.
    EXPECT_EQ(calls(), (QList<QStringList>{{"--list"}, {"--status"}}));
    scenario(QJsonObject{{"connected", false}});
    EXPECT_EQ(awaitTask(USBPrinterBridge::readStatus()), USBPrinterBridge::Status{});

    // The count needs exactly two parts around a slash, so "12" and "1/2/3" give nothing. Each
    // part is then read by itself: "x1/400" loses the prints left but keeps the total of 400. An
    // INFO line for Model without a value still settles the model, so the later one is not taken.
    // Spaces around a value are trimmed.
    const struct {
        const char* output;
        std::optional<int> left, total;
        const char* model;
        const char* state;
    } cases[] = {
        {"INFO: Lower Prints Remaining: 12/400\n", 12, 400, "", ""},
        {"INFO: Lower Prints Remaining: 12\n", std::nullopt, std::nullopt, "", ""},
        {"INFO: Lower Prints Remaining: x1/400\n", std::nullopt, 400, "", ""},
        {"INFO: Lower Prints Remaining: 1/2/3\n", std::nullopt, std::nullopt, "", ""},
        {"INFO: Model\nINFO: Model: late\n", std::nullopt, std::nullopt, "", ""},
        {"\n\nINFO: Model:  D70  \nINFO: Lower Mechanical Status: Printing\n", std::nullopt, std::nullopt, "D70",
         "Printing"},
    };
    for (const auto& c : cases) {
        status = USBPrinterBridge::statusOf(QString::fromUtf8(c.output));
        EXPECT_EQ(status.printsLeft, c.left) << c.output;
        EXPECT_EQ(status.printsTotal, c.total) << c.output;
        EXPECT_EQ(status.model, c.model) << c.output;
        EXPECT_EQ(status.state, c.state) << c.output;
    }
}

TEST_F(USBPrinterBridgeTest, PaperSizesMatchPicturesBothWaysRound) {
    const auto keys = [](std::optional<double> ratio) {
        QStringList found;
        for (const auto& size : USBPrinterBridge::paperSizes(ratio)) found << size.key;
        return found;
    };
    EXPECT_EQ(keys(1.0 / 3.0), (QStringList{"w288h432", "w288h432-div2", "w432h648"}));
    EXPECT_EQ(keys(3.0), (QStringList{"w288h432", "w288h432-div2", "w432h648"}));
    // The lists for 2:3 and 3:2 differ. B7, a 3.5x5 page, has a ratio of 0.7, which is 0.033 away
    // from 2/3; on its side it has 1.43, which is 0.071 away from 1.5, and it is not offered
    // there.
    EXPECT_EQ(keys(2.0 / 3.0), (QStringList{"w288h432", "w288h432-div2", "B7", "w360h504", "w360h504-div2",
                                            "w432h576-div2", "w432h612", "w432h648"}));
    EXPECT_EQ(keys(1.5), (QStringList{"w288h432", "w288h432-div2", "w432h576-div2", "w432h648"}));
    EXPECT_EQ(keys(std::nullopt).size(), 10);
    // A ratio of 0 describes no picture and is treated like none: every size is offered.
    EXPECT_EQ(keys(0).size(), 10);
    EXPECT_EQ(USBPrinterBridge::label(QStringLiteral("w360h504-div2")), "5x7 sheet cut in half (two 3.5x5)");
    EXPECT_EQ(USBPrinterBridge::label(QStringLiteral("A4")), "A4");
    EXPECT_FALSE(USBPrinterBridge::isKnownPageSize(QStringLiteral("a4")));
}

TEST_F(USBPrinterBridgeTest, SettingsFilesThatAreNotSettingsGiveTheDefaults) {
    // The padding is 10 << 20, or 10,485,760 characters, and must come through uncut.
    const QByteArray huge = "{\"settings\":{\"PageSize\":\"B7\",\"Pad\":\"" + QByteArray(10 << 20, 'x') + "\"}}";
    // One value that is not a string, such as the 3, discards the whole file, so even its valid B7
    // gives way to 4x6. Unusable names and values are dropped one by one instead: a name with "="
    // or a line break, or a value with a line break. An "=" in a value is kept, because the first
    // one already ends the name.
    const struct {
        QByteArray file;
        QStringList arguments;   // before the picture's path
        const char* pageLabel;
    } cases[] = {
        {"not json", {"--size", "w288h432"}, "4x6"},
        {R"({"settings":{"PageSize":"B7","StpLaminate":3}})", {"--size", "w288h432"}, "4x6"},
        {R"({"settings":["PageSize"]})", {"--size", "w288h432"}, "4x6"},
        {R"({"other":{}})", {"--size", "w288h432"}, "4x6"},
        {R"({"settings":{"PageSize":"B7","A=B":"1","C":"2\n--size","D\nE":"3","StpLaminate":"Gloss=High"}})",
         {"--size", "B7", "--opt", "StpLaminate=Gloss=High"}, "3.5x5"},
        {huge, {"--size", "B7", "--opt", "Pad=" + QString(10 << 20, 'x')}, "3.5x5"},
    };
    for (const auto& c : cases) {
        writeUsbFile(USBPrinterBridge::settingsFilePath(), c.file);
        const QHash<QString, QString> settings = USBPrinterBridge::savedSettings();
        // The fallback page is chosen here by the test, as printArguments takes the page
        // separately from the settings.
        const QString page = settings.value(QStringLiteral("PageSize"), QStringLiteral("w288h432"));
        EXPECT_EQ(USBPrinterBridge::printArguments(page, settings, QStringLiteral("/p.jpg")),
                  c.arguments + QStringList{"/p.jpg"})
            << c.file.left(80).toStdString();
        EXPECT_EQ(USBPrinterBridge::settingsSummary().first().second, c.pageLabel);
    }
    // The last row's huge file is still there; without it the summary has to show the defaults.
    QFile::remove(USBPrinterBridge::settingsFilePath());
    EXPECT_EQ(USBPrinterBridge::settingsSummary(),
              (QList<QPair<QString, QString>>{{"Paper size", "4x6"}, {"Finish", "Glossy"}, {"Print quality", "Fine"}}));
}

TEST_F(USBPrinterBridgeTest, SheetsStackOrDoubleByTheirLayout) {
    // A portrait 4 × 6 on a 6 × 8 sheet cut in half: two quarter-turned copies.
    const QByteArray portrait = usbJpeg({400, 600});
    const QImage stacked = QImage::fromData(USBPrinterBridge::sheetPicture(portrait, QSizeF(400, 600),
                                                                          QStringLiteral("w432h576-div2")));
    // Turned, a 400 by 600 picture is 600 by 400, and two of them stacked make 600 by 800, the 6
    // to 8 shape of the sheet.
    ASSERT_EQ(stacked.size(), QSize(600, 800));
    // Turned anticlockwise, the yellow top-left corner lands bottom left of each slot.
    for (int slotTop : {0, 400}) {
        // The yellow block is 100 by 150 and becomes 150 by 100 when turned, filling rows 300 to
        // 399 of a slot. The sample lies at row 330, column 20, and at row 730 for the second
        // slot.
        const QRgb corner = stacked.pixel(20, slotTop + 400 - 50 - 20);
        EXPECT_GT(qRed(corner), 200) << slotTop;
        EXPECT_GT(qGreen(corner), 200) << slotTop;
        EXPECT_LT(qBlue(corner), 80) << slotTop;
        // The right edge must show the picture's blue, with red near 20; bare white paper would
        // have red at 255.
        EXPECT_LT(qRed(stacked.pixel(580, slotTop + 200)), 80) << slotTop;
    }
    // A 5 to 7 sheet 600 wide is 840 high, so a slot is 420 high where the turned picture has 400.
    EXPECT_EQ(QImage::fromData(USBPrinterBridge::sheetPicture(portrait, QSizeF(400, 600),
                                                             QStringLiteral("w360h504-div2")))
                  .size(),
              QSize(600, 840));
    // A strip on the strip paper is doubled side by side, not stacked.
    const QByteArray strip = usbJpeg({200, 600});
    EXPECT_EQ(QImage::fromData(USBPrinterBridge::sheetPicture(strip, QSizeF(200, 600), QStringLiteral("w288h432-div2")))
                  .size(),
              QSize(400, 600));
    // A page that takes one whole picture returns the bytes as they came, without encoding them
    // again.
    EXPECT_TRUE(USBPrinterBridge::sheetPicture(portrait, QSizeF(400, 600), QStringLiteral("w288h432")) == portrait);
    // Bytes that cannot be read as a picture are handed back, not replaced by an empty result.
    EXPECT_TRUE(USBPrinterBridge::sheetPicture("not a jpeg", QSizeF(200, 600), QStringLiteral("w288h432")) ==
                "not a jpeg");
    // A width of 0 gives no shape to lay out, so the picture stays as it is even on a sheet that
    // is cut in half.
    EXPECT_TRUE(USBPrinterBridge::sheetPicture(strip, QSizeF(0, 600), QStringLiteral("w432h576-div2")) == strip);
}
