/*
 * Connects a settings refresh to the slow work it sets off. Each start function only posts or
 * queues its job and returns: model loading goes to the thread pool, while the font and overlay
 * coroutines start from the event loop of the object they are posted to. The event texts are
 * passed straight to the compositor.
 */
#include "BoothSettingsWorkers.h"

#include "Media/AIWarmupState.h"
#include "Media/BiRefNetSegmenter.h"
#include "Media/FontLibrary.h"
#include "Media/ModeOverlayCompositor.h"
#include "Media/TemplateCompositor.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

namespace BoothSettingsRefresh {

// Both parameters are taken by value so that the coroutine owns them while it is suspended, after
// the caller's copies may be gone.
QCoro::Task<> prefetchModeOverlays(QList<OverlaySource> sources, OverlayLoader load) {
    for (const OverlaySource& source : sources) {
        QCoro::Task<std::optional<QImage>> loading = load(source.templateId, source.url);
        co_await std::move(loading);
    }
}

}  // namespace BoothSettingsRefresh

namespace {

void startSegmentationWarmup() {
    QObject* state = &AIWarmupState::shared();
    // Posted before the pool job starts, so it reaches the same receiver ahead of the job's
    // closing false, however quickly preload() returns.
    QMetaObject::invokeMethod(state, [] { AIWarmupState::shared().setIsPreparing(true); }, Qt::QueuedConnection);
    QThreadPool::globalInstance()->start([state] {
        BiRefNetSegmenter::preload();
        QMetaObject::invokeMethod(state, [] { AIWarmupState::shared().setIsPreparing(false); },
                                  Qt::QueuedConnection);
    });
}

void startFontPreparation(const QStringList& families) {
    QMetaObject::invokeMethod(
        &FontLibrary::shared(),
        [families] {
            // The list is a parameter, not a capture: the coroutine keeps its parameters, whereas
            // captures would vanish with this temporary lambda at the first suspension.
            [](QStringList list) -> QCoro::Task<> {
                co_await FontLibrary::shared().prepareTemplateFonts(std::move(list));
            }(families);
        },
        Qt::QueuedConnection);
}

// Runs once apply() has returned; nothing waits for it or stops it.
void startOverlayPrefetch(const QList<BoothSettingsRefresh::OverlaySource>& sources) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [sources] {
            BoothSettingsRefresh::prefetchModeOverlays(sources, &ModeOverlayCompositor::overlay);
        },
        Qt::QueuedConnection);
}

}  // namespace

void installBoothSettingsWorkers() {
    BoothSettingsRefresh::installHooks({
        .segmentationWarmup = startSegmentationWarmup,
        .templateFonts = startFontPreparation,
        .modeOverlays = startOverlayPrefetch,
        .eventName = [](const QString& name) { TemplateCompositor::setEventName(name); },
        .eventDate = [](const std::optional<QDateTime>& date) { TemplateCompositor::setEventDate(date); },
    });
}
