// The modes tab's slow-motion page: the timeline editor (presets, segments,
// the figures and the budget clamp), the clip and soundtrack uploads, the
// two overlay rows that exclude each other, the size, countdown and
// quality rows, and the reset.

#include "EventModesSettingsTabModel.h"

#include "Service/EventStore.h"
#include "Settings/SettingsTabController.h"
#include "UI/SettingsForm.h"

#include <QPointer>

#include <cmath>

namespace {

// Rows carry this brace-free form of the id, and the delete and edit methods below compare against
// the same form, so an id written with braces matches no segment.
QString segmentIdText(const SlowMoTimelineClipEdit& segment) { return segment.id.toString(QUuid::WithoutBraces); }

// The larger of `floor` and `value`, `floor` for NaN.
double atLeast(double floor, double value) { return value > floor ? value : floor; }

// An address that is set but empty counts as no overlay, so it does not block the other row.
bool holdsAddress(const std::optional<QString>& url) { return url && !url->isEmpty(); }

}  // namespace

// ---- timeline ----

const QList<QList<double>>& EventModesSettingsTabModel::timelinePresets() {
    // activePreset compares these speeds with ==, so a segment must hold exactly the listed number
    // to be recognised. Their order is also the index that presetGlyphs, activePreset and
    // applyPresetAt share.
    static const QList<QList<double>> presets{{0.25}, {1.0, 0.25}, {1.0, 0.25, 1.0}, {1.0, 0.25, 1.0, 0.25}};
    return presets;
}

void EventModesSettingsTabModel::setSlowMoRecordingShown(bool shown) {
    if (shown == m_slowMoRecordingShown) return;
    // Showing the block clamps nothing; only later changes do.
    m_seenRecordingSeconds = body().slowMoRecordingSeconds;
    // The current length was noted just before, so followRecordingSeconds measures the next change
    // from the moment the block appeared.
    m_slowMoRecordingShown = shown;
    Q_EMIT slowMoRecordingShownChanged();
}

// Compares the recording length with the one last seen and shortens the segments when it moved
// while the block is shown. With 6 seen and 4 now, the segments are clamped to a total of 4.
void EventModesSettingsTabModel::followRecordingSeconds() {
    const double now = body().slowMoRecordingSeconds;
    const std::optional<double> seen = m_seenRecordingSeconds;
    // Noted before the clamp edits the body: should that edit lead back here, the length is
    // already the seen one and the call returns. It is also noted while the block is hidden, so a
    // change made then is not clamped later.
    m_seenRecordingSeconds = now;
    if (!m_slowMoRecordingShown || !seen || *seen == now) return;
    clampSegmentsToRecordingBudget(now);
}

double EventModesSettingsTabModel::usedRecordingSeconds() const {
    double used = 0;
    for (const SlowMoTimelineClipEdit& segment : body().slowMoTimelineClips) used += segment.durationSeconds;
    return used;
}

// The longest this segment may become is the recording length less all other segments: with 6
// seconds and others of 2 and 1, that is 3. The segment itself is left out by id, so its present
// length does not lower its own limit. The result stays at 0.5 or more, even when the others fill
// the recording.
double EventModesSettingsTabModel::maxDuration(const SlowMoTimelineClipEdit& segment) const {
    const ModesSettingsUpdate b = body();
    double others = 0;
    for (const SlowMoTimelineClipEdit& other : b.slowMoTimelineClips)
        if (other.id != segment.id) others += other.durationSeconds;
    return atLeast(0.5, b.slowMoRecordingSeconds - others);
}

// Playback length: each segment lasts its recorded time divided by its speed. Two segments of 3
// seconds at 1.0 and 0.25 give 3 + 12 = 15 seconds, and the reverse boomerang doubles that to 30.
double EventModesSettingsTabModel::finalDurationSeconds() const {
    const ModesSettingsUpdate b = body();
    double t = 0;
    // The floor of 0.01 keeps a zero, negative or NaN speed from making the division meaningless.
    for (const SlowMoTimelineClipEdit& segment : b.slowMoTimelineClips)
        t += segment.durationSeconds / atLeast(0.01, segment.speed);
    // An empty timeline plays the recording once at normal speed. The negated test also catches a
    // NaN sum, which a plain t <= 0 would let through.
    if (b.slowMoTimelineClips.isEmpty() || !(t > 0)) t = b.slowMoRecordingSeconds;
    return b.slowMoReverseBoomerang ? 2 * t : t;
}

// Megabits become megabytes by the factor 0.125: 15 seconds at 4 Mbps give 7.5. Short clips are
// shown as at least 1 MB.
double EventModesSettingsTabModel::fileSizeMegabytes() const {
    return atLeast(1.0, finalDurationSeconds() * double(body().slowMoQualityMbps) * 0.125);
}

QString EventModesSettingsTabModel::recordingSecondsText() const {
    return printfText("%.1fs", body().slowMoRecordingSeconds);
}

QString EventModesSettingsTabModel::forwardsText() const { return recordingSecondsText(); }

// The backwards pass is as long as the recording, and zero when the reverse boomerang is off.
QString EventModesSettingsTabModel::backwardsText() const {
    const ModesSettingsUpdate b = body();
    return printfText("%.1fs", b.slowMoReverseBoomerang ? b.slowMoRecordingSeconds : 0.0);
}

// Counts recorded time only, once or twice over. Segment speeds do not enter here, unlike in
// finalDurationSeconds.
QString EventModesSettingsTabModel::totalText() const {
    const ModesSettingsUpdate b = body();
    return printfText("%.1fs", b.slowMoReverseBoomerang ? 2 * b.slowMoRecordingSeconds : b.slowMoRecordingSeconds);
}

QString EventModesSettingsTabModel::finalDurationText() const { return printfText("%.2f sec", finalDurationSeconds()); }

QString EventModesSettingsTabModel::fileSizeText() const { return printfText("~%.0f MB", fileSizeMegabytes()); }

// One list per preset and one flag per segment, true where the segment is slowed: {1.0, 0.25, 1.0}
// becomes false, true, false.
QVariantList EventModesSettingsTabModel::presetGlyphs() {
    QVariantList presets;
    for (const QList<double>& speeds : timelinePresets()) {
        QVariantList glyphs;
        for (double speed : speeds) glyphs.append(speed < 1.0);
        // The QVariant wrapper keeps the list as a single nested element. Appending the bare list
        // would pour its flags into the outer list.
        presets.append(QVariant(glyphs));
    }
    return presets;
}

// Only the sequence of speeds decides, so a preset stays active after its durations are changed.
// The result is -1 when no preset matches, which includes an empty timeline.
int EventModesSettingsTabModel::activePreset() const {
    QList<double> speeds;
    for (const SlowMoTimelineClipEdit& segment : body().slowMoTimelineClips) speeds.append(segment.speed);
    return int(timelinePresets().indexOf(speeds));
}

// A timeline that exactly fills the recording counts as full, in step with addSegment, which needs
// a remainder above zero.
bool EventModesSettingsTabModel::canAddSegment() const {
    return !(usedRecordingSeconds() >= body().slowMoRecordingSeconds);
}

// Two significant digits without trailing zeros: 0.25 reads "0.25x" and 1.0 reads "1x".
QString EventModesSettingsTabModel::speedText(double speed) { return printfText("%.2gx", speed); }

QString EventModesSettingsTabModel::segmentDurationText(double seconds) { return printfText("%.1f sec", seconds); }

QString EventModesSettingsTabModel::segmentTitle(qint64 position) {
    return tr("Segment ") + printfText("%lld", position);
}

// Replaces the whole timeline with one segment per speed, each an equal share of the recording: 6
// seconds over three speeds give 2 seconds each. An empty speed list clears the timeline, and the
// division is then never reached.
void EventModesSettingsTabModel::applyPreset(const QList<double>& speeds) {
    if (!form()) return;
    editBody([&](ModesSettingsUpdate& b) {
        QList<SlowMoTimelineClipEdit> clips;
        const qsizetype n = speeds.size();
        for (double speed : speeds) clips.append(SlowMoTimelineClipEdit(b.slowMoRecordingSeconds / double(n), speed));
        b.slowMoTimelineClips = clips;
    });
    // Choosing a preset is one finished step and is saved at once. The duration and speed setters
    // below change only the body.
    saveNow();
}

// An index outside the list is ignored, including the -1 that activePreset gives for no match.
void EventModesSettingsTabModel::applyPresetAt(int index) {
    if (index >= 0 && index < timelinePresets().size()) applyPreset(timelinePresets().at(index));
}

// Appends a segment at normal speed that takes all the time still free: with 6 seconds recorded
// and 4 used, it lasts 2.
void EventModesSettingsTabModel::addSegment() {
    const ModesSettingsUpdate b = body();
    double remaining = b.slowMoRecordingSeconds - usedRecordingSeconds();
    if (remaining < 0) remaining = 0;
    // With no time left or no form, nothing is edited and no save is started. The negated test
    // also refuses a NaN remainder.
    if (!(remaining > 0) || !form()) return;
    editBody([&](ModesSettingsUpdate& next) {
        // The minimum keeps the new segment within the recording even if negative durations made
        // the used total fall below zero.
        next.slowMoTimelineClips.append(SlowMoTimelineClipEdit(std::min(b.slowMoRecordingSeconds, remaining), 1.0));
    });
    saveNow();
}

// An unknown id removes nothing, though the save still runs. The freed time is not shared out
// among the remaining segments.
void EventModesSettingsTabModel::deleteSegment(const QString& id) {
    if (!form()) return;
    editBody([&](ModesSettingsUpdate& b) {
        b.slowMoTimelineClips.removeIf([&](const SlowMoTimelineClipEdit& s) { return segmentIdText(s) == id; });
    });
    saveNow();
}

void EventModesSettingsTabModel::setSegmentDuration(const QString& id, double seconds) {
    // NaN or infinity would spread through every sum over the timeline, so such input leaves the
    // segment as it was.
    if (!std::isfinite(seconds)) return;
    editBody([&](ModesSettingsUpdate& b) {
        for (SlowMoTimelineClipEdit& s : b.slowMoTimelineClips)
            if (segmentIdText(s) == id) s.durationSeconds = seconds;
    });
}

// Takes any finite speed as given. The very small ones are dealt with where finalDurationSeconds
// divides.
void EventModesSettingsTabModel::setSegmentSpeed(const QString& id, double speed) {
    if (!std::isfinite(speed)) return;
    editBody([&](ModesSettingsUpdate& b) {
        for (SlowMoTimelineClipEdit& s : b.slowMoTimelineClips)
            if (segmentIdText(s) == id) s.speed = speed;
    });
}

// Sets only the length. The segments are fitted to it by followRecordingSeconds, which sees the
// changed value.
void EventModesSettingsTabModel::setSlowMoRecordingSeconds(double seconds) {
    if (!std::isfinite(seconds)) return;
    editBody([&](ModesSettingsUpdate& b) { b.slowMoRecordingSeconds = seconds; });
}

// Hands out the budget from first to last, so early segments keep their length and later ones give
// way. With a budget of 4 and segments of 2, 2 and 2, the result is 2, 2 and 0. A segment cut to
// zero stays in the list, and none is lengthened.
void EventModesSettingsTabModel::clampSegmentsToRecordingBudget(double budget) {
    editBody([&](ModesSettingsUpdate& b) {
        double remaining = budget;
        for (SlowMoTimelineClipEdit& segment : b.slowMoTimelineClips) {
            // A negative or NaN remainder is taken as nothing left, so a segment is never given a
            // negative allowance.
            const double allowed = remaining >= 0 ? remaining : 0;
            segment.durationSeconds = std::min(allowed, segment.durationSeconds);
            remaining -= segment.durationSeconds;
        }
    });
}

// ---- page ----

bool EventModesSettingsTabModel::showsCameraNote() const {
    return boothType() == QLatin1String("DSLR") || boothType() == QLatin1String("Mirror");
}

QString EventModesSettingsTabModel::cameraNoteText() {
    return tr("Slo-Mo records at a high frame rate and plays back slowed down. Manually adjusting specific settings on "
              "the camera is required \u2014 set the physical camera to a high frame rate movie mode with manual focus, "
              "and set Shutter Speed to 1/250 under Video Settings. Mutually exclusive with Video and Boomerang, which "
              "use different camera settings.");
}

// Ends at once, without a save, when no controller is set.
QCoro::Task<void> EventModesSettingsTabModel::saveAndWait() {
    QPointer<SettingsTabController> tab = controller();
    if (tab) co_await tab->saveAndWait();
}

// Builds the upload and remove actions for one address in the body. The field is a pointer to
// member, so the same code serves whichever address the caller names. The returned object is a
// child of this model.
AssetUploadActions* EventModesSettingsTabModel::makeClipActions(UrlField field, bool removable) {
    AssetUploadActions::Upload onUpload = [this, field](UploadBody data, QString mimeType,
                                                        std::optional<QString> fileName) -> QCoro::Task<void> {
        // The form and its controller belong to the editor, so an upload
        // that ends after this page (or this model, and with it this
        // closure) went still lands, once: nothing captured is read after
        // the upload.
        const UrlField target = field;
        QPointer<SettingsTabController> tab = controller();
        // The upload is filed under the event's server id, so an event without one cannot take a
        // file, and the task ends before anything is sent.
        if (!tab || !tab->event().serverID || !tab->store()) co_return;
        QPointer<EventStore> store = tab->store();
        const QString serverID = *tab->event().serverID;
        const QString url =
            co_await store->uploadEventAsset(serverID, std::move(data), std::move(mimeType), std::move(fileName));
        // The upload may outlast the editor, so the controller is checked again, and its form is
        // looked up only now.
        if (!tab) co_return;
        auto* modes = dynamic_cast<ModesSettingsForm*>(tab->form());
        if (!modes) co_return;
        // The body is read after the upload, not before, so edits made while it ran are kept and
        // only the one address changes.
        ModesSettingsUpdate next = modes->value();
        next.*target = url;
        modes->setValue(next);
        co_await tab->saveAndWait();
    };
    AssetUploadActions::Remove onRemove;
    // Without permission to remove, the callback stays empty and is handed over that way.
    if (removable) {
        onRemove = [this, field]() -> QCoro::Task<void> {
            QPointer<SettingsTabController> tab = controller();
            if (!tab) co_return;
            // Clears the address before the first suspension, while the closure that holds this
            // and the field still exists.
            editBody([&](ModesSettingsUpdate& b) { (b.*field).reset(); });
            co_await tab->saveAndWait();
        };
    }
    return new AssetUploadActions(std::move(onUpload), std::move(onRemove), this);
}

QString EventModesSettingsTabModel::imageOverlayBlockedNote() {
    return tr("This 360 booth already has an animated overlay. Remove it first: only one overlay, still or animated, "
              "can be on.");
}

QString EventModesSettingsTabModel::animatedOverlayBlockedNote() {
    return tr("This 360 booth already has an image overlay. Remove it first: only one overlay, still or animated, can "
              "be on.");
}

// Builds one variant of an overlay row, either open or blocked. The blocked state is fixed at
// creation through the note, which is why the callers keep both variants and switch between them.
OverlayManagerRowModel* EventModesSettingsTabModel::makeSlowMoOverlayRow(UrlField field, UrlField other, bool animated,
                                                                         bool blocked) {
    Q_UNUSED(other);
    OverlayManagerRowModel::Setup setup;
    setup.type = QStringLiteral("video");
    // Only the starting address. Later changes reach the row through refreshSlowMoRows.
    setup.url = body().*field;
    setup.urlOnly = true;
    setup.animated = animated;
    if (blocked) setup.blockedNote = animated ? animatedOverlayBlockedNote() : imageOverlayBlockedNote();
    setup.hint = animated ? tr("A transparent video drawn over the 360 video, looping. Only one overlay (image or "
                               "animated) can be on.")
                          : tr("Transparent image composited on top of the output.");
    setup.upload = [this](UploadBody data, QString mimeType, std::optional<QString> fileName) {
        return uploadOverlay(std::move(data), std::move(mimeType), std::move(fileName));
    };
    // Address only: a frame is never taken.
    setup.onChooseFrame = [](const QString&) {};
    setup.onChooseUrl = [this, field](const QString& address) {
        editBody([&](ModesSettingsUpdate& b) { b.*field = address; });
    };
    setup.onClear = [this, field] { editBody([&](ModesSettingsUpdate& b) { (b.*field).reset(); }); };
    return new OverlayManagerRowModel(std::move(setup), this);
}

// Makes both variants on first use, index 0 open and 1 blocked, and returns the one that fits the
// animated overlay's address. Both are kept, so switching back gives the same object again.
OverlayManagerRowModel* EventModesSettingsTabModel::slowMoImageOverlayManager() {
    using B = ModesSettingsUpdate;
    if (!m_slowMoImageRows[0]) {
        for (int blocked : {0, 1})
            m_slowMoImageRows[blocked] =
                makeSlowMoOverlayRow(&B::slowMoImageOverlayUrl, &B::slowMoAnimatedOverlayUrl, false, blocked);
    }
    return m_slowMoImageRows[holdsAddress(body().slowMoAnimatedOverlayUrl) ? 1 : 0];
}

OverlayManagerRowModel* EventModesSettingsTabModel::slowMoAnimatedOverlayManager() {
    using B = ModesSettingsUpdate;
    // Both variants are made together, so testing the first is enough.
    if (!m_slowMoAnimatedRows[0]) {
        for (int blocked : {0, 1})
            m_slowMoAnimatedRows[blocked] =
                makeSlowMoOverlayRow(&B::slowMoAnimatedOverlayUrl, &B::slowMoImageOverlayUrl, true, blocked);
    }
    return m_slowMoAnimatedRows[holdsAddress(body().slowMoImageOverlayUrl) ? 1 : 0];
}

// Brings the segment list and the overlay rows in line with the body. All segments are rebuilt,
// because changing one duration moves the limit of every other.
void EventModesSettingsTabModel::refreshSlowMoRows() {
    const ModesSettingsUpdate now = body();
    QList<SlowMoSegmentListModel::Row> rows;
    qint64 position = 0;
    for (const SlowMoTimelineClipEdit& segment : now.slowMoTimelineClips) {
        SlowMoSegmentListModel::Row row;
        row.segmentId = segmentIdText(segment);
        row.title = segmentTitle(++position);
        row.durationSeconds = segment.durationSeconds;
        row.durationText = segmentDurationText(segment.durationSeconds);
        row.maxDuration = maxDuration(segment);
        row.speed = segment.speed;
        row.speedText = speedText(segment.speed);
        rows.append(row);
    }
    m_segments->setRows(std::move(rows));
    // The entries are null until a row is first asked for. Each existing row, shown or not, gets
    // the new address and its own hint back, so a later switch shows no old address.
    for (OverlayManagerRowModel* row : m_slowMoImageRows)
        if (row) row->update(std::nullopt, now.slowMoImageOverlayUrl, row->hint());
    for (OverlayManagerRowModel* row : m_slowMoAnimatedRows)
        if (row) row->update(std::nullopt, now.slowMoAnimatedOverlayUrl, row->hint());
    // An address in one field decides which variant the other field shows, so readers must ask
    // both managers again.
    Q_EMIT slowMoOverlayRowsChanged();
}

// The values use a plain "x", the form that slowMoOutputSize writes and setSlowMoOutputSize
// splits. The multiplication sign appears only in the labels.
QVariantList EventModesSettingsTabModel::slowMoOutputSizeOptions() {
    return {SettingsOption::entry(QStringLiteral("1080x1920"), tr("1080\u00D71920 (portrait)")),
            SettingsOption::entry(QStringLiteral("1920x1080"), tr("1920\u00D71080 (landscape)")),
            SettingsOption::entry(QStringLiteral("1280x1280"), tr("1280\u00D71280 (square)")),
            SettingsOption::entry(QStringLiteral("1280x720"), tr("1280\u00D7720 (landscape)")),
            SettingsOption::entry(QStringLiteral("720x1280"), tr("720\u00D71280 (portrait)")),
            SettingsOption::entry(QStringLiteral("1080x1080"), tr("1080\u00D71080 (square)"))};
}

QVariantList EventModesSettingsTabModel::slowMoCountdownOptions() {
    QVariantList options;
    // Zero and ten are both offered. The values are printed as slowMoCountdown prints them, so the
    // current one can be found in the list.
    for (qint64 seconds = 0; seconds <= 10; ++seconds)
        options.append(SettingsOption::entry(printfText("%lld", seconds), secondsText(seconds)));
    return options;
}

QVariantList EventModesSettingsTabModel::stabilizationOptions() {
    return {SettingsOption::entry(QStringLiteral("low"), tr("Low")),
            SettingsOption::entry(QStringLiteral("medium"), tr("Medium")),
            SettingsOption::entry(QStringLiteral("high"), tr("High")),
            SettingsOption::entry(QStringLiteral("max"), tr("Max"))};
}

QString EventModesSettingsTabModel::slowMoOutputSize() const {
    const ModesSettingsUpdate b = body();
    return printfText("%lld", b.slowMoOutputWidth) + u'x' + printfText("%lld", b.slowMoOutputHeight);
}

// Takes text such as "1080x1920". Both numbers are parsed before either is stored, so a bad height
// leaves the width alone too. Text without exactly two non-empty pieces, such as "1080x", is
// ignored.
void EventModesSettingsTabModel::setSlowMoOutputSize(const QString& text) {
    const QStringList pieces = text.split(u'x', Qt::SkipEmptyParts);
    if (pieces.size() != 2) return;
    bool widthOk = false;
    bool heightOk = false;
    const qint64 width = pieces.at(0).toLongLong(&widthOk, 10);
    const qint64 height = pieces.at(1).toLongLong(&heightOk, 10);
    if (!widthOk || !heightOk) return;
    editBody([&](ModesSettingsUpdate& b) { b.slowMoOutputWidth = width; });
    editBody([&](ModesSettingsUpdate& b) { b.slowMoOutputHeight = height; });
}

QString EventModesSettingsTabModel::slowMoCountdown() const { return printfText("%lld", body().slowMoCountdownSeconds); }

void EventModesSettingsTabModel::setSlowMoCountdown(const QString& text) {
    bool ok = false;
    const qint64 seconds = text.toLongLong(&ok, 10);
    // Text that is not a whole number sets the countdown to 0 instead of keeping the old value.
    editBody([&](ModesSettingsUpdate& b) { b.slowMoCountdownSeconds = ok ? seconds : 0; });
}

QString EventModesSettingsTabModel::slowMoQualityText() const {
    return printfText("%lld mbps", body().slowMoQualityMbps);
}

void EventModesSettingsTabModel::setShowResetSlowMoConfirmation(bool shown) {
    if (shown == m_showResetSlowMoConfirmation) return;
    m_showResetSlowMoConfirmation = shown;
    Q_EMIT showResetSlowMoConfirmationChanged();
}

// Puts the page back to its starting values and saves once, after the last field. The empty
// timeline then plays as the plain 6 second recording, which at 4 Mbps comes to 3 MB.
void EventModesSettingsTabModel::resetSlowMoSettings() {
    if (!form()) return;
    // One field after another, as a reader of the body would see them.
    using B = ModesSettingsUpdate;
    auto clear = [this](std::optional<QString> B::*field) { editBody([&](B& b) { (b.*field).reset(); }); };
    clear(&B::slowMoIntroVideoUrl);
    clear(&B::slowMoOutroVideoUrl);
    // Emptied before the recording length changes, so a clamp to the new length finds no segments
    // to shorten.
    editBody([](B& b) { b.slowMoTimelineClips.clear(); });
    editBody([](B& b) { b.slowMoRecordingSeconds = 6.0; });
    clear(&B::slowMoImageOverlayUrl);
    clear(&B::slowMoAnimatedOverlayUrl);
    clear(&B::slowMoSoundtrackUrl);
    editBody([](B& b) { b.slowMoCountdownSeconds = 5; });
    editBody([](B& b) { b.slowMoOutputWidth = 1080; });
    editBody([](B& b) { b.slowMoOutputHeight = 1920; });
    editBody([](B& b) { b.slowMoQualityMbps = 4; });
    editBody([](B& b) { b.slowMoReverseBoomerang = false; });
    editBody([](B& b) { b.slowMoStabilization = QStringLiteral("medium"); });
    saveNow();
}
