/*
 * Checks the IPP wire format from both sides. Requests are encoded by the client and read back
 * with libcups, which knows nothing of the client's own parsers. Replies come from lab files or
 * are assembled piece by piece, then go through parse() for status, message and job id,
 * parseAttributeLists() for keywords, URIs and raw enums, or parseAllValues(), whose texts
 * statusInfo() turns into a printer's state. Much of the rest feeds in odd input, such as replies
 * cut short, wrong lengths and bad UTF-8. The request id counter is shared by the whole process.
 */
#include "Printing/IPPClient.h"

#include "IPPReplyBuilder.h"
#include "TestEnvironment.h"

#include <QSet>
#include <QThread>
#include <QtConcurrent>
#include <gtest/gtest.h>

#include <limits>

using namespace IPPClient;

namespace {

const QUrl codecPrinterURL(QStringLiteral("http://127.0.0.1:8000/ipp/print"));

QByteArray labReply(const char* name) {
    return TestEnvironment::readFixture(QStringLiteral("printer-lab/replies/") + QLatin1String(name));
}

// Starts and ends with the JPEG markers but holds no picture, 306 bytes in all. The lengths are
// given because the bytes are data, not text.
QByteArray jpegStandIn() { return QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(300, 'j') + QByteArray("\xff\xd9", 2); }

}  // namespace

// The id sits in bytes 4 to 7 of a request, high byte first, after two bytes of version and two of
// operation. The child reports the comparison through its exit code.
TEST(IPPClientDeathTest, TheFirstRequestOfAProcessCarriesRequestIdTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process: the counter starts there, untouched by other tests.
    EXPECT_EXIT(
        {
            const QByteArray first = printerStatusRequest(nextRequestID(), codecPrinterURL);
            const QByteArray second = printerStatusRequest(nextRequestID(), codecPrinterURL);
            const bool ok = first.mid(4, 4) == QByteArray("\0\0\0\x02", 4) &&
                            second.mid(4, 4) == QByteArray("\0\0\0\x03", 4);
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(IPPClientCodec, RequestIdsAreUniqueAcrossThreadsAndWrapToOne) {
    EXPECT_EQ(requestIDAfter(1), 2);
    EXPECT_EQ(requestIDAfter(41), 42);
    // IPP wants a positive id, so the largest value is followed by 1, not by 0 or a negative
    // number.
    EXPECT_EQ(requestIDAfter(std::numeric_limits<qint32>::max()), 1);

    QList<QFuture<QList<qint32>>> runs;
    // Four threads drawing 500 ids each should give 2000 different ones; an unguarded counter
    // could hand out some twice.
    for (int thread = 0; thread < 4; ++thread) {
        runs.append(QtConcurrent::run([] {
            QList<qint32> ids;
            for (int i = 0; i < 500; ++i) ids.append(nextRequestID());
            return ids;
        }));
    }
    QSet<qint32> seen;
    for (auto& run : runs) {
        for (qint32 id : run.result()) {
            EXPECT_GE(id, 2);
            seen.insert(id);
        }
    }
    EXPECT_EQ(seen.size(), 2000);   // no id was handed out twice
}

TEST(IPPClientCodec, PrintJobRequestReadsBackWithLibcupsInOrderAndCarriesTheJpegUnchanged) {
    const QByteArray jpeg = jpegStandIn();
    const QByteArray request = printJobRequest(77, codecPrinterURL, jpeg, QStringLiteral("w288h432"),
                                               QStringLiteral("high"), QStringLiteral("StpPrintSpeed"),
                                               QStringLiteral("Vorquillane Photo"));
    // Version 1.1, operation 0x0002 for Print-Job, then the id in four bytes: 77 is 0x4d.
    EXPECT_EQ(request.left(8), QByteArray("\x01\x01\x00\x02\x00\x00\x00\x4d", 8));
    const CupsMessage message = CupsMessage::read(request);
    ASSERT_TRUE(message.ipp);
    EXPECT_EQ(ippGetOperation(message.ipp.get()), IPP_OP_PRINT_JOB);
    EXPECT_EQ(ippGetRequestId(message.ipp.get()), 77);
    // The order is part of the check: IPP requires the charset and then the natural language to
    // come first. The quality value high is written under the attribute name the caller passes,
    // here StpPrintSpeed, and that name also brings in StpiShrinkOutput=Crop.
    EXPECT_EQ(message.attributes(),
              (QStringList{"operation-attributes-tag:attributes-charset=utf-8",
                           "operation-attributes-tag:attributes-natural-language=en",
                           "operation-attributes-tag:printer-uri=http://127.0.0.1:8000/ipp/print",
                           "operation-attributes-tag:requesting-user-name=Vorquillane",
                           "operation-attributes-tag:job-name=Vorquillane Photo",
                           "operation-attributes-tag:document-format=image/jpeg",
                           "job-attributes-tag:media=w288h432",
                           "job-attributes-tag:StpPrintSpeed=high",
                           "job-attributes-tag:StpiShrinkOutput=Crop"}));
    // The lines above show group, name and value but not the value's type, so the value tags are
    // compared here.
    EXPECT_EQ(ippGetValueTag(ippFindAttribute(message.ipp.get(), "media", IPP_TAG_ZERO)), IPP_TAG_KEYWORD);
    EXPECT_EQ(ippGetValueTag(ippFindAttribute(message.ipp.get(), "job-name", IPP_TAG_ZERO)), IPP_TAG_NAME);
    EXPECT_EQ(ippGetValueTag(ippFindAttribute(message.ipp.get(), "document-format", IPP_TAG_ZERO)), IPP_TAG_MIMETYPE);
    // The attributes end at consumed; everything after is the document, with no padding or length
    // in between.
    EXPECT_EQ(request.mid(message.consumed), jpeg);
}

TEST(IPPClientCodec, JobGroupWritesOnlyWhatIsGiven) {
    // An empty string and a missing value both leave the attribute out. The third row shows that
    // StpiShrinkOutput does not need a quality to be given, only the attribute name StpPrintSpeed.
    // In the last row nothing is left to write, so the job group stays empty.
    const struct {
        std::optional<QString> media;
        std::optional<QString> quality;
        QString attribute;
        QStringList jobGroup;
    } cases[] = {
        {QString(), QStringLiteral("high"), QStringLiteral("cupsPrintQuality"), {"cupsPrintQuality=high"}},
        {QStringLiteral("w288h432"), std::nullopt, QStringLiteral("cupsPrintQuality"), {"media=w288h432"}},
        {std::nullopt, QString(), QStringLiteral("StpPrintSpeed"), {"StpiShrinkOutput=Crop"}},
        {std::nullopt, std::nullopt, QStringLiteral("print-quality"), {}},
    };
    for (const auto& c : cases) {
        const CupsMessage message = CupsMessage::read(
            printJobRequest(3, codecPrinterURL, jpegStandIn(), c.media, c.quality, c.attribute, "Vorquillane Photo"));
        ASSERT_TRUE(message.ipp);
        QStringList jobGroup;
        // The prefix job-attributes-tag: is 19 characters long; cutting it leaves name=value.
        for (const QString& line : message.attributes())
            if (line.startsWith("job-attributes-tag:")) jobGroup.append(line.mid(19));
        EXPECT_EQ(jobGroup, c.jobGroup) << c.attribute.toStdString();
    }
}

TEST(IPPClientCodec, StatusAndListRequestsSendEachNameAsOneValue) {
    const CupsMessage status = CupsMessage::read(printerStatusRequest(5, codecPrinterURL));
    ASSERT_TRUE(status.ipp);
    EXPECT_EQ(ippGetOperation(status.ipp.get()), IPP_OP_GET_PRINTER_ATTRIBUTES);
    // All names travel as values of a single attribute. If the attribute were written once per
    // name, libcups would find the first one, with a count of 1.
    ipp_attribute_t* requested = ippFindAttribute(status.ipp.get(), "requested-attributes", IPP_TAG_KEYWORD);
    ASSERT_TRUE(requested);
    EXPECT_EQ(ippGetGroupTag(requested), IPP_TAG_OPERATION);
    QStringList names;
    for (int i = 0; i < ippGetCount(requested); ++i) names.append(QString::fromUtf8(ippGetString(requested, i, nullptr)));
    EXPECT_EQ(names, statusAttributeNames());
    EXPECT_EQ(names.size(), 15);
    EXPECT_EQ(names.first(), "printer-state");
    EXPECT_EQ(names.last(), "printer-serial-number");

    const CupsMessage list =
        CupsMessage::read(printerAttributesRequest(6, codecPrinterURL, {"media-supported", "printer-name"}));
    ASSERT_TRUE(list.ipp);
    requested = ippFindAttribute(list.ipp.get(), "requested-attributes", IPP_TAG_KEYWORD);
    ASSERT_TRUE(requested);
    ASSERT_EQ(ippGetCount(requested), 2);
    EXPECT_STREQ(ippGetString(requested, 0, nullptr), "media-supported");
    EXPECT_STREQ(ippGetString(requested, 1, nullptr), "printer-name");
}

TEST(IPPClientCodec, OversizedFieldsRefuseTheRequestInsteadOfWrappingTheirLength) {
    // Lengths are written in two bytes, so 65,535 is the most a field can hold. This URL has 22 +
    // 65,536 = 65,558 bytes; its length would wrap to 22 and a reader would take the rest of the
    // text for further attributes.
    const QUrl longURL(QStringLiteral("http://127.0.0.1:8000/") + QString(65536, QLatin1Char('a')));
    try {
        printerStatusRequest(1, longURL);
        ADD_FAILURE() << "a printer-uri of 65,536 bytes was encoded";
    } catch (const IPPError& error) {
        EXPECT_EQ(error.kind(), IPPError::Kind::invalidPrinterURL);
    }
    // Exactly 65,535 bytes still fits.
    const QString path = QString(65535 - QStringLiteral("http://h/").size(), QLatin1Char('p'));
    // The beginning has 9 characters and the path 65,526, together 65,535.
    EXPECT_NO_THROW(printerStatusRequest(1, QUrl(QStringLiteral("http://h/") + path)));
    EXPECT_THROW(printJobRequest(1, codecPrinterURL, {}, QString(70000, QLatin1Char('m')), std::nullopt, "q", "j"),
                 IPPError);
}

TEST(IPPClientCodec, ErrorTextsAreTheOperatorsSentences) {
    EXPECT_EQ(IPPError::httpError(404).errorDescription(),
              "The printer's print server returned an error (HTTP 404).");
    EXPECT_EQ(IPPError::httpError(-1).errorDescription(),
              "The printer's print server returned an error (HTTP -1).");
    EXPECT_EQ(IPPError::invalidPrinterURL().errorDescription(),
              "This printer's address couldn't be used for direct printing.");
    EXPECT_EQ(IPPError::badResponse().errorDescription(),
              "The printer sent back a response we couldn't understand.");
    EXPECT_STREQ(IPPError::badResponse().what(), "The printer sent back a response we couldn't understand.");
}

TEST(IPPClientCodec, TagsAreTheWrittenOnesOnly) {
    const QList<std::pair<quint8, Tag>> known{
        {0x01, Tag::operationAttributesTag}, {0x02, Tag::jobAttributesTag}, {0x03, Tag::endOfAttributesTag},
        {0x21, Tag::integer},  {0x23, Tag::enumType},  {0x45, Tag::uri},
        {0x44, Tag::keyword},  {0x47, Tag::charset},   {0x48, Tag::naturalLanguage},
        {0x49, Tag::mimeMediaType}, {0x42, Tag::nameWithoutLanguage}, {0x41, Tag::textWithoutLanguage}};
    int found = 0;
    // Goes through each possible byte, so a tag added to the parser without a line in the table
    // shows up in the count. 0x22, the boolean tag, is not among them, which is why it ends a
    // parse in the tests below.
    for (int byte = 0; byte < 256; ++byte) {
        const std::optional<Tag> tag = tagFromByte(quint8(byte));
        if (!tag) continue;
        ++found;
        EXPECT_EQ(quint8(*tag), byte);
    }
    EXPECT_EQ(found, known.size());
    for (const auto& [byte, tag] : known) EXPECT_EQ(tagFromByte(byte), tag);
}

TEST(IPPClientCodec, HttpURLKeepsPathAndQueryAndMovesOnlyAnExplicit443) {
    // The ipp, ipps and https schemes become http. An explicit 443 turns into 631, another
    // explicit port such as 8631 is kept, and an absent one stays absent, as in the last row.
    // Escapes, an IPv6 zone and the query pass through unchanged.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"ipp://host/ipp/print", "http://host/ipp/print"},
        {"ipps://host:443/x", "http://host:631/x"},
        {"https://host:443/x?y=1", "http://host:631/x?y=1"},
        {"http://host:8631/ipp", "http://host:8631/ipp"},
        {"ipps://host:631/printers/Studio%20Lab", "http://host:631/printers/Studio%20Lab"},
        {"ipp://[fe80::1%25eth0]:443/ipp/print", "http://[fe80::1%25eth0]:631/ipp/print"},
        {"ipp://[::1]/ipp/print", "http://[::1]/ipp/print"},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> url = httpURL(QUrl(QString::fromUtf8(c.in)));
        ASSERT_TRUE(url) << c.in;
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.out)) << c.in;
    }
    // No result for a scheme that does not lead to a printer, for an empty URL or for a relative
    // one.
    EXPECT_FALSE(httpURL(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(httpURL(QUrl()));
    EXPECT_FALSE(httpURL(QUrl(QStringLiteral("printers/Studio"))));
}

TEST(IPPClientCodec, ReadBigEndianInt32TakesExactlyFourBytes) {
    EXPECT_EQ(readBigEndianInt32(QByteArray("\x00\x00\x00\x02", 4)), 2);
    EXPECT_EQ(readBigEndianInt32(QByteArray("\xff\xff\xff\xfe", 4)), -2);
    EXPECT_EQ(readBigEndianInt32(QByteArray("\x7f\xff\xff\xff", 4)), std::numeric_limits<qint32>::max());
    EXPECT_FALSE(readBigEndianInt32(QByteArray("\x00\x02", 2)));
    // Longer input is refused as well, not cut to its first four bytes.
    EXPECT_FALSE(readBigEndianInt32(QByteArray(8, '\0')));
    EXPECT_FALSE(readBigEndianInt32(QByteArray()));
}

TEST(IPPClientCodec, PrintJobReplyKeepsStatusMessageAndJobId) {
    const std::optional<ParsedResponse> refused = parse(labReply("print-job-refused.ipp"));
    ASSERT_TRUE(refused);
    // A status in the 0x0400 range is a refusal, yet the reply parses like any other; judging the
    // code is left to the caller.
    EXPECT_EQ(refused->statusCode, 0x040B);
    EXPECT_EQ(refused->statusMessage, "Unsupported media keyword value.");

    const std::optional<ParsedResponse> accepted = parse(labReply("print-job.ipp"));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->statusCode, 0x0000);
    EXPECT_GT(accepted->jobID.value_or(0), 0);

    // A missing job id and one of the wrong length look alike to the caller. In the row with tag
    // 0x03 the job id follows the end tag and is not read. The last row is a bare header without
    // an end tag, which still gives a status.
    const struct {
        QByteArray body;
        quint16 status;
        std::optional<QString> message;
        std::optional<qint32> jobID;
    } cases[] = {
        {IPPReplyBuilder(0x0400).operationGroup().attribute(0x41, "status-message", "Bad request").end(), 0x0400,
         QStringLiteral("Bad request"), std::nullopt},
        {IPPReplyBuilder(0x0001).tag(0x02).number(0x21, "job-id", 12).end(), 0x0001, std::nullopt, 12},
        // Two bytes of job-id clear an earlier one; the last status-message wins.
        {IPPReplyBuilder().tag(0x02).number(0x21, "job-id", 12).attribute(0x21, "job-id", QByteArray("\x00\x07", 2)).end(), 0,
         std::nullopt, std::nullopt},
        {IPPReplyBuilder().attribute(0x41, "status-message", "a").attribute(0x41, "status-message", "b").end(), 0,
         QStringLiteral("b"), std::nullopt},
        // Only the text tag carries the message; bad UTF-8 gives none.
        {IPPReplyBuilder().attribute(0x42, "status-message", "n").end(), 0, std::nullopt, std::nullopt},
        {IPPReplyBuilder().attribute(0x41, "status-message", "\xc3\x28").end(), 0, std::nullopt, std::nullopt},
        // A tag it does not read ends the parse.
        {IPPReplyBuilder().attribute(0x22, "x", "\x01").number(0x21, "job-id", 5).end(), 0, std::nullopt,
         std::nullopt},
        {IPPReplyBuilder().tag(0x03).number(0x21, "job-id", 5).bytes(), 0, std::nullopt, std::nullopt},
        {IPPReplyBuilder(0x0002).bytes(), 2, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<ParsedResponse> parsed = parse(c.body);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->statusCode, c.status);
        EXPECT_EQ(parsed->statusMessage, c.message);
        EXPECT_EQ(parsed->jobID, c.jobID);
    }
    // One byte short of the 8-byte header.
    EXPECT_FALSE(parse(QByteArray("\x01\x01\x00\x00\x00\x00\x00", 7)));
}

TEST(IPPClientCodec, AllValuesKeepsEveryTagFromHexTenWithNumbersAsDecimalText) {
    // An attribute with an empty name adds a value to the last named one, and a group tag forgets
    // that name. Numbers of a wrong length are kept as empty text instead of being dropped, so the
    // positions of later values do not shift.
    const QByteArray body =
        IPPReplyBuilder()
            .operationGroup()
            .attribute(0x44, "", "orphan")                      // additional value after a group tag: dropped
            .tag(0x04)
            .number(0x23, "printer-state", 4)
            .number(0x21, "marker-levels", -1)
            .number(0x21, "", 37)
            .attribute(0x21, "", QByteArray("\x00\x25", 2))                    // two-byte integer
            .attribute(0x23, "", QByteArray(8, '\x01'))         // eight-byte enum
            .attribute(0x21, "", "\x01")                        // one-byte integer
            .attribute(0x44, "printer-state-reasons", "none")
            .attribute(0x13, "printer-info", "")                // out-of-band no-value
            .attribute(0x41, "marker-message", "\xff\xfe")      // bad UTF-8 value
            .attribute(0x41, QByteArray("\xc3\x28", 2), "extra")  // bad UTF-8 name: an additional value
            .attribute(0x34, "media-col", "")                   // a collection reads like any value
            .attribute(0x4A, "", "media-size")
            .attribute(0x37, "", "")
            .tag(0x05)
            .attribute(0x44, "", "after a group tag")           // dropped: the name was forgotten
            .end();
    const AttributeValues values = parseAllValues(body);
    EXPECT_EQ(values.value("printer-state"), QStringList{"4"});
    // Five values: two real numbers, then one blank for each of the three with a wrong length. The
    // two bytes 0x0025 are not read as 37.
    EXPECT_EQ(values.value("marker-levels"), (QStringList{"-1", "37", "", "", ""}));
    EXPECT_EQ(values.value("printer-state-reasons"), QStringList{"none"});
    EXPECT_EQ(values.value("printer-info"), QStringList{""});
    // The name that is not UTF-8 counts as empty, so extra joins marker-message after the blank
    // left by its own bad value.
    EXPECT_EQ(values.value("marker-message"), (QStringList{"", "extra"}));
    EXPECT_EQ(values.value("media-col"), (QStringList{"", "media-size", ""}));
    EXPECT_EQ(values.value("attributes-charset"), QStringList{"utf-8"});
    EXPECT_FALSE(values.contains(""));
    EXPECT_EQ(values.size(), 8);
}

TEST(IPPClientCodec, AttributeListsKeepKeywordsUrisAndRawEnums) {
    // A text value is not kept, but its name still becomes the current one, so the nameless
    // keyword after it lands under printer-info. Tag 0x02 clears that name and the next 0x04 does
    // not bring it back.
    const QByteArray body = IPPReplyBuilder()
                                .operationGroup()
                                .tag(0x04)
                                .attribute(0x45, "device-uri", "usb://Maker/Model")
                                .attribute(0x44, "media-supported", "iso_a4_210x297mm")
                                .attribute(0x44, "", "na_index-4x6_4x6in")
                                .attribute(0x41, "printer-info", "text is read but not kept")
                                .attribute(0x44, "", "belongs to printer-info")
                                .number(0x23, "printer-state", 3)
                                .tag(0x02)
                                .attribute(0x44, "", "forgotten after 0x02")
                                .tag(0x04)
                                .attribute(0x44, "", "dropped: no name since 0x02")
                                .attribute(0x22, "color-supported", "\x01")   // booleans end the parse
                                .attribute(0x44, "media-ready", "never read")
                                .end();
    const AttributeValues values = parseAttributeLists(body);
    EXPECT_EQ(values.value("device-uri"), QStringList{"usb://Maker/Model"});
    EXPECT_EQ(values.value("media-supported"), (QStringList{"iso_a4_210x297mm", "na_index-4x6_4x6in"}));
    EXPECT_EQ(values.value("printer-info"), QStringList{"belongs to printer-info"});
    // Unlike parseAllValues(), which would give 3 as text, this parser leaves the four bytes of an
    // enum as they are.
    EXPECT_EQ(values.value("printer-state"), QStringList{QString::fromLatin1("\0\0\0\x03", 4)});
    EXPECT_FALSE(values.contains("media-ready"));
    EXPECT_FALSE(values.contains("attributes-charset"));   // charset values are not kept

    // Names in several groups gather their values in one list.
    const QByteArray twice = IPPReplyBuilder()
                                 .tag(0x04)
                                 .attribute(0x44, "media-supported", "a")
                                 .tag(0x04)
                                 .attribute(0x44, "media-supported", "b")
                                 .end();
    EXPECT_EQ(parseAttributeLists(twice).value("media-supported"), (QStringList{"a", "b"}));
}

TEST(IPPClientCodec, EveryTruncationOfALabReplyGivesAPrefixOfTheWholeResult) {
    for (const char* name : {"cups-printer-attributes.ipp", "printer-status.ipp", "cups-media-supported.ipp"}) {
        const QByteArray whole = labReply(name);
        ASSERT_GT(whole.size(), 8) << name;
        const AttributeValues all = parseAllValues(whole);
        const AttributeValues lists = parseAttributeLists(whole);
        for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
            const QByteArray part = whole.left(cut);
            // Without the full 8-byte header there is no status, so parse() gives nothing and the
            // attribute map is empty.
            if (cut < 8) {
                EXPECT_TRUE(parseAllValues(part).isEmpty());
                EXPECT_FALSE(parse(part));
                continue;
            }
            // Either parser may lose values at a cut but must not invent or shorten one: a keyword
            // none cut to non would differ from the full list and fail below. Values are compared
            // in order from the start of each list.
            for (const auto& [partial, full] : {std::pair{parseAllValues(part), all}, std::pair{parseAttributeLists(part), lists}}) {
                for (auto it = partial.begin(); it != partial.end(); ++it) {
                    const QStringList complete = full.value(it.key());
                    ASSERT_LE(it.value().size(), complete.size()) << name << " cut " << cut;
                    EXPECT_EQ(it.value(), complete.mid(0, it.value().size())) << name << " cut " << cut;
                }
            }
            // The status lies in bytes 2 and 3, so each cut that keeps the header gives the same
            // one.
            EXPECT_EQ(parse(part)->statusCode, parse(whole)->statusCode);
        }
    }
}

TEST(IPPClientCodec, LengthsRunningPastTheEndStopTheParse) {
    // Taken with bytes(), not end(), so there is no end tag and the parser runs straight on into
    // the tail.
    const QByteArray kept = IPPReplyBuilder().tag(0x04).attribute(0x44, "printer-state-reasons", "none").bytes();
    const QList<QByteArray> tails{
        QByteArray("\x44\xff\xff", 3),                           // name length 0xFFFF
        QByteArray("\x44\x00\x01n\xff\xff", 6) + "short",       // value length 0xFFFF
        QByteArray("\x44\x00", 2),                               // half a length
        QByteArray("\x44\x00\x01", 3),                           // no name
    };
    for (const QByteArray& tail : tails) {
        const QByteArray body = kept + tail;
        EXPECT_EQ(parseAllValues(body).value("printer-state-reasons"), QStringList{"none"});
        // The second tail names an attribute n whose value claims 65,535 bytes but has 5. The name
        // must not appear with an empty or shortened value, so the size stays 1.
        EXPECT_EQ(parseAllValues(body).size(), 1);
        EXPECT_EQ(parseAttributeLists(body).value("printer-state-reasons"), QStringList{"none"});
        // A damaged tail does not void the header: there is still a result.
        EXPECT_TRUE(parse(body));
    }
}

TEST(IPPClientCodec, StatusMappingFromALabReplyAndFromEdgeValues) {
    const PrinterStatusInfo lab = statusInfo(parseAllValues(labReply("printer-status.ipp")));
    EXPECT_EQ(lab.state, "idle");
    EXPECT_EQ(lab.makeAndModel, "Studio 70");
    EXPECT_TRUE(lab.reasons.isEmpty());
    EXPECT_EQ(lab.markerNames, QStringList{"Ribbon"});
    EXPECT_EQ(lab.markerLevels, QList<qint64>{37});
    EXPECT_EQ(lab.markerLowLevels, QList<qint64>{10});
    EXPECT_EQ(lab.markerMessage, "37 prints left");

    // Texts in the form parseAllValues() delivers, including the blanks it leaves for unreadable
    // numbers. The blank before 5 in printer-state must not hide the real state.
    AttributeValues values{
        {"printer-state", {"", "5"}},
        {"printer-state-reasons", {"none", "media-low-report", "none"}},
        {"printer-info", {"Front desk - Room 2 - left"}},
        {"device-uri", {"usb://Maker/CP70?serial=1"}},
        {"queued-job-count", {"+3"}},
        {"marker-levels", {"-1", "37", "x", "", "99999999999999999999", "-0"}},
        {"marker-low-levels", {"5"}},
    };
    PrinterStatusInfo info = statusInfo(values);
    EXPECT_EQ(info.state, "stopped");
    // none is the keyword for having no reason, so it is filtered out wherever it stands.
    EXPECT_EQ(info.reasons, QStringList{"media-low-report"});
    // With no model attribute the printer-info text stands in, cut at the first hyphen with spaces
    // around it: Front desk - Room 2 - left gives Front desk.
    EXPECT_EQ(info.makeAndModel, "Front desk");
    EXPECT_FALSE(info.serial) << "no serial number attribute";
    EXPECT_EQ(info.queuedJobs, 3);
    // Only texts that fit a 64-bit number survive: x, the blank and the overlong number are
    // dropped and -0 becomes 0, so six texts leave three levels. A level's place in this list may
    // therefore differ from its place in the reply.
    EXPECT_EQ(info.markerLevels, (QList<qint64>{-1, 37, 0}));
    EXPECT_FALSE(info.firmware);

    // The device URI never stands in for the serial number.
    for (const char* deviceURI : {"usb://Maker/Model", "ipp://127.0.0.1:8631/ipp/print", "usb://Maker/CP70?serial=1",
                                  "dnssd://Studio._ipp._tcp.local./?uuid=1", "ipp://printer.local/", "socket://10.0.0.9"}) {
        EXPECT_FALSE(statusInfo({{"device-uri", {deviceURI}}}).serial) << deviceURI;
    }
    EXPECT_EQ(statusInfo({{"printer-serial-number", {"SN1"}}, {"device-uri", {"usb://A/B"}}}).serial, "SN1");
    EXPECT_EQ(statusInfo({{"queued-job-count", {"many"}}}).queuedJobs, 0);

    const PrinterStatusInfo empty = statusInfo({});
    EXPECT_EQ(empty.state, "unknown");
    // Compares the whole structure: apart from the state text and a job count of 0, every field is
    // empty.
    EXPECT_EQ(empty, (PrinterStatusInfo{"unknown", {}, {}, {}, {}, 0, {}, {}, {}, {}}));
}

TEST(IPPClientCodec, StateNames) {
    // The argument is the decimal text of the enum, so the word idle itself is not accepted below;
    // a number without a name, such as 6, gives unknown as well.
    EXPECT_EQ(stateName(QStringLiteral("3")), "idle");
    EXPECT_EQ(stateName(QStringLiteral("4")), "printing");
    EXPECT_EQ(stateName(QStringLiteral("5")), "stopped");
    EXPECT_EQ(stateName(QStringLiteral("6")), "unknown");
    EXPECT_EQ(stateName(QStringLiteral("idle")), "unknown");
    EXPECT_EQ(stateName(std::nullopt), "unknown");
}

TEST(IPPClientCodec, PpdTextIsUtf8OrElseLatin1) {
    // The sign × takes two bytes in UTF-8 and would come out as two characters if Latin-1 were
    // tried first.
    EXPECT_EQ(ppdText(QByteArray("*PageSize w288h432/4×6: \"\"")), QString::fromUtf8("*PageSize w288h432/4×6: \"\""));
    // A lone 0xe9 followed by a quotation mark is not valid UTF-8, so the text is read as Latin-1,
    // where that byte is é.
    EXPECT_EQ(ppdText(QByteArray("*ModelName: \"Caf\xe9\"")), QString::fromUtf8("*ModelName: \"Café\""));
}
