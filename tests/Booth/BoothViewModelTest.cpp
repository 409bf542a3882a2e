// The session model's construction, stage machine and the road from the
// start screen to the countdown.

#include "BoothModelFixture.h"

#include "Booth/HandPoseSource.h"
#include "Core/Json.h"
#include "Fixtures.h"
#include "Model/RemoteEvent.h"
#include "ScriptedHttpPeer.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QMetaProperty>
#include <QSignalSpy>

#include <atomic>

namespace {

// Builds the smallest template a photo session needs: slots numbered from 0 and nothing else. The
// id carries the count, so 3 gives "tpl-3" and a test can tell which template reached the
// settings; 0 gives a template with no slots at all.
RemoteTemplate templateWithSlots(int slotCount) {
    RemoteTemplate t;
    t.id = QStringLiteral("tpl-%1").arg(slotCount);
    t.name = QStringLiteral("Strip");
    for (int i = 0; i < slotCount; ++i) {
        RemoteTemplateElement slot;
        slot.kind = QStringLiteral("photoSlot");
        slot.slotIndex = i;
        t.elements.append(slot);
    }
    return t;
}

// Adds backgrounds to a one-slot template, so a session with it needs a single shot. The selection
// string is passed on as given, which lets a test try modes the model does not name; removal =
// false keeps the backgrounds in the template but turns their use off.
RemoteTemplate templateWithBackgrounds(const QString& selection, const QStringList& urls, bool removal = true) {
    RemoteTemplate t = templateWithSlots(1);
    t.backgroundRemovalEnabled = removal;
    t.backgroundSelectionMode = selection;
    // Ids count from 1 while the index counts from 0: urls.at(0) becomes "bg1" and urls.at(2)
    // becomes "bg3".
    for (qsizetype i = 0; i < urls.size(); ++i) t.backgrounds.append({QStringLiteral("bg%1").arg(i + 1), urls.at(i)});
    return t;
}

// Name and id are the same text, so a test can recognise the style by either.
RemoteAiPrompt aiStyle(const QString& id) {
    RemoteAiPrompt prompt;
    prompt.id = id;
    prompt.name = id;
    return prompt;
}

// A single optional text question. One field is enough to make the survey stage appear, since the
// model skips the survey when the list is empty.
QList<RemoteSurveyField> oneSurveyField() {
    return {RemoteSurveyField::fromJson(Fixtures::parseJson(R"({"id":"q1","stage":"pre","type":"text","label":"Name","required":false,"order":0})"))};
}

// A wrist swinging left and right across a third of the frame.
class WristTrackPoseSource : public HandPoseSource {
public:
    // Ignores the frame and reports a hand on every call: 0.3 on the first, 0.7 on the second, 0.3
    // on the third. The wave therefore depends on how often detection runs, not on what the test
    // camera shows.
    std::optional<HandPose> detectHand(const CameraFrame&) override {
        const double x = (m_next++ % 2 == 0) ? 0.3 : 0.7;
        return HandPose{x, 0.9f};
    }

private:
    // Atomic, so the left and right positions keep alternating even when detection calls come from
    // a thread other than the test's.
    std::atomic<int> m_next = 0;
};

}  // namespace

TEST_F(BoothModelTest, ConstructionPreparesTheCameraPlansTheScheduleAndLetsTheDSLRBrowseOnTheNextTurn) {
    // The settings are written before the model exists, so the camera values checked below can
    // only come from construction and not from a forwarded settings change.
    settings->setCameraFacing(QStringLiteral("back"));
    settings->setBoothType(QStringLiteral("Mirror"));
    settings->setAutoExposureEnabled(false);
    settings->setExposureCompensation(-1.5);
    settings->setAutoWhiteBalanceEnabled(false);
    BoothViewModel& m = makeModel();

    EXPECT_EQ(camera->preferredFacing(), QStringLiteral("back"));
    EXPECT_TRUE(camera->allowExternalCamera());
    EXPECT_FALSE(camera->autoExposureEnabled());
    EXPECT_EQ(camera->exposureCompensation(), -1.5);
    EXPECT_FALSE(camera->autoWhiteBalanceEnabled());

    EXPECT_EQ(m.stage(), BoothStage::welcome);
    EXPECT_TRUE(m.isBoothOpen());
    // Upper case and no braces: the text QUuid::toString() gives by default, lower case inside
    // braces, would fail this pattern.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(m.currentSessionID())
                    .hasMatch())
        << m.currentSessionID().toStdString();
    // Construction runs the schedule once itself; the repeating 20000 ms timer then brings it
    // round every 20 seconds.
    EXPECT_EQ(m.scheduleRunCount(), 1);
    ASSERT_TRUE(m.autoStartTimer()->isActive());
    EXPECT_EQ(m.autoStartTimer()->interval(), 20000);
    EXPECT_FALSE(m.autoStartTimer()->isSingleShot());

    EXPECT_TRUE(dslr.calls.isEmpty());  // not during construction
    // The browse call is queued during construction, so it shows up only after the event loop has
    // had a turn.
    settle();
    EXPECT_EQ(dslr.calls, QStringList{QStringLiteral("startBrowsing")});
}

TEST_F(BoothModelTest, EverySettingsChangeIsForwardedAndAWholeRefreshRunsTheScheduleOnce) {
    BoothViewModel& m = makeModel();
    settle();
    QSignalSpy forwarded(&m, &BoothViewModel::settingsChangeForwarded);
    QSignalSpy shots(&m, &BoothViewModel::totalShotCountChanged);
    // Construction has already run the schedule, so later counts are compared with this baseline
    // rather than with zero.
    const int runsBefore = m.scheduleRunCount();

    settings->setGifFrameCount(6);
    EXPECT_EQ(forwarded.count(), 1);
    // The total is announced again although the model has not been put in gif mode, so listeners
    // must read the value and not assume that it differs.
    EXPECT_EQ(shots.count(), 1);
    EXPECT_EQ(m.scheduleRunCount(), runsBefore);  // on the next turn, not now

    // A whole refresh: one forward for each notification the settings sent.
    std::vector<std::unique_ptr<QSignalSpy>> notifications;
    // Several properties can share one notify signal. Without this set such a signal would get a
    // spy per property and its emissions would be counted more than once in the sum below.
    QSet<int> notifySignals;
    const QMetaObject* meta = settings->metaObject();
    // Starts after the properties QObject itself declares, so only those of the settings class are
    // watched.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal() && !notifySignals.contains(property.notifySignalIndex())) {
            notifySignals.insert(property.notifySignalIndex());
            // Held by pointer because a QSignalSpy cannot be copied or moved into a growing
            // vector.
            notifications.push_back(std::make_unique<QSignalSpy>(settings.get(), property.notifySignal()));
        }
    }
    // Drops the forward from the frame count change; the new spies start at zero, so both sides of
    // the comparison now cover the same span.
    forwarded.clear();
    settings->apply(RemoteEvent::fromJson(Fixtures::eventDocument()));
    int sent = 0;
    for (const auto& spy : notifications) sent += int(spy->count());
    // Guards the equality below: if apply sent nothing, 0 == 0 would pass without proving
    // anything.
    EXPECT_GT(sent, 150);
    EXPECT_EQ(forwarded.count(), sent);
    settle();
    // One run answers both the frame count change above and the whole refresh, because no event
    // loop turn came between them. The second settle then shows that no further run was left
    // queued.
    EXPECT_EQ(m.scheduleRunCount(), runsBefore + 1);
    settle();
    EXPECT_EQ(m.scheduleRunCount(), runsBefore + 1);

    // Each notification reaches the model once, even where properties share a signal.
    forwarded.clear();
    settings->setGallerySlug(QStringLiteral("party"));
    settings->setRemoteAiPrompts({});
    // Two setter calls, two forwards. A connection made per property instead of per signal would
    // raise this number wherever properties share a signal.
    EXPECT_EQ(forwarded.count(), 2);
}

// The motion flag serves as a probe here: it is raised by hand, and whether it survives tells if
// the hook for entering welcome has run.
TEST_F(BoothModelTest, TheStageHookRunsOnlyWhenTheStageChanges) {
    BoothViewModel& m = makeModel();
    QSignalSpy stageChanges(&m, &BoothViewModel::stageChanged);

    // The hook clears the motion flag on entering welcome; writing welcome
    // again is no entry.
    m.setMotionStartedThisTurn(true);
    m.setStage(BoothStage::welcome);
    EXPECT_EQ(stageChanges.count(), 0);
    EXPECT_TRUE(m.motionStartedThisTurn());

    // Leaving and coming back are two real changes, hence a count of 2, and the second one enters
    // welcome and clears the flag.
    m.setStage(BoothStage::attractScreen);
    m.setStage(BoothStage::welcome);
    EXPECT_EQ(stageChanges.count(), 2);
    EXPECT_FALSE(m.motionStartedThisTurn());
}

TEST_F(BoothModelTest, AReadyStageReachedByMotionConfirmsItselfAfterTheLeadIn) {
    // This booth type reaches the ready stage without waiting for a webcam, so the stage can be
    // checked straight after start.
    settings->setBoothType(QStringLiteral("DSLR"));
    settings->setSlowMoAutoStartLeadInMs(-40);  // treated as no lead-in
    BoothViewModel& m = makeModel();

    // Without motion the ready stage waits for the guest.
    m.start(CaptureMode::slowMo360, false);
    ASSERT_EQ(m.stage(), BoothStage::readyToStart);
    settle();
    EXPECT_EQ(m.stage(), BoothStage::readyToStart);

    // Welcome must be entered before the flag is raised. The other way round, entering welcome
    // would clear the flag and the session would wait for the guest again.
    m.setStage(BoothStage::welcome);
    m.setMotionStartedThisTurn(true);
    m.start(CaptureMode::slowMo360, false);
    // Even with no lead-in the confirmation comes on a later turn, so directly after start the
    // stage is still readyToStart.
    ASSERT_EQ(m.stage(), BoothStage::readyToStart);
    EXPECT_TRUE(waitUntil([&] { return m.stage() == BoothStage::countdown; }, 2000));
}

TEST_F(BoothModelTest, AStartWhileTheBoothIsClosedChangesNothing) {
    BoothViewModel& m = makeModel();
    m.setBoothOpenManually(false);
    // Shot 3 and 2 retakes are values a start would overwrite with 1 and 0, so finding them
    // unchanged proves that the reset never ran.
    m.setCurrentShotNumber(3);
    m.setRetakesUsedThisSession(2);
    const QString session = m.currentSessionID();
    // The spies are made after the setup above; otherwise setting the shot number would already
    // count as a change.
    QSignalSpy stageChanges(&m, &BoothViewModel::stageChanged);
    QSignalSpy shotChanges(&m, &BoothViewModel::currentShotNumberChanged);

    m.start(CaptureMode::gif, false);
    m.startPhotoCapture(templateWithSlots(3));
    m.startAiCapture(aiStyle(QStringLiteral("neon")));

    EXPECT_EQ(m.stage(), BoothStage::welcome);
    EXPECT_EQ(m.currentShotNumber(), 3);
    EXPECT_EQ(m.retakesUsedThisSession(), 2);
    EXPECT_EQ(m.currentSessionID(), session);
    EXPECT_EQ(m.activeCaptureMode(), CaptureMode::photo);
    EXPECT_FALSE(m.isAiCapture());
    // startPhotoCapture normally puts its template into the settings. The closed check has to come
    // before that write, or a refused start would still change the next session.
    EXPECT_FALSE(settings->remoteTemplate().has_value());
    EXPECT_EQ(stageChanges.count() + shotChanges.count(), 0);
    // Three refused attempts leave one line: only the direct start reports itself, and the photo
    // and AI entry points stop without logging this message.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: start(mode:) ignored")),
              QStringList{QStringLiteral("DEBUG: start(mode:) ignored — booth is closed")});
}

TEST_F(BoothModelTest, StartResetsTheSessionAndNothingOfTheLastGuestReachesTheNext) {
    settings->setBoothType(QStringLiteral("DSLR"));
    BoothViewModel& m = makeModel();
    const QImage picture(4, 4, QImage::Format_RGB32);
    // From here each piece of per-guest state gets a value unlike its reset value, so anything
    // start fails to clear shows up in the checks below.
    m.setIsReshoot(true);
    m.setRetakesUsedThisSession(2);
    m.setSessionPrintCount(2);
    // Registers one automatic print. It counts for the session and for the event, and only the
    // session's share may be wiped by the next start.
    m.registerPrint(true);
    // Picking a clip fills both the used and the last-played history of its slot, which start has
    // to empty.
    m.pickVaClip(QStringLiteral("vaProcessingClips"), {{QStringLiteral("a"), {}, {}}}, false);
    BoothViewModelTestAccess::setCapturedShots(m, {picture});
    m.setCapturedShotsPreview({picture});
    m.setCurrentShotNumber(3);
    m.setGifVariantMediaID(QUuid::createUuid());
    m.setIsAiCapture(true);
    m.setIsAiCardsCapture(true);
    m.setSelectedAiPrompt(aiStyle(QStringLiteral("neon")));
    m.setAiGenerationError(QStringLiteral("busy"));
    m.setAiRerollsUsed(1);
    BoothViewModelTestAccess::setAiGeneratedImage(m, picture);
    m.setReshootTargetIndex(1);
    m.setJustCapturedPreview(picture);
    BoothViewModelTestAccess::setOriginalVideoURL(m, QUrl::fromLocalFile(QStringLiteral("/tmp/last.mov")));
    // Kept by start: the end of the session clears these.
    m.setCapturedMedia(CapturedMedia(MediaKind::photo(picture), QDateTime::currentDateTimeUtc()));
    m.setAppliedStickers({{QStringLiteral("heart"), {0.5, 0.5}, 1, 0}});
    const QUuid enqueued = QUuid::createUuid();
    // Kept apart in a variable so the test can show that start leaves this id as it was.
    m.setLastEnqueuedMediaID(enqueued);
    // Read before start, because start replaces the session id and the old one could not be
    // compared afterwards.
    const QString oldSession = m.currentSessionID();

    m.start(CaptureMode::gif, false);

    EXPECT_EQ(m.activeCaptureMode(), CaptureMode::gif);
    EXPECT_FALSE(m.isReshoot());
    EXPECT_EQ(m.retakesUsedThisSession(), 0);
    EXPECT_EQ(m.sessionPrintCount(), 0);
    // One registerPrint gives one event print. setSessionPrintCount(2) above did not touch this
    // count, and start does not reset it.
    EXPECT_EQ(m.eventPrintCount(), 1);
    EXPECT_FALSE(m.didAutoPrintThisCapture());
    EXPECT_TRUE(m.usedVaClipIds().isEmpty());
    EXPECT_TRUE(m.lastVaClipIds().isEmpty());
    EXPECT_TRUE(m.capturedShots().isEmpty());
    EXPECT_TRUE(m.capturedShotsPreview().isEmpty());
    EXPECT_EQ(m.currentShotNumber(), 1);
    EXPECT_NE(m.currentSessionID(), oldSession);
    // The id made by start must have the same upper-case form as the one made during construction.
    EXPECT_EQ(m.currentSessionID(), m.currentSessionID().toUpper());
    // Joined with "or", so a leftover in either of the two fails the check.
    EXPECT_FALSE(m.gifVariant() || m.gifVariantMediaID());
    EXPECT_FALSE(m.isAiCapture() || m.isAiCardsCapture());
    EXPECT_FALSE(m.selectedAiPrompt() || m.aiGenerationError() || m.aiGeneratedImage());
    EXPECT_EQ(m.aiRerollsUsed(), 0);
    EXPECT_FALSE(m.reshootTargetIndex().has_value());
    EXPECT_FALSE(m.justCapturedPreview().has_value());
    EXPECT_FALSE(m.originalVideoURL().has_value());

    EXPECT_TRUE(m.capturedMedia().has_value());
    EXPECT_EQ(m.appliedStickers().size(), 1);
    EXPECT_EQ(m.lastEnqueuedMediaID(), enqueued);
    // The total follows the mode just started: in gif mode it is the number of frames from the
    // settings.
    EXPECT_EQ(m.totalShotCount(), settings->gifFrameCount());
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: start(mode: ")),
              QStringList{QStringLiteral("DEBUG: start(mode: gif), totalShotCount will be based on this mode")});
}

TEST_F(BoothModelTest, ThePreSessionSurveyComesFirstOnlyWhenItHasFields) {
    settings->setBoothType(QStringLiteral("DSLR"));
    settings->setPreSessionSurveyEnabled(true);
    BoothViewModel& m = makeModel();

    m.start(CaptureMode::photo, false);
    EXPECT_EQ(m.stage(), BoothStage::readyToStart);  // no fields: straight on

    m.setStage(BoothStage::welcome);
    settings->setPreSessionSurveyFields(oneSurveyField());
    // With two backgrounds and "choose", the picker is the next stop after the survey, which makes
    // the path after submitting visible.
    settings->setRemoteTemplate(templateWithBackgrounds(QStringLiteral("choose"), {"https://a/1.png", "https://a/2.png"}));
    m.start(CaptureMode::photo, false);
    EXPECT_EQ(m.stage(), BoothStage::preSessionSurvey);
    // The survey interrupts the start, so the choice to skip the picker is stored here and read
    // again when the survey is submitted.
    EXPECT_FALSE(m.pendingSkipBackgroundPicker());
    m.submitPreSessionSurvey({{QStringLiteral("q1"), QStringLiteral("Ada")}});
    EXPECT_EQ(m.stage(), BoothStage::chooseBackground);

    // An AI session keeps skipping the picker after its survey.
    m.setStage(BoothStage::welcome);
    m.startAiCapture(aiStyle(QStringLiteral("neon")));
    EXPECT_EQ(m.stage(), BoothStage::preSessionSurvey);
    EXPECT_TRUE(m.pendingSkipBackgroundPicker());
    m.submitPreSessionSurvey({});
    // The template still offers two backgrounds to choose from; only the stored skip flag takes
    // this session past the picker.
    EXPECT_EQ(m.stage(), BoothStage::readyToStart);
    EXPECT_FALSE(m.chosenBackground().has_value());
    EXPECT_TRUE(m.pendingSkipBackgroundPicker());  // keeps its value
}

TEST_F(BoothModelTest, BackgroundsCycleAcrossSessionsOrAreChosenByTheGuest) {
    settings->setBoothType(QStringLiteral("DSLR"));
    BoothViewModel& m = makeModel();
    // Runs the given number of sessions one after the other and notes the background each
    // received, or "none". Each starts from welcome, as for a new guest, while the model and its
    // cycle count carry on between calls.
    const auto chosenIds = [&](int sessions) {
        QStringList ids;
        for (int i = 0; i < sessions; ++i) {
            m.setStage(BoothStage::welcome);
            m.start(CaptureMode::photo, false);
            ids << (m.chosenBackground() ? m.chosenBackground()->id : QStringLiteral("none"));
        }
        return ids;
    };
    const QStringList three{"file:///1.png", "file:///2.png", "file:///3.png"};

    settings->setRemoteTemplate(templateWithBackgrounds(QStringLiteral("cycle"), three));
    // Three backgrounds and four sessions: positions 0, 1 and 2 give bg1 to bg3, and the fourth
    // wraps round to bg1.
    EXPECT_EQ(chosenIds(4), (QStringList{"bg1", "bg2", "bg3", "bg1"}));
    EXPECT_EQ(m.stage(), BoothStage::readyToStart);

    // Any mode but "choose" cycles; the count goes on where it was.
    settings->setRemoteTemplate(templateWithBackgrounds(QStringLiteral("random"), three));
    // Four sessions have gone by, so the next positions are 4 and 5. Modulo 3 these are 1 and 2,
    // which gives bg2 and bg3.
    EXPECT_EQ(chosenIds(2), (QStringList{"bg2", "bg3"}));

    // A single background leaves the guest nothing to choose, so "choose" takes it directly and no
    // picker stage appears.
    settings->setRemoteTemplate(templateWithBackgrounds(QStringLiteral("choose"), {"file:///only.png"}));
    EXPECT_EQ(chosenIds(1), QStringList{"bg1"});
    EXPECT_EQ(m.stage(), BoothStage::readyToStart);

    // With removal turned off no background is assigned, even though the template still lists
    // three.
    settings->setRemoteTemplate(templateWithBackgrounds(QStringLiteral("cycle"), three, false));
    EXPECT_EQ(chosenIds(1), QStringList{"none"});

    settings->setRemoteTemplate(templateWithBackgrounds(QStringLiteral("choose"), three));
    // Nothing is chosen yet: start stops at the picker and leaves the background empty until the
    // guest decides.
    EXPECT_EQ(chosenIds(1), QStringList{"none"});
    EXPECT_EQ(m.stage(), BoothStage::chooseBackground);
    // The guest's choice both stores the background and moves the session on to the ready stage.
    m.chooseBackground({QStringLiteral("bg3"), QStringLiteral("file:///3.png")});
    EXPECT_EQ(m.chosenBackground()->id, QStringLiteral("bg3"));
    EXPECT_EQ(m.stage(), BoothStage::readyToStart);

    // The style overlay's AI session never shows the picker.
    m.setStage(BoothStage::welcome);
    m.startAiCapture(aiStyle(QStringLiteral("neon")));
    EXPECT_EQ(m.stage(), BoothStage::readyToStart);
    EXPECT_FALSE(m.chosenBackground().has_value());

    const QStringList logged = newLogLines(QStringLiteral("DEBUG: background — template="));
    ASSERT_FALSE(logged.isEmpty());
    // The first line belongs to the first cycling session. That session was a plain photo start,
    // so "mode=ai" in the text is not the capture mode.
    EXPECT_EQ(logged.first(),
              QStringLiteral("DEBUG: background — template=Strip, removal=true, mode=ai, selection=cycle, backgrounds=3"));
}

TEST_F(BoothModelTest, TheBackgroundImageIsLoadedOnlyOverHttpAndALateImageIsDropped) {
    // The picture is encoded in memory. The buffer is declared before the peer because the reply
    // function refers to it and it must outlive the peer.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImage(6, 4, QImage::Format_RGB32).save(&png, "PNG");
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, png.data(), "image/png"); });
    settings->setBoothType(QStringLiteral("DSLR"));
    BoothViewModel& m = makeModel();
    // The path is exactly 40 characters long, so the last 40 characters in the log hold no host or
    // port and stay the same from run to run.
    const QString httpURL = peer.origin() + QStringLiteral("/media/backgrounds/beach-sunset-wide.png");

    m.chooseBackground({QStringLiteral("beach"), httpURL});
    ASSERT_TRUE(waitUntil([&] { return m.chosenBackgroundImage().has_value(); }));
    // The size of the served picture shows that the download was decoded, not merely received.
    EXPECT_EQ(m.chosenBackgroundImage()->size(), QSize(6, 4));
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: background — image fetch")),
              QStringList{QStringLiteral("DEBUG: background — image fetch ok for ") + httpURL.right(40)});

    // A local file is never read, and a choice made meanwhile wins over a
    // download still under way.
    const int requests = int(peer.requests().size());
    // This file really exists on disk, so its failure comes from the kind of address and not from
    // a missing file.
    const QString localFile = QStringLiteral("file://") + TestEnvironment::fixturePath(QStringLiteral("event-document.json"));
    m.chooseBackground({QStringLiteral("park"), httpURL + QStringLiteral("?v=2")});
    // Follows at once, with no event loop turn in between, so the download for "park" is still
    // open when the choice changes.
    m.chooseBackground({QStringLiteral("local"), localFile});
    EXPECT_FALSE(m.chosenBackgroundImage().has_value());
    // One line from the first download and one for each of the two later choices. A download whose
    // image is dropped still logs its end, so the count tells when both are over.
    ASSERT_TRUE(waitUntil([&] { return newLogLines(QStringLiteral("DEBUG: background — image fetch")).size() == 3; }));
    // Only "park" added a request. Its answer arrived, yet the image stays empty because "local"
    // is the current choice by then.
    EXPECT_EQ(peer.requests().size(), requests + 1);
    settle();
    EXPECT_FALSE(m.chosenBackgroundImage().has_value());
    EXPECT_EQ(m.chosenBackground()->id, QStringLiteral("local"));
    EXPECT_TRUE(newLogLines(QStringLiteral("DEBUG: background — image fetch FAILED for ")).size() == 1);

    // Clearing the background drops its image.
    BoothViewModelTestAccess::setChosenBackgroundImage(m, QImage(2, 2, QImage::Format_RGB32));
    // The second argument skips the picker, and a start that skips it clears the background of the
    // session before.
    m.start(CaptureMode::photo, true);
    EXPECT_FALSE(m.chosenBackground().has_value());
    EXPECT_FALSE(m.chosenBackgroundImage().has_value());
}

TEST_F(BoothModelTest, PickersOpenTheirStagesAndStartTheirSessions) {
    settings->setBoothType(QStringLiteral("DSLR"));
    BoothViewModel& m = makeModel();

    m.showTemplatePicker();
    EXPECT_EQ(m.stage(), BoothStage::chooseTemplate);
    // Choosing a template stores it in the settings and starts the photo session in one step; its
    // three slots give three shots.
    m.startPhotoCapture(templateWithSlots(3));
    EXPECT_EQ(settings->remoteTemplate()->id, QStringLiteral("tpl-3"));
    EXPECT_EQ(m.stage(), BoothStage::readyToStart);
    EXPECT_EQ(m.totalShotCount(), 3);

    // Remembers that the coming style choice is for cards. The next startAiCapture takes over that
    // mark and clears it.
    m.showAiTemplatePicker(true);
    EXPECT_EQ(m.stage(), BoothStage::chooseAiTemplate);
    EXPECT_TRUE(m.pendingAiCardsCapture());
    m.startAiCapture(aiStyle(QStringLiteral("comic")));
    EXPECT_TRUE(m.isAiCapture());
    EXPECT_TRUE(m.isAiCardsCapture());
    EXPECT_FALSE(m.pendingAiCardsCapture());
    EXPECT_EQ(m.selectedAiPrompt()->id, QStringLiteral("comic"));
    EXPECT_EQ(m.activeCaptureMode(), CaptureMode::photo);
    // The three-slot template is still in the settings, but an AI session takes one shot whatever
    // the template says.
    EXPECT_EQ(m.totalShotCount(), 1);

    m.startAiCapture(aiStyle(QStringLiteral("neon")));
    // The mark was used up by the session before, so a start without the picker is an ordinary AI
    // session again.
    EXPECT_FALSE(m.isAiCardsCapture());
    m.startAiCardsCapture(aiStyle(QStringLiteral("neon")));
    EXPECT_TRUE(m.isAiCardsCapture());
}

TEST_F(BoothModelTest, ShotCountsAndRetakeAllowance) {
    settings->setBoothType(QStringLiteral("DSLR"));
    BoothViewModel& m = makeModel();
    // In photo mode a template's slots win over the layout: 3 slots with grid2x2 give 3, not 4. A
    // template without slots still gives one shot with the single layout. Gif mode looks only at
    // the frame count, and the other modes take one shot.
    const struct {
        CaptureMode mode;
        std::optional<int> templateSlots;
        PhotoLayoutID layout;
        qint64 expected;
    } shotCases[] = {
        {CaptureMode::photo, std::nullopt, PhotoLayoutID::single, 1},
        {CaptureMode::photo, std::nullopt, PhotoLayoutID::grid2x2, 4},
        {CaptureMode::photo, std::nullopt, PhotoLayoutID::strip2x6, 4},
        {CaptureMode::photo, 3, PhotoLayoutID::grid2x2, 3},
        {CaptureMode::photo, 0, PhotoLayoutID::single, 1},
        {CaptureMode::gif, 3, PhotoLayoutID::grid2x2, 7},
        {CaptureMode::boomerang, 3, PhotoLayoutID::grid2x2, 1},
        {CaptureMode::video, std::nullopt, PhotoLayoutID::grid2x2, 1},
        {CaptureMode::slowMo360, std::nullopt, PhotoLayoutID::grid2x2, 1},
        {CaptureMode::aiCards, 3, PhotoLayoutID::grid2x2, 1},
    };
    // No slot count or layout in the table gives 7, so the gif row can get that number only from
    // this setting.
    settings->setGifFrameCount(7);
    for (const auto& c : shotCases) {
        settings->setPhotoLayout(c.layout);
        settings->setRemoteTemplate(c.templateSlots ? std::optional(templateWithSlots(*c.templateSlots)) : std::nullopt);
        m.setStage(BoothStage::welcome);
        // Skipping the picker keeps the background step out of this test; only mode, layout and
        // template vary.
        m.start(c.mode, true);
        EXPECT_EQ(m.totalShotCount(), c.expected) << rawValue(c.mode).toStdString();
        // Turned on after start because start clears it. It forces the total to 1 in every row,
        // and the next row's start removes it again.
        m.setIsAiCapture(true);
        EXPECT_EQ(m.totalShotCount(), 1);
    }

    // An allowance of 0 or less means no limit, so 50 used of 0 is still fine. Otherwise a retake
    // needs used below allowed: 2 of 3 passes, while 1 of 1 and 4 of 3 do not.
    const struct {
        qint64 allowed;
        qint64 used;
        bool canRetake;
    } retakeCases[] = {{0, 0, true}, {0, 50, true}, {-3, 9, true}, {1, 0, true}, {1, 1, false}, {3, 2, true}, {3, 4, false}};
    QSignalSpy retakeChanges(&m, &BoothViewModel::canRetakeChanged);
    for (const auto& c : retakeCases) {
        settings->setMaxRetakesPerSession(c.allowed);
        m.setRetakesUsedThisSession(c.used);
        EXPECT_EQ(m.canRetake(), c.canRetake) << c.allowed << " " << c.used;
    }
    // Seven rows with two writes each make 14 signals. The second row writes 0 over 0, so a write
    // is announced even when the value stays the same.
    EXPECT_EQ(retakeChanges.count(), 2 * int(std::size(retakeCases)));
}

TEST_F(BoothModelTest, ADSLRBoothIsReadyAtOnceWithoutACamera) {
    for (const char* type : {"DSLR", "Mirror"}) {
        settings->setBoothType(QString::fromLatin1(type));
        BoothViewModel& m = makeModel();
        EXPECT_TRUE(m.shouldUseTetheredDSLR());
        m.start(CaptureMode::photo, false);
        EXPECT_EQ(m.stage(), BoothStage::readyToStart) << type;
        // The webcam controller stays off on this path; the ready stage is reached without it.
        EXPECT_FALSE(camera->isRunning());
    }
    const QStringList logged = newLogLines(QStringLiteral("DEBUG: proceedToCamera()"));
    // One line for each booth type, so both sessions took the same route.
    ASSERT_EQ(logged.size(), 2);
    // The message also shows that the session goes on to ready while the tethered camera is not
    // ready for capture.
    EXPECT_EQ(logged.first(), QStringLiteral("DEBUG: proceedToCamera() — DSLR path, going straight to .readyToStart "
                                             "(isReadyForCapture=false)"));
}

TEST_F(BoothModelTest, TheWebcamSessionWaitsInPreparingUntilTheCameraRuns) {
    BoothViewModel& m = makeModel();
    QSignalSpy stages(&m, &BoothViewModel::stageChanged);
    m.start(CaptureMode::photo, false);
    EXPECT_EQ(m.stage(), BoothStage::preparingCamera);
    // The camera starts asynchronously, so the stage moves on later; the long limit is only a
    // ceiling, and the wait ends as soon as the stage changes.
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::readyToStart; }, 15000));
    EXPECT_TRUE(camera->isRunning());

    // A running camera is ready at once for the next guest.
    m.setStage(BoothStage::welcome);
    m.start(CaptureMode::photo, false);
    EXPECT_EQ(m.stage(), BoothStage::readyToStart);

    // A camera that never comes leaves the session waiting.
    auto noCamera = std::make_unique<CameraController>(std::make_shared<FixedCameraDeviceMonitor>());
    // The model gets plain pointers to the settings and the camera, so the camera is declared
    // first and outlives it.
    BoothViewModel waiting(settings.get(), noCamera.get(), {.dslr = &dslr, .clock = {}, .client = nullptr});
    waiting.start(CaptureMode::photo, false);
    EXPECT_TRUE(waitUntil([&] { return !noCamera->errorMessage().isEmpty(); }));
    // The error has already arrived; this extra time would let a late stage change come through
    // and be noticed.
    runEventLoopFor(100);
    EXPECT_EQ(waiting.stage(), BoothStage::preparingCamera);

    // The live stage asked for the camera when it appeared, and that answer
    // came before the guest started: the guest's request finds no camera
    // either, and the session still waits behind the sentence.
    auto stillNoCamera = std::make_unique<CameraController>(std::make_shared<FixedCameraDeviceMonitor>());
    BoothViewModel second(settings.get(), stillNoCamera.get(), {.dslr = &dslr, .clock = {}, .client = nullptr});
    stillNoCamera->requestAccessAndConfigure();
    ASSERT_TRUE(waitUntil([&] { return !stillNoCamera->errorMessage().isNull(); }));
    // Both spies are made after the first answer, so they count only what the guest's own request
    // brings about.
    QSignalSpy answered(stillNoCamera.get(), &CameraController::errorMessageChanged);
    QSignalSpy running(stillNoCamera.get(), &CameraController::isRunningChanged);
    second.start(CaptureMode::photo, false);
    EXPECT_EQ(second.stage(), BoothStage::preparingCamera);
    // Waits for either outcome. Waiting for the error alone would run into the time limit if a
    // camera did start.
    ASSERT_TRUE(waitUntil([&] { return answered.count() + running.count() > 0; }));
    QCoreApplication::processEvents();  // the stage change a running camera queues
    EXPECT_FALSE(stillNoCamera->isRunning());
    EXPECT_EQ(stillNoCamera->errorMessage(), CameraController::noCameraSentence);
    EXPECT_EQ(second.stage(), BoothStage::preparingCamera);
    camera->stop();
    // Stopping is asynchronous as well, so the test ends only when the camera has really stopped.
    EXPECT_TRUE(waitUntil([&] { return !camera->isRunning(); }));
}

TEST_F(BoothModelTest, AWaveInFrontOfTheHandsFreeGateReachesTheCountdown) {
    settings->setHandsFreeModeEnabled(true);
    // The wrist source is in place before the session starts the camera, so detection has a hand
    // to report from then on.
    camera->setHandPoseSource(std::make_unique<WristTrackPoseSource>());
    BoothViewModel& m = makeModel();
    m.start(CaptureMode::photo, false);
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::readyToStart; }, 15000));

    // What the ready overlay's hands-free gate does while it is shown.
    camera->setOnHandWaveDetected([&] { m.confirmReadyToStart(); });
    // Armed only once the handler is set, so a wave seen at once already has somewhere to go.
    camera->setHandWaveDetectionArmed(true);
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::countdown; }, 15000));
    // Disarmed before the handler is removed. The handler refers to the local model reference, so
    // it must not stay behind on the camera after the test.
    camera->setHandWaveDetectionArmed(false);
    camera->setOnHandWaveDetected({});
    // Only the first line is compared, because the swinging wrist may trigger the handler more
    // than once before detection is disarmed.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: confirmReadyToStart()")).first(),
              QStringLiteral("DEBUG: confirmReadyToStart() called, mode=photo"));
    camera->stop();
    EXPECT_TRUE(waitUntil([&] { return !camera->isRunning(); }));
}

TEST_F(BoothModelTest, ConfirmingStartsTheCountdownFromAnyStage) {
    BoothViewModel& m = makeModel();
    // The share stage lies well past ready, which shows that confirming does not check where the
    // session stands.
    m.setStage(BoothStage::share);
    m.confirmReadyToStart();
    EXPECT_EQ(m.stage(), BoothStage::countdown);
}

TEST_F(BoothModelTest, DigitalHostClipsNeverRepeatWithinACycle) {
    BoothViewModel& m = makeModel();
    const QList<RemoteVaClip> clips{{"a", {}, {}}, {"b", {}, {}}, {"c", {}, {}}};
    const QString slot = QStringLiteral("vaAfterCaptureClips");

    QStringList picks;
    // 301 picks are one cycle of 3 and 149 cycles of 2, so the checks below end on a complete
    // cycle.
    for (int i = 0; i < 301; ++i) {
        const std::optional<RemoteVaClip> clip = m.pickVaClip(slot, clips, true);
        ASSERT_TRUE(clip);
        picks << clip->id;
        // The last clip is recorded per slot on each pick; the next cycle needs it to avoid an
        // immediate repeat.
        EXPECT_EQ(m.lastVaClipIds().value(slot), clip->id);
    }
    const QSet<QString> all{"a", "b", "c"};
    // The first cycle plays all three; every later cycle plays the two that
    // did not close the cycle before it, so nothing repeats within a cycle
    // and no clip plays twice in a row.
    EXPECT_EQ(QSet<QString>(picks.begin(), picks.begin() + 3), all);
    for (qsizetype i = 3; i + 1 < picks.size(); i += 2)
        EXPECT_EQ((QSet<QString>{picks[i - 1], picks[i], picks[i + 1]}), all) << "picks " << i << " and " << i + 1;
    for (qsizetype i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]) << i;

    // Without randomize: always the first; other slots keep their own history.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.pickVaClip(QStringLiteral("vaProcessingClips"), clips, false)->id, "a");
    // Five picks of the same clip leave one entry: without randomize the history of used clips
    // does not influence the choice.
    EXPECT_EQ(m.usedVaClipIds().value(QStringLiteral("vaProcessingClips")), QSet<QString>{"a"});
    // An empty list gives no clip and must not create a history entry for the slot either.
    EXPECT_FALSE(m.pickVaClip(QStringLiteral("vaBeforeCountdownClips"), {}, true).has_value());
    EXPECT_FALSE(m.usedVaClipIds().contains(QStringLiteral("vaBeforeCountdownClips")));
}

TEST_F(BoothModelTest, TheProcessingIndicatorShowsOnlyForASlowShot) {
    BoothViewModel& m = makeModel();
    // Starting sets only the token; the visible flag follows after the delay, and only if the
    // token is still there.
    BoothViewModelTestAccess::beginProcessingIndicator(m);
    ASSERT_TRUE(m.processingToken().has_value());
    EXPECT_FALSE(m.isProcessingShot());
    EXPECT_TRUE(waitUntil([&] { return m.isProcessingShot(); }, 3000));

    // A shot finished within the delay clears the token: the indicator never shows.
    m.setIsProcessingShot(false);
    BoothViewModelTestAccess::beginProcessingIndicator(m);
    BoothViewModelTestAccess::clearProcessingToken(m);
    // Waits 200 ms past the delay, so a timer that ignored the cleared token would have shown the
    // indicator by now.
    runEventLoopFor(BoothViewModel::processingIndicatorDelay + 200);
    EXPECT_FALSE(m.isProcessingShot());

    // A second shot's indicator replaces the first one's.
    BoothViewModelTestAccess::beginProcessingIndicator(m);
    const QUuid first = *m.processingToken();
    BoothViewModelTestAccess::beginProcessingIndicator(m);
    // A new token marks the newer shot, so the delay of the first one no longer finds the token it
    // was started with.
    EXPECT_NE(*m.processingToken(), first);
}

TEST_F(BoothModelTest, ClearingTheResultClearsItsBoomerangFlag) {
    BoothViewModel& m = makeModel();
    m.setCapturedMedia(CapturedMedia(MediaKind::video(QUrl::fromLocalFile("/tmp/b.mov"), QImage()), QDateTime()));
    // The flag is raised by hand, as if the clip were a boomerang, so that the clearing below has
    // something to undo.
    BoothViewModelTestAccess::setCapturedIsBoomerang(m, true);
    m.setCapturedMedia(std::nullopt);
    EXPECT_FALSE(m.capturedIsBoomerang());
}

// Random picks could satisfy a single check by luck, so both sequences are repeated 20 times. Each
// part begins with a new start, which empties the clip history and leaves the first pick free.
TEST_F(BoothModelTest, DigitalHostSlotSequences) {
    BoothViewModel& m = makeModel();
    const QString slot = QStringLiteral("vaBeforeCountdownClips");
    for (int run = 0; run < 20; ++run) {
        // Two clips: a random first pick, then strict alternation.
        m.start(CaptureMode::photo, true);
        const QList<RemoteVaClip> two{{"a", {}, {}}, {"b", {}, {}}};
        QString previous = m.pickVaClip(slot, two, true)->id;
        for (int i = 0; i < 6; ++i) {
            // With two clips, the one that closed a cycle is barred from the next, so only the
            // other is left: after a and b comes a, then b again.
            const QString next = m.pickVaClip(slot, two, true)->id;
            EXPECT_NE(next, previous) << run << " pick " << i + 2;
            previous = next;
        }

        // Three clips: a permutation, then a fourth pick that avoids only the
        // third, then a fifth that avoids the fourth and the carried-over third.
        m.start(CaptureMode::photo, true);
        const QList<RemoteVaClip> three{{"a", {}, {}}, {"b", {}, {}}, {"c", {}, {}}};
        QStringList picks;
        for (int i = 0; i < 5; ++i) picks << m.pickVaClip(slot, three, true)->id;
        EXPECT_EQ(QSet<QString>(picks.begin(), picks.begin() + 3), (QSet<QString>{"a", "b", "c"})) << run;
        EXPECT_NE(picks[3], picks[2]) << run;
        EXPECT_NE(picks[4], picks[3]) << run;
        // For example, after a, b, c the fourth pick may be a or b. If it is a, then c and a are
        // used, and the fifth can only be b.
        EXPECT_NE(picks[4], picks[2]) << run;
    }
}
