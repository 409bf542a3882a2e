// The editing model's state, loading, saving and autosave.

#include "TemplateEditorViewModel.h"

#include "Media/FontLibrary.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QTimer>

namespace {

// The Normal canvas as the template holds it.
TemplateEditorSnapshot templateNormalCanvas(const RemoteTemplate& templ) {
    // The initialiser fills TemplateEditorSnapshot by position, so these five must stay in the
    // order its fields are declared.
    return {templ.elements, templ.width, templ.height, templ.backgroundColor, templ.backgroundImageUrl};
}

// The inverse of templateNormalCanvas(). Only the five canvas fields are written; the variants'
// layouts and the rest of the template stay as they are.
void writeTemplateNormalCanvas(RemoteTemplate& templ, const TemplateEditorSnapshot& canvas) {
    templ.elements = canvas.elements;
    templ.width = canvas.width;
    templ.height = canvas.height;
    templ.backgroundColor = canvas.backgroundColor;
    templ.backgroundImageUrl = canvas.backgroundImageUrl;
}

// An APIError gives its own description; every other exception is wrapped as a decoding error
// around its what() text.
QString editorFailureText(const std::exception& error) {
    if (const auto* api = dynamic_cast<const APIError*>(&error)) return api->errorDescription();
    return APIError::decoding(QString::fromUtf8(error.what())).errorDescription();
}

}  // namespace

TemplateEditorViewModel::TemplateEditorViewModel(EventStore* store, QString templateID, Options options,
                                                 QObject* parent)
    : QObject(parent),
      m_store(store),
      m_templateID(std::move(templateID)),
      m_options(std::move(options)),
      m_elementList(new TemplateElementListModel(this)),
      m_autosaveTimer(new QTimer(this)) {
    m_autosaveTimer->setSingleShot(true);
    m_autosaveTimer->setInterval(autosaveDelay);
    // The generation is read when the timer fires, so a timeout always matches the current one.
    // For this timer, cancelling works through stop(), not through the generation check.
    connect(m_autosaveTimer, &QTimer::timeout, this, [this] { autosaveDue(m_autosaveGeneration); });
}

TemplateEditorViewModel::~TemplateEditorViewModel() = default;

FontLibrary& TemplateEditorViewModel::fonts() const {
    return m_options.fonts ? *m_options.fonts : FontLibrary::shared();
}

// The list is stored and the row model synced before the signal goes out, so a handler that reads
// either sees the new elements.
void TemplateEditorViewModel::setElements(const QList<RemoteTemplateElement>& value) {
    m_elements = value;
    m_elementList->sync(m_elements);
    Q_EMIT elementsChanged();
}

// An index outside the list is ignored. This neither records an undo step nor restarts the
// autosave delay; callers do what they need of that.
void TemplateEditorViewModel::writeElement(qsizetype index, const RemoteTemplateElement& element) {
    if (index < 0 || index >= m_elements.size()) return;
    m_elements[index] = element;
    m_elementList->replace(index, element);
    Q_EMIT elementsChanged();
}

std::optional<RemoteTemplateElement> TemplateEditorViewModel::selectedElement() const {
    const qsizetype index = selectedIndex();
    if (index < 0) return std::nullopt;
    return m_elements.at(index);
}

// The selection is held as an id and looked up on each call, so it survives reordering. An id that
// no element has counts as no selection and gives -1.
qsizetype TemplateEditorViewModel::selectedIndex() const {
    if (!m_selectedElementID) return -1;
    for (qsizetype i = 0; i < m_elements.size(); ++i)
        if (m_elements.at(i).id == *m_selectedElementID) return i;
    return -1;
}

EventStore* TemplateEditorViewModel::store() const { return m_store; }

void TemplateEditorViewModel::release() {
    m_released = true;
    settleIfReleased();
}

// The two tickets are equal only when no save is running or waiting. With three saves requested
// and one ended, next is 3 and serving is 1, so the model is still busy.
bool TemplateEditorViewModel::busy() const {
    return m_autosavePending || m_servingSaveTicket != m_nextSaveTicket;
}

// Called wherever pending work can end, often from inside a running member function; deleteLater()
// puts the destruction off until control is back in the event loop.
void TemplateEditorViewModel::settleIfReleased() {
    if (m_released && !busy()) deleteLater();
}

// Loading.

void TemplateEditorViewModel::cancelLoad() { ++m_loadGeneration; }

QCoro::Task<> TemplateEditorViewModel::load() {
    QPointer<TemplateEditorViewModel> self(this);
    const quint64 generation = ++m_loadGeneration;
    // After each wait: the model is still there and this load still counts.
    const auto stillCurrent = [&self, generation] { return self && self->m_loadGeneration == generation; };
    setIsLoading(true);
    setLoadError(std::nullopt);

    // Shown again in a variant: what that variant holds reaches the service
    // before the template is read back.
    if (m_layoutMode != TemplateLayoutMode::normal) {
        // The pending delay is cancelled first so the same change is not sent twice. runSave()
        // takes its ticket before it first suspends, so the loop below already counts this save.
        if (m_autosavePending) {
            cancelAutosave();
            runSave(std::nullopt);
        }
        // Each save that ends emits the signal, so the condition is tested again after every
        // wake-up. A failed save ends its turn too and lets the load go on.
        while (m_servingSaveTicket != m_nextSaveTicket) {
            co_await qCoro(this, &TemplateEditorViewModel::saveTurnEnded);
            if (!stillCurrent()) co_return;
        }
    }

    QPointer<EventStore> store = m_store;
    std::optional<RemoteTemplate> loaded;
    std::optional<QString> failure;
    if (store) {
        try {
            loaded = co_await store->fetchTemplate(m_templateID);
        } catch (const std::exception& error) {
            failure = editorFailureText(error);
        }
        // Placed after the try block so that it covers an answer and a failure alike: a superseded
        // load reports neither.
        if (!stillCurrent()) co_return;
    } else {
        failure = APIError::unauthorized().errorDescription();
    }

    if (loaded) {
        const RemoteTemplate& t = *loaded;
        setTempl(t);
        // Both are rebuilt from the loaded template alone; a variant is designed here exactly when
        // the template holds a layout for it. Normal is skipped because its canvas lives in the
        // template's own fields.
        m_stashes.clear();
        m_designed.clear();
        for (TemplateLayoutMode mode : TemplateLayoutModeRules::allCases()) {
            if (mode == TemplateLayoutMode::normal) continue;
            const std::optional<RemoteAiTemplateLayout>& layout = *TemplateLayoutModeRules::layoutField(t, mode);
            if (!layout) continue;
            m_stashes[mode] = snapshotOf(*layout);
            m_designed.insert(mode);
        }
        Snapshot shown = templateNormalCanvas(t);
        if (m_layoutMode != TemplateLayoutMode::normal) {
            // The variant shown keeps its own canvas: its layout, or blank.
            const auto stash = m_stashes.find(m_layoutMode);
            if (stash != m_stashes.end()) {
                shown = stash->second;
            } else {
                // A variant without a layout starts blank; an overlay takes the size of its output
                // target when there is one.
                shown = *TemplateLayoutModeRules::blankCanvas(m_layoutMode);
                if (TemplateLayoutModeRules::isOverlay(m_layoutMode)) {
                    if (const auto target = outputTarget(TemplateLayoutModeRules::kind(m_layoutMode),
                                                         TemplateLayoutModeRules::isLandscape(m_layoutMode))) {
                        shown.width = target->width;
                        shown.height = target->height;
                    }
                }
            }
        }
        showCanvas(shown);
        Q_EMIT designedChanged();
        // Loading ends here, before the output sizes and fonts are fetched, so a slow answer to
        // those does not hold back the canvas.
        setIsLoading(false);
    } else {
        // A failed load leaves the template and the canvas shown untouched.
        setLoadError(failure);
        setIsLoading(false);
    }

    // These fetches run even when the template failed to load. Their own failures are not
    // reported; they just leave an empty list.
    QList<TemplateOutputEvent> events;
    if (store) {
        try {
            events = co_await store->fetchTemplateOutputSizes(m_templateID);
        } catch (const std::exception&) {
            events.clear();
        }
        if (!stillCurrent()) co_return;
    }
    setOutputEvents(events);

    QList<RemoteCustomFont> fontList;
    if (store) {
        try {
            fontList = co_await store->fetchFonts();
        } catch (const std::exception&) {
            fontList.clear();
        }
        if (!stillCurrent()) co_return;
    }
    setCustomFonts(fontList);
    for (const RemoteCustomFont& font : std::as_const(m_customFonts)) registerFont(font);
}

// Saving.

QCoro::Task<> TemplateEditorViewModel::save() { co_await runSave(std::nullopt); }

// Sends the whole template when its turn comes. With `fixed`, that variant's layout goes out in
// place of the canvas shown.
QCoro::Task<> TemplateEditorViewModel::runSave(std::optional<VariantWrite> fixed) {
    if (!m_templ) co_return;
    QPointer<TemplateEditorViewModel> self(this);
    // Taken before any wait, so saves run in the order of the calls: with tickets 0 and 1, the
    // second waits until serving reaches 1.
    const quint64 ticket = m_nextSaveTicket++;
    setIsSaving(true);
    while (ticket != m_servingSaveTicket) {
        co_await qCoro(this, &TemplateEditorViewModel::saveTurnEnded);
        if (!self) co_return;
    }
    setSaveError(std::nullopt);

    // Copied only once the turn has come, so the body builds on the answer of the save before it.
    RemoteTemplate body = *m_templ;
    const Snapshot normalBefore = templateNormalCanvas(body);
    if (fixed) {
        *TemplateLayoutModeRules::layoutField(body, fixed->mode) = fixed->layout;
    } else if (m_layoutMode == TemplateLayoutMode::normal) {
        writeTemplateNormalCanvas(body, snapshotNow());
    } else {
        // The first save with an element on the canvas marks the variant designed, and it stays so
        // here even if the elements are later removed. A variant not marked is sent without a
        // layout.
        if (!m_elements.isEmpty() && m_designed.insert(m_layoutMode).second) Q_EMIT designedChanged();
        std::optional<RemoteAiTemplateLayout>& layout = *TemplateLayoutModeRules::layoutField(body, m_layoutMode);
        if (m_designed.count(m_layoutMode)) layout = layoutOf(snapshotNow());
        else layout.reset();
    }

    std::optional<RemoteTemplate> answer;
    std::optional<QString> failure;
    QPointer<EventStore> store = m_store;
    if (!store) {
        failure = APIError::unauthorized().errorDescription();
    } else {
        try {
            answer = co_await store->updateTemplate(body);
        } catch (const std::exception& error) {
            failure = editorFailureText(error);
        }
        if (!self) co_return;
    }

    if (answer) {
        // Leaving Normal while this save was on its way wrote the canvas
        // into the template; the answer predates that and must not undo it.
        if (m_templ && templateNormalCanvas(*m_templ) != normalBefore)
            writeTemplateNormalCanvas(*answer, templateNormalCanvas(*m_templ));
        setTempl(answer);
    } else {
        setSaveError(failure);
    }
    // Must happen on success and failure alike, or every later save would wait forever.
    ++m_servingSaveTicket;
    if (m_servingSaveTicket == m_nextSaveTicket) setIsSaving(false);
    // Queued, so waiting saves resume from the event loop and not inside this one.
    QMetaObject::invokeMethod(this, &TemplateEditorViewModel::saveTurnEnded, Qt::QueuedConnection);
    // Has to follow the ticket increment, since busy() compares the tickets. A save still waiting
    // keeps the model alive.
    settleIfReleased();
}

// Autosave.

void TemplateEditorViewModel::scheduleAutosave() {
    // A delay supplied through the options cannot be stopped, so each call makes the earlier ones
    // stale: after generation 5 is scheduled, the callback carrying 4 does nothing.
    const quint64 generation = ++m_autosaveGeneration;
    m_autosavePending = true;
    if (!m_options.delay) {
        m_autosaveTimer->start();
        return;
    }
    QPointer<TemplateEditorViewModel> self(this);
    m_options.delay(autosaveDelay, this, [self, generation] {
        if (self) self->autosaveDue(generation);
    });
}

void TemplateEditorViewModel::cancelAutosave() {
    // Covers both kinds of delay: the new generation disarms a supplied callback, stop() the
    // timer.
    ++m_autosaveGeneration;
    m_autosavePending = false;
    m_autosaveTimer->stop();
}

void TemplateEditorViewModel::autosaveDue(quint64 generation) {
    if (generation != m_autosaveGeneration || !m_autosavePending) return;
    // Cleared before the save starts, so a change made while it is under way can set it again.
    m_autosavePending = false;
    runSave(std::nullopt);
    // runSave() has taken its ticket by the time it returns here, so a released model waits for
    // it. With no template loaded it takes none, and this call is what lets the model go.
    settleIfReleased();
}

RemoteAiTemplateLayout TemplateEditorViewModel::layoutOf(const Snapshot& snapshot) {
    // Filled by position, and RemoteAiTemplateLayout has a different order from the snapshot:
    // background first, elements last.
    return {snapshot.backgroundColor, snapshot.backgroundImageUrl, snapshot.width, snapshot.height, snapshot.elements};
}

TemplateEditorSnapshot TemplateEditorViewModel::snapshotOf(const RemoteAiTemplateLayout& layout) {
    return {layout.elements, layout.width, layout.height, layout.backgroundColor, layout.backgroundImageUrl};
}
