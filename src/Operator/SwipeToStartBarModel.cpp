/*
 * Turns drag distances into a handle position held within the bar's travel, and judges on release
 * whether the swipe went far enough. Drags and geometry changes both write through setOffset(),
 * and the setters signal only when a value differs. A completed swipe starts a one-shot timer that
 * undoes it, and until that fires the done flag turns drags away.
 */
#include "Operator/SwipeToStartBarModel.h"

#include <QStringList>

#include <algorithm>

SwipeToStartBarModel::SwipeToStartBarModel(QObject* parent) : QObject(parent) {
    m_reset.setSingleShot(true);
    m_reset.setInterval(std::chrono::milliseconds(800));
    connect(&m_reset, &QTimer::timeout, this, [this] {
        // Done clears last, so drags are still refused while the handle is sent back to rest.
        setSettling(true);
        setOffset(0);
        setDone(false);
    });
}

void SwipeToStartBarModel::setLabel(const QString& label) {
    if (m_label == label) return;
    m_label = label;
    Q_EMIT labelChanged();
}

void SwipeToStartBarModel::setLarge(bool large) {
    if (m_large == large) return;
    m_large = large;
    Q_EMIT geometryChanged();
    // With no handle size given, a bar 300 wide has a travel of 238 when large and 244 when small,
    // so a handle at 244 is pulled back to 238 when the bar turns large.
    setOffset(std::min(m_offset, travel()));
}

void SwipeToStartBarModel::setHandleSize(double size) {
    if (m_handleSize == size) return;
    m_handleSize = size;
    Q_EMIT geometryChanged();
    setOffset(std::min(m_offset, travel()));
}

void SwipeToStartBarModel::setWidth(double width) {
    if (m_width == width) return;
    m_width = width;
    Q_EMIT geometryChanged();
    setOffset(std::min(m_offset, travel()));
}

double SwipeToStartBarModel::handle() const {
    if (m_handleSize > 0) return m_handleSize;
    return m_large ? 48 : 44;
}

double SwipeToStartBarModel::travel() const { return std::max(m_width - handle() - 2 * inset(), 1.0); }

double SwipeToStartBarModel::labelSize() const {
    if (m_handleSize > 48) return 18;
    return m_large ? 17 : 16;
}

double SwipeToStartBarModel::progress() const { return std::clamp(m_offset / travel(), 0.0, 1.0); }

QString SwipeToStartBarModel::accessibleName() const {
    QString text = m_label;
    // The match is case-sensitive: "Swipe to START booth" ends up as "Start Booth".
    text.remove(QStringLiteral("Swipe to "));
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words)
        if (!word.isEmpty()) word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

void SwipeToStartBarModel::dragChanged(double translation) {
    if (m_done) return;
    setSettling(false);
    setOffset(std::clamp(translation, 0.0, travel()));
}

void SwipeToStartBarModel::dragReleased() {
    if (m_done) return;
    setSettling(true);
    // With a travel of 238 the swipe counts from 202.3 on. Done is set before completed() goes
    // out, so its handlers already see the finished state.
    if (m_offset >= completionShare * travel()) {
        setDone(true);
        setOffset(travel());
        Q_EMIT completed();
        m_reset.start();
        return;
    }
    setOffset(0);
}

void SwipeToStartBarModel::press() { Q_EMIT completed(); }

void SwipeToStartBarModel::setResetDelay(std::chrono::milliseconds delay) { m_reset.setInterval(delay); }

void SwipeToStartBarModel::setOffset(double offset) {
    if (m_offset == offset) return;
    m_offset = offset;
    Q_EMIT offsetChanged();
}

void SwipeToStartBarModel::setDone(bool done) {
    if (m_done == done) return;
    m_done = done;
    Q_EMIT doneChanged();
}

void SwipeToStartBarModel::setSettling(bool settling) {
    if (m_settling == settling) return;
    m_settling = settling;
    Q_EMIT settlingChanged();
}
