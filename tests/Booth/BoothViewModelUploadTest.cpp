// The upload hand-off of whole sessions on the real upload queue, sent to the
// stand-in service, and the end of the session.

#include "BoothServiceModelFixture.h"
#include "SessionCaptureFixture.h"

#include "Model/EventReportBodies.h"
#include "Model/SharingSurveyData.h"
#include "Service/UploadQueue.h"
#include "TestMovies.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <QJsonArray>

using namespace SessionCapture;

class SessionUploadTest : public SessionCaptureBase<BoothServiceTest> {
protected:
    void SetUp() override {
        SessionCaptureBase<BoothServiceTest>::SetUp();
        // A skip in the base set-up returns only from that function, so it has to be checked here
        // before the service is used.
        if (IsSkipped()) return;
        const BoothServiceProcess::Response created =
            service->send("POST", QStringLiteral("device/events"), R"({"name":"Uploads","boothType":"DSLR"})", token);
        ASSERT_EQ(created.status, 200) << created.body.toStdString();
        eventID = created.json().value("event").toObject().value("id").toString();
        // Ties the booth to the event just created, so its uploads land where serviceCaptures
        // looks for them.
        settings->setEventServerID(eventID);
        client = std::make_unique<APIClient>(QUrl(service->apiBase()), quickClientTiming(std::chrono::milliseconds(5000)));
        queue = std::make_unique<UploadQueue>(client.get());
    }
    // Torn down in the reverse order of use: the model was given the queue and the client, and the
    // queue was given the client, so each user goes before what it points to.
    void TearDown() override {
        model.reset();
        queue.reset();
        SessionCaptureBase<BoothServiceTest>::TearDown();
    }

    BoothViewModel& makeUploadModel() { return makeCaptureModel(queue.get(), client.get()); }

    // The queue's records of this session (the queue file outlives a test).
    QList<BoothMedia> sessionItems(const BoothViewModel& m) const {
        QList<BoothMedia> items;
        for (const BoothMedia& item : queue->items())
            if (item.sessionID == m.currentSessionID()) items << item;
        return items;
    }

    // False while the session has no records at all; otherwise a wait on it could end before
    // anything had been queued.
    bool allUploaded(const BoothViewModel& m) const {
        const QList<BoothMedia> items = sessionItems(m);
        for (const BoothMedia& item : items)
            if (item.status != BoothMedia::Status::uploaded) return false;
        return !items.isEmpty();
    }

    // The event's captures as the service lists them.
    QList<QJsonObject> serviceCaptures() const {
        // Asks the service itself, so a record the queue merely marks as uploaded is not taken as
        // proof of arrival.
        const BoothServiceProcess::Response answer =
            service->send("GET", QStringLiteral("device/events/") + eventID + QStringLiteral("/media"), {}, token);
        QList<QJsonObject> out;
        for (const QJsonValue& v : answer.json().value("media").toArray()) out << v.toObject();
        return out;
    }

    QString eventID;
    std::unique_ptr<UploadQueue> queue;
};

TEST_F(SessionUploadTest, APhotoSessionQueuesCollageOriginalsAndGifUnderOneSession) {
    settings->setRemoteTemplate(stripTemplate(3, false));
    settings->setUploadOriginalPhotos(true);
    settings->setCropOriginalPhotos(QStringLiteral("matchTemplate"));
    settings->setMakeGifFromPhotos(true);
    deliverShots(3);
    BoothViewModel& m = makeUploadModel();
    runShots(m, CaptureMode::photo, 3);
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }, 20000));
    m.acceptPhoto();
    m.acceptPhoto();   // a double tap
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::share; }, 20000));
    // Gives the second tap time to queue something, so a duplicate would be seen in the count
    // below.
    runEventLoopFor(100);

    const QList<BoothMedia> items = sessionItems(m);
    // One collage, three originals and one gif. A second hand-off from the double tap would raise
    // this number.
    ASSERT_EQ(items.size(), 5);
    const QStringList expectedTypes{"photo_collage", "photo", "photo", "photo", "gif"};
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items.at(i).mediaType, expectedTypes.at(i));
        // Only positions 1 to 3 are originals; the collage and the gif are made from them.
        EXPECT_EQ(items.at(i).isOriginal, i >= 1 && i <= 3);
        EXPECT_EQ(items.at(i).sessionID, m.currentSessionID());
        // All five share one capture time, although they are produced one after the other.
        EXPECT_EQ(items.at(i).capturedAt, items.first().capturedAt);
        EXPECT_TRUE(items.at(i).keepLocalCopy);
        // Only the collage carries the template's id; the originals and the gif have none.
        EXPECT_EQ(items.at(i).templateID, i == 0 ? std::optional<QString>(QStringLiteral("strip-3")) : std::nullopt);
    }
    // The model remembers the first record as the main one and the last as the gif variant.
    EXPECT_EQ(m.lastEnqueuedMediaID(), std::optional<QUuid>(items.first().id));
    EXPECT_EQ(m.gifVariantMediaID(), std::optional<QUuid>(items.last().id));
    EXPECT_TRUE(m.uploadStatus().has_value());

    ASSERT_TRUE(waitUntil([&] { return allUploaded(m); }, 30000));
    const QList<QJsonObject> captures = serviceCaptures();
    ASSERT_EQ(captures.size(), 5);
    QStringList types;
    for (const QJsonObject& capture : captures) {
        EXPECT_EQ(capture.value("sessionId").toString(), m.currentSessionID());
        EXPECT_FALSE(capture.value("capturedAt").toString().isEmpty());
        types << capture.value("mediaType").toString();
    }
    // Sorted before comparing, so the test does not depend on the order in which the service lists
    // its captures.
    types.sort();
    EXPECT_EQ(types, (QStringList{"gif", "photo", "photo", "photo", "photo_collage"}));

    // "Done": the session is cleared, the uploads stay.
    m.finishAndReturnToWelcome();
    EXPECT_EQ(m.stage(), BoothStage::welcome);
    EXPECT_FALSE(m.capturedMedia().has_value());
    EXPECT_FALSE(m.gifVariant().has_value());
    EXPECT_FALSE(m.lastEnqueuedMediaID().has_value());
    EXPECT_FALSE(m.gifVariantMediaID().has_value());
    EXPECT_FALSE(m.uploadStatus().has_value());
    EXPECT_TRUE(m.capturedShots().isEmpty());
    // Clearing the session must not take its records out of the queue; all five are still there.
    EXPECT_EQ(sessionItems(m).size(), 5);
}

TEST_F(SessionUploadTest, AGifSessionQueuesOneGifAndNoVariant) {
    settings->setGifFrameCount(2);
    // One-second countdowns keep the real waiting time of this session short.
    settings->setGifCountdownFirstPhotoSeconds(1);
    settings->setGifCountdownSeconds(1);
    deliverShots(2);
    BoothViewModel& m = makeUploadModel();
    runShots(m, CaptureMode::gif, 2);
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }, 20000));
    m.acceptPhoto();
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::share; }, 20000));
    const QList<BoothMedia> items = sessionItems(m);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().mediaType, QStringLiteral("gif"));
    EXPECT_EQ(items.first().fileExtension, QStringLiteral("gif"));
    // The gif is the main capture here, so it is known by lastEnqueuedMediaID and there is no
    // separate variant to remember.
    EXPECT_FALSE(m.gifVariantMediaID().has_value());
    ASSERT_TRUE(waitUntil([&] { return allUploaded(m); }, 30000));
    EXPECT_EQ(serviceCaptures().size(), 1);
}

TEST_F(SessionUploadTest, AMainPhotoThatCannotBeEncodedQueuesNothingAndStillReachesSharing) {
    // Originals are switched on and two shots are supplied below, so an empty queue shows that a
    // failed main photo holds back the originals too.
    settings->setUploadOriginalPhotos(true);
    settings->setSharingSurveyEnabled(true);
    settings->setSharingSurveyQuestions({SharingSurveyQuestion{}});
    BoothViewModel& m = makeUploadModel();
    m.start(CaptureMode::photo, true);
    BoothViewModelTestAccess::setCapturedShots(m, {gridShot(0), gridShot(1)});
    // A null QImage has no pixels to encode, so the capture exists but yields no data for an
    // upload.
    m.setCapturedMedia(CapturedMedia(MediaKind::photo(QImage()), clockNow));
    m.setStage(BoothStage::review);
    m.acceptPhoto();
    // The failure does not hold up the guest: the survey still comes, and continuing with no
    // answers leads on to sharing.
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::sharingSurvey; }));
    EXPECT_TRUE(sessionItems(m).isEmpty());
    EXPECT_FALSE(m.lastEnqueuedMediaID().has_value());
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: enqueueUpload could not produce data for capture ")).size(), 1);
    m.continuePastSharingSurvey({});
    EXPECT_EQ(m.stage(), BoothStage::share);
}

TEST_F(SessionUploadTest, RecordedClipsUploadAsVideosAndTheirFilesGoOnceQueued) {
    // Declared first, so the folder outlasts the recordings made in it and removes what is left at
    // the end.
    QTemporaryDir movies;
    ASSERT_TRUE(movies.isValid());
    settings->setAppSoundsEnabled(false);
    settings->setBoomerangRecordingSeconds(1);
    settings->setVideoLengthSeconds(1);
    settings->setVideoCountdownSeconds(1);
    // Affects only the video row, which expects two records, a main clip and its original; the
    // boomerang row expects just one.
    settings->setVideoSaveOriginal(true);
    const struct {
        CaptureMode mode;
        QList<bool> originals;   // per queued record
        bool boomerang;
    } rows[] = {
        {CaptureMode::boomerang, {false}, true},
        {CaptureMode::video, {false, true}, false},
    };
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(rawValue(row.mode).toStdString());
        // The counter gives each row its own file, so the check that the first was removed cannot
        // be confused by the second.
        const QString path = movies.filePath(QStringLiteral("MVI_%1.mov").arg(++made));
        ASSERT_TRUE(TestMovies::make(path, {.frames = 20, .size = QSize(320, 240), .quickTime = true}));
        dslr.movieToDeliver = QUrl::fromLocalFile(path);
        BoothViewModel& m = makeUploadModel();
        startRecordingSession(m, row.mode);
        runDSLRRecording(m);
        ASSERT_EQ(m.stage(), BoothStage::review);
        EXPECT_EQ(m.capturedIsBoomerang(), row.boomerang);
        // Taken now because finishing the session clears the captured media, and the path is
        // needed afterwards to look for the file.
        const QUrl clip = m.capturedMedia()->kind().asVideo()->url;
        m.acceptPhoto();
        ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::share; }, 20000));

        const QList<BoothMedia> items = sessionItems(m);
        ASSERT_EQ(items.size(), row.originals.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items.at(i).mediaType, QStringLiteral("video"));
            EXPECT_EQ(items.at(i).fileExtension, QStringLiteral("mov"));
            EXPECT_EQ(items.at(i).isOriginal, row.originals.at(i));
            // Only the first record may be marked as a boomerang, and only in the boomerang row.
            EXPECT_EQ(items.at(i).isBoomerang, row.boomerang && i == 0);
        }
        ASSERT_TRUE(waitUntil([&] { return allUploaded(m); }, 30000));
        // The queue holds its own copies: the session's clips go with "Done".
        EXPECT_TRUE(QFileInfo::exists(clip.toLocalFile()));
        m.finishAndReturnToWelcome();
        EXPECT_FALSE(QFileInfo::exists(clip.toLocalFile()));
        // The movie the camera delivered goes too, not only the clip that was shown for review.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    // One boomerang plus a video and its original make three captures for the event.
    EXPECT_EQ(serviceCaptures().size(), 3);
}
