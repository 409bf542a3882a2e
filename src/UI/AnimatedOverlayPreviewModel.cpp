/*
 * Derives an overlay preview's addresses and box from a URL and the space on offer, and finds the
 * video's real size in the background. start() filters the address through playerSource(), then
 * probe() waits for a worker thread and writes the result back. m_generation ties each probe to
 * its start, so a late answer cannot replace a newer one.
 */
#include "UI/AnimatedOverlayPreviewModel.h"

#include "Core/WebURL.h"
#include "Model/LibraryLayoutText.h"
#include "Platform/VideoNaturalSize.h"
#include "UI/OverlayPreviewBox.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

AnimatedOverlayPreviewModel::AnimatedOverlayPreviewModel(QObject* parent) : QObject(parent) {}

AnimatedOverlayPreviewModel::~AnimatedOverlayPreviewModel() = default;

void AnimatedOverlayPreviewModel::setUrl(const QUrl& url) {
    if (url == m_url) return;
    m_url = url;
    Q_EMIT urlChanged();
    // Between classBegin() and componentComplete() only the address is stored, so creation probes
    // once; outside QML m_complete starts true and probing begins here.
    if (m_complete) start();
}

void AnimatedOverlayPreviewModel::setSpace(QSizeF space) {
    if (space == m_space) return;
    m_space = space;
    Q_EMIT boxChanged();
}

void AnimatedOverlayPreviewModel::componentComplete() {
    m_complete = true;
    start();
}

QSizeF AnimatedOverlayPreviewModel::boxSize() const { return OverlayPreviewBox::boxSize(m_size, m_space); }

QUrl AnimatedOverlayPreviewModel::demoPhotoSource() const {
    return LibraryLayoutText::demoPhoto().value_or(QUrl());
}

QUrl AnimatedOverlayPreviewModel::playerSource() const {
    return webURL(m_url.toString(QUrl::FullyEncoded)).value_or(QUrl());
}

void AnimatedOverlayPreviewModel::start() {
    const quint64 generation = ++m_generation;
    const QUrl address = playerSource();
    if (address.isEmpty()) {
        Q_EMIT probeFinished();
        return;
    }
    probe(QPointer<AnimatedOverlayPreviewModel>(this), address, generation);
}

QCoro::Task<void> AnimatedOverlayPreviewModel::probe(QPointer<AnimatedOverlayPreviewModel> self, QUrl url,
                                                     quint64 generation) {
    QFuture<std::optional<QSize>> probing = QtConcurrent::run([url]() { return VideoNaturalSize::probe(url); });
    const std::optional<QSize> natural = co_await probing;
    // The object may have died or moved on to another address during the wait, so self is tested
    // before its generation is read.
    if (!self || self->m_generation != generation) co_return;
    if (natural && natural->width() > 0) {
        self->m_size = QSizeF(*natural);
        Q_EMIT self->boxChanged();
    }
    Q_EMIT self->probeFinished();
}
