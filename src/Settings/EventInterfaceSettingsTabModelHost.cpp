// The digital host: its switch, the start video and the three clip slots.

#include "EventInterfaceSettingsTabModel.h"

#include "Core/UuidText.h"
#include "Settings/SettingsTabController.h"

#include <QUuid>

#include <algorithm>

namespace {

const QString beforeCountdown = QStringLiteral("beforeCountdown");
const QString processing = QStringLiteral("processing");
const QString afterCapture = QStringLiteral("afterCapture");

// Returns -1 when no clip has the id; if an id occurred twice, the first match would win.
qsizetype indexOfClip(const QList<RemoteVaClip>& clips, const QString& clipId) {
    const auto found = std::find_if(clips.begin(), clips.end(), [&](const RemoteVaClip& c) { return c.id == clipId; });
    return found == clips.end() ? -1 : qsizetype(found - clips.begin());
}

// Const: a loop over the shared list must not copy every clip.
QStringList idsOf(const QList<RemoteVaClip>& clips) {
    QStringList ids;
    ids.reserve(clips.size());
    for (const RemoteVaClip& clip : clips) ids.append(clip.id);
    return ids;
}

}  // namespace

// Switching the host on also gives up the attract screen, in the body and in the controller's own
// selection. Switching it off only writes the flag and brings no earlier attract screen back.
void EventInterfaceSettingsTabModel::setDigitalHostEnabled(bool on) {
    const bool changed = editBody([on](InterfaceSettingsUpdate& body) {
        body.virtualAttendantEnabled = on;
        if (on) {
            // Sent as null, so the service lets go of the screen too.
            body.attractScreenId.reset();
            body.clearedKeys.insert(QStringLiteral("attractScreenId"));
        }
    });
    SettingsTabController* tab = controller();
    // The controller's selection is checked apart from the body edit, so it is dropped even when
    // the body did not change. The two branches exclude each other, so this method itself emits
    // attractChanged at most once per call.
    if (on && tab && tab->selectedAttractScreen()) {
        tab->setSelectedAttractScreen(std::nullopt);
        Q_EMIT attractChanged();
    } else if (changed) {
        Q_EMIT attractChanged();
    }
}

QStringList EventInterfaceSettingsTabModel::vaSlots() { return {beforeCountdown, processing, afterCapture}; }

QString EventInterfaceSettingsTabModel::vaSlotTitle(const QString& slot) {
    if (slot == beforeCountdown) return tr("Before Countdown");
    if (slot == processing) return tr("Processing");
    if (slot == afterCapture) return tr("After Capture");
    return {};
}

QString EventInterfaceSettingsTabModel::vaSlotHint(const QString& slot) {
    if (slot == beforeCountdown) return tr("Plays right before the countdown starts.");
    if (slot == processing) return tr("Plays while the photo is being composed or the AI photo is generating.");
    if (slot == afterCapture) return tr("Plays when the guest first sees their photo.");
    return {};
}

// Maps a slot key to its list inside the given body. The pointer is good only as long as that body
// lives, and an unknown slot gives nullptr, so callers test it before use.
QList<RemoteVaClip>* EventInterfaceSettingsTabModel::clipsOf(InterfaceSettingsUpdate& body, const QString& slot) {
    if (slot == beforeCountdown) return &body.vaBeforeCountdownClips;
    if (slot == processing) return &body.vaProcessingClips;
    if (slot == afterCapture) return &body.vaAfterCaptureClips;
    return nullptr;
}

const QList<RemoteVaClip>* EventInterfaceSettingsTabModel::clipsOf(const InterfaceSettingsUpdate& body,
                                                                  const QString& slot) {
    // The cast makes overload resolution pick the mutable version, so the slot mapping exists once
    // and this call does not recurse. Nothing is written through it, and the result is const
    // again.
    return clipsOf(const_cast<InterfaceSettingsUpdate&>(body), slot);
}

// Same contract as clipsOf: the pointer leads into the given body, and is nullptr for an unknown
// slot.
bool* EventInterfaceSettingsTabModel::randomizeOf(InterfaceSettingsUpdate& body, const QString& slot) {
    if (slot == beforeCountdown) return &body.vaBeforeCountdownRandomize;
    if (slot == processing) return &body.vaProcessingRandomize;
    if (slot == afterCapture) return &body.vaAfterCaptureRandomize;
    return nullptr;
}

QList<RemoteVaClip> EventInterfaceSettingsTabModel::vaClips(const QString& slot) const {
    // Read in place: every keystroke on the tab asks for the ids again.
    const InterfaceSettingsForm* body = form();
    if (!body) return {};
    const QList<RemoteVaClip>* clips = clipsOf(body->value(), slot);
    // The returned list shares its data with the form's list, because QList is implicitly shared.
    // updateVaClipIds depends on that for its quick comparison.
    return clips ? *clips : QList<RemoteVaClip>();
}

QStringList EventInterfaceSettingsTabModel::vaClipIds(const QString& slot) const { return idsOf(vaClips(slot)); }

void EventInterfaceSettingsTabModel::updateVaClipIds() {
    // Every keystroke on the tab comes here, and the ids follow from the
    // clip lists alone: a list the edit left alone is still the one shared
    // with the last pass, which compares equal without reading a clip.
    const QStringList slotNames = vaSlots();
    QList<QList<RemoteVaClip>> clips;
    for (const QString& slot : slotNames) clips.append(vaClips(slot));
    // An unset mirror lets the first pass through even when the three lists are empty, so the id
    // lists are set at least once.
    if (m_vaClipsMirrored && clips == *m_vaClipsMirrored) return;
    QVariantMap lists;
    for (qsizetype i = 0; i < slotNames.size(); ++i) {
        const QStringList ids = idsOf(clips.at(i));
        // Expects m_vaClipLists to hold an entry for each name that vaSlots returns.
        m_vaClipLists.value(slotNames.at(i))->setIds(ids);
        lists.insert(slotNames.at(i), ids);
    }
    m_vaClipsMirrored = std::move(clips);
    // Clips can differ while their ids do not, for example after an upload wrote a videoUrl. The
    // mirror is then renewed above, but no signal goes out.
    if (lists == m_vaClipIdLists) return;
    m_vaClipIdLists = std::move(lists);
    Q_EMIT vaClipIdsChanged();
}

// The number is the clip's present position, not a stored name: once the first of three clips is
// removed, the former "Clip 2" reads "Clip 1".
QString EventInterfaceSettingsTabModel::vaClipTitle(const QString& slot, const QString& clipId) const {
    const qsizetype index = indexOfClip(vaClips(slot), clipId);
    return index < 0 ? QString() : tr("Clip ") + QString::number(index + 1);
}

// Empty both for an unknown clip and for a clip that has no video yet.
QString EventInterfaceSettingsTabModel::vaClipVideoUrl(const QString& slot, const QString& clipId) const {
    const QList<RemoteVaClip> clips = vaClips(slot);
    const qsizetype index = indexOfClip(clips, clipId);
    return index < 0 ? QString() : clips.at(index).videoUrl.value_or(QString());
}

QString EventInterfaceSettingsTabModel::vaClipAudioUrl(const QString& slot, const QString& clipId) const {
    const QList<RemoteVaClip> clips = vaClips(slot);
    const qsizetype index = indexOfClip(clips, clipId);
    return index < 0 ? QString() : clips.at(index).audioUrl.value_or(QString());
}

bool EventInterfaceSettingsTabModel::vaRandomize(const QString& slot) const {
    // A local copy, not const because randomizeOf takes a mutable body; the flag pointer stays
    // valid as long as this copy does.
    InterfaceSettingsUpdate current = body();
    const bool* flag = randomizeOf(current, slot);
    return flag && *flag;
}

void EventInterfaceSettingsTabModel::setVaRandomize(const QString& slot, bool on) {
    editBody([&](InterfaceSettingsUpdate& body) {
        if (bool* flag = randomizeOf(body, slot)) *flag = on;
    });
}

// The id is made before the edit so that it can be handed back. The new clip carries nothing but
// this id; its video and audio addresses arrive later through clipActions. When editBody returns
// false the caller gets an empty string.
QString EventInterfaceSettingsTabModel::addVaClip(const QString& slot) {
    const QString id = uuidText(QUuid::createUuid());
    const bool added = editBody([&](InterfaceSettingsUpdate& body) {
        RemoteVaClip clip;
        clip.id = id;
        if (QList<RemoteVaClip>* clips = clipsOf(body, slot)) clips->append(clip);
    });
    return added ? id : QString();
}

void EventInterfaceSettingsTabModel::removeVaClip(const QString& slot, const QString& clipId) {
    editBody([&](InterfaceSettingsUpdate& body) {
        QList<RemoteVaClip>* clips = clipsOf(body, slot);
        if (!clips) return;
        // The index is looked up inside the edit, against the list being changed, so an id that is
        // already gone removes nothing.
        const qsizetype index = indexOfClip(*clips, clipId);
        if (index >= 0) clips->removeAt(index);
    });
}

void EventInterfaceSettingsTabModel::removeVaClipSoon(const QString& slot, const QString& clipId) {
    // The queued call runs on a later turn of the event loop, after the caller has returned. Slot
    // and id are captured by value because the caller's references may be gone by then, and Qt
    // drops the call if this model is destroyed first.
    QMetaObject::invokeMethod(this, [this, slot, clipId] { removeVaClip(slot, clipId); }, Qt::QueuedConnection);
}

AssetUploadActions* EventInterfaceSettingsTabModel::vaClipVideoActions(const QString& slot, const QString& clipId) {
    return clipActions(slot, clipId, true);
}

AssetUploadActions* EventInterfaceSettingsTabModel::vaClipAudioActions(const QString& slot, const QString& clipId) {
    return clipActions(slot, clipId, false);
}

// Keeps one actions object per slot, clip and kind, under a key such as "processing/<id>/video",
// so repeated requests get the same object back. The model is its parent and so owns it.
AssetUploadActions* EventInterfaceSettingsTabModel::clipActions(const QString& slot, const QString& clipId, bool video) {
    const QString key = slot + QLatin1Char('/') + clipId + (video ? QStringLiteral("/video") : QStringLiteral("/audio"));
    if (AssetUploadActions* actions = m_clipActions.value(key)) return actions;
    auto* actions = new AssetUploadActions(
        [this, slot, clipId, video](UploadBody data, QString mimeType, std::optional<QString> fileName) -> QCoro::Task<void> {
            QPointer<EventInterfaceSettingsTabModel> self(this);
            // A failed upload throws here, before the edit, so the clip keeps the address it had.
            const QString url = co_await upload(std::move(data), std::move(mimeType), std::move(fileName));
            // self sits in the coroutine's own frame and can be tested after the model has gone.
            // Neither this nor the lambda's captures may be touched between the await and this
            // test.
            if (!self) co_return;
            // Into the clip with this id as it stands now: a clip removed
            // meanwhile takes nothing, and its neighbours keep theirs.
            editBody([&](InterfaceSettingsUpdate& body) {
                QList<RemoteVaClip>* clips = clipsOf(body, slot);
                const qsizetype index = clips ? indexOfClip(*clips, clipId) : -1;
                if (index < 0) return;
                if (video) (*clips)[index].videoUrl = url;
                else (*clips)[index].audioUrl = url;
            });
        },
        {}, this);
    m_clipActions.insert(key, actions);
    return actions;
}
