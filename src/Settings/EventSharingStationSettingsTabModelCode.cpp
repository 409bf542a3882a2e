/*
 * Reads, creates, turns off and presents the event's station code. Loading and changing are
 * coroutines that wait on the event store, then publish their answer through setStationCode(),
 * from which the shown text, QR image and clipboard copy are drawn. Only one change runs at a
 * time, and a counter of answered changes lets a slower read notice that it is out of date.
 */
#include "EventSharingStationSettingsTabModel.h"

#include "Media/QRCodeGenerator.h"
#include "Service/EventStore.h"

#include <QClipboard>
#include <QGuiApplication>

QString EventSharingStationSettingsTabModel::accessExplanation() {
    return tr("A sign-in code lets any iPad or computer open this event's Sharing Station without a login. "
              "Turn it off any time.");
}

QString EventSharingStationSettingsTabModel::accessHint() {
    return tr("On an iPad or computer, choose \u201CSharing Station\u201D on the sign-in screen and enter this code.");
}

QString EventSharingStationSettingsTabModel::stationCodeFailureText() {
    return tr("Couldn't update the station code. Try again.");
}

bool EventSharingStationSettingsTabModel::codeCardSideBySide(double cardWidth, double leftWidth, double qrWidth) {
    // The margins take 44. With a left column of 300 and a QR card of 320, needed is 300 + 24 + 12
    // + 24 + 320 = 680, so the card must be at least 724 wide. Without a QR card its gap goes too:
    // 336, or a width of 380.
    const double inner = cardWidth - 2 * 22;
    const double needed = qrWidth > 0 ? leftWidth + 24 + 12 + 24 + qrWidth : leftWidth + 24 + 12;
    return needed <= inner;
}

QString EventSharingStationSettingsTabModel::shownCode() const {
    if (m_stationCode && m_stationCode->display) return *m_stationCode->display;
    return tr("No code yet");
}

// Encodes the record's url, not its code, and draws the image anew at each read. The result is an
// invalid QVariant when there is no url or no image could be made.
QVariant EventSharingStationSettingsTabModel::qrImage() const {
    if (!m_stationCode || !m_stationCode->url) return {};
    const std::optional<QImage> image = QRCodeGenerator::image(*m_stationCode->url, qrPixelSize);
    return image ? QVariant(*image) : QVariant();
}

void EventSharingStationSettingsTabModel::setStationCode(const std::optional<StationCodeInfo>& code) {
    m_stationCode = code;
    Q_EMIT stationCodeChanged();
}

QCoro::Task<void> EventSharingStationSettingsTabModel::loadStationCode() {
    const BoothEvent* stored = event();
    SettingsTabController* tab = controller();
    if (!stored || !stored->serverID || !tab || !tab->store()) co_return;
    QPointer<EventSharingStationSettingsTabModel> self(this);
    QPointer<EventStore> store = tab->store();
    const QString serverID = *stored->serverID;
    // If this is 2 when the read is sent and a change is answered meanwhile, the count is 3 on
    // return and the read is dropped. Failed changes do not count, so they do not discard a read.
    const quint64 changesWhenSent = m_codeChangesApplied;
    std::optional<StationCodeInfo> answer;
    try {
        QCoro::Task<StationCodeInfo> call = store->fetchStationCode(serverID);
        answer = co_await std::move(call);
    } catch (const std::exception&) {
        answer.reset();
    }
    if (!self) co_return;
    // A change answered while this read was on its way is newer than it.
    if (m_codeChangesApplied != changesWhenSent) co_return;
    setStationCode(answer);
}

QCoro::Task<void> EventSharingStationSettingsTabModel::changeStationCode(bool create) {
    const BoothEvent* stored = event();
    SettingsTabController* tab = controller();
    if (!stored || !stored->serverID || !tab || !tab->store() || m_stationCodeBusy) co_return;
    QPointer<EventSharingStationSettingsTabModel> self(this);
    QPointer<EventStore> store = tab->store();
    const QString serverID = *stored->serverID;
    // Set before the wait, so a second request arriving meanwhile stops at the check above.
    m_stationCodeBusy = true;
    Q_EMIT stationCodeBusyChanged();
    m_stationCodeError.reset();
    Q_EMIT stationCodeErrorChanged();
    std::optional<StationCodeInfo> answer;
    try {
        QCoro::Task<StationCodeInfo> call = create ? store->createStationCode(serverID) : store->removeStationCode(serverID);
        answer = co_await std::move(call);
    } catch (const std::exception&) {
        answer.reset();
    }
    if (!self) co_return;
    if (answer) {
        // Raised before the signal goes out, so a read started by a slot of stationCodeChanged
        // already records the new count and is not dropped.
        ++m_codeChangesApplied;
        setStationCode(answer);
    } else {
        m_stationCodeError = stationCodeFailureText();
        Q_EMIT stationCodeErrorChanged();
    }
    // Cleared last, so the new code or the error is in place before another change is accepted.
    m_stationCodeBusy = false;
    Q_EMIT stationCodeBusyChanged();
}

void EventSharingStationSettingsTabModel::copyStationCode() const {
    // Covers both optionals, the record and its code, that are dereferenced below, and leaves the
    // clipboard untouched when there is nothing to copy.
    if (!hasCode()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(*m_stationCode->code);
}
