/*
 * Stands between the QML screen and the editing model. A model is made once both a store and a
 * template id have arrived, and its change signals are gathered into modelStateChanged, which
 * tells the view to read the getters again. Commands run the other way, straight into the model,
 * and their effects return through those same signals. The getters have fallbacks for the time
 * before a model exists. Uploads are coroutines that keep guarded pointers and check them again
 * after each wait, because the screen or the model can go in between.
 */
#include "TemplateEditorViewState.h"

#include "Content/TemplateEditorView.h"
#include "Content/TemplateEditorViewModel.h"
#include "Content/TemplateElementHandleViewModel.h"
#include "Core/HexColor.h"
#include "Media/FontLibrary.h"
#include "Service/EventStore.h"
#include "UI/MacFilePickerModel.h"
#include "UI/TextEntryFocus.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

TemplateEditorViewState::TemplateEditorViewState(QObject* parent) : QObject(parent) {}

// Clearing m_loads stops makeModel() from replacing the given model and startLoad() from loading
// it. m_ownsModel stays false, so the destructor leaves the model to its owner.
TemplateEditorViewState::TemplateEditorViewState(TemplateEditorViewModel* model, QObject* parent)
    : QObject(parent), m_loads(false) {
    adopt(model);
}

EventStore* TemplateEditorViewState::store() const { return m_store; }

TemplateEditorViewModel* TemplateEditorViewState::viewModel() const { return m_viewModel; }

TemplateEditorViewState::~TemplateEditorViewState() {
    if (m_ownsModel && m_viewModel) {
        // A released model may live on for a pending save; the screen's load
        // must not fill it after the screen has gone.
        m_viewModel->cancelLoad();
        m_viewModel->release();
    }
}

// The store and the id can be set in either order: each setter tries makeModel(), which does
// nothing until both are there.
void TemplateEditorViewState::setStore(EventStore* store) {
    if (m_store == store) return;
    m_store = store;
    Q_EMIT storeChanged();
    makeModel();
}

void TemplateEditorViewState::setTemplateID(const QString& id) {
    if (m_templateID == id) return;
    m_templateID = id;
    Q_EMIT templateIDChanged();
    makeModel();
}

void TemplateEditorViewState::makeModel() {
    // Made once, for the first store and id given.
    if (m_viewModel || !m_loads || !m_store || m_templateID.isEmpty()) return;
    // No parent is passed, because the destructor lets the model go through release() and not
    // through QObject ownership.
    adopt(new TemplateEditorViewModel(m_store, m_templateID));
    m_ownsModel = true;
    // The screen may have been shown before the store or id arrived; startLoad() found no model
    // then, so the load begins here.
    if (m_shown) startLoad();
}

// The connections use this object as their context, so they end with it even when the model lives
// on. A null model is accepted and leaves the getters on their fallbacks.
void TemplateEditorViewState::adopt(TemplateEditorViewModel* model) {
    m_viewModel = model;
    if (model) {
        const auto changed = [this] { Q_EMIT modelStateChanged(); };
        connect(model, &TemplateEditorViewModel::isLoadingChanged, this, changed);
        connect(model, &TemplateEditorViewModel::loadErrorChanged, this, changed);
        connect(model, &TemplateEditorViewModel::templChanged, this, changed);
        connect(model, &TemplateEditorViewModel::layoutModeChanged, this, changed);
        connect(model, &TemplateEditorViewModel::isSavingChanged, this, changed);
        connect(model, &TemplateEditorViewModel::saveErrorChanged, this, changed);
        connect(model, &TemplateEditorViewModel::selectedElementIDChanged, this, changed);
        connect(model, &TemplateEditorViewModel::backgroundColorChanged, this, changed);
        connect(model, &TemplateEditorViewModel::backgroundImageUrlChanged, this, changed);
        connect(model, &TemplateEditorViewModel::guideLinesChanged, this, &TemplateEditorViewState::guidesChanged);
        connect(model, &TemplateEditorViewModel::canvasWidthChanged, this, changed);
        connect(model, &TemplateEditorViewModel::canvasHeightChanged, this, changed);
    }
    // Announced at once, because the model may already hold data and the view would otherwise keep
    // the fallback values until its next change.
    Q_EMIT viewModelChanged();
    Q_EMIT modelStateChanged();
    Q_EMIT guidesChanged();
}

void TemplateEditorViewState::setShown(bool shown) {
    // Setting the same value again must not start a second load or cancel a running one.
    if (m_shown == shown) return;
    m_shown = shown;
    ++m_showing;
    Q_EMIT shownChanged();
    if (shown) {
        startLoad();
    } else if (m_loads && m_viewModel) {
        // The load belongs to the showing that started it: hidden, the
        // screen takes nothing more from it (it loads again when shown).
        m_viewModel->cancelLoad();
    }
}

void TemplateEditorViewState::startLoad() {
    // Has no effect on a model that was passed in, or before one has been made; makeModel()
    // catches up in the second case.
    if (!m_loads || !m_viewModel) return;
    m_viewModel->load();
}

// --- Read for the view.

bool TemplateEditorViewState::isLoading() const { return m_viewModel ? m_viewModel->isLoading() : true; }

// An empty string can mean no error or an error without text; hasLoadError() tells them apart.
QString TemplateEditorViewState::loadError() const {
    return m_viewModel && m_viewModel->loadError() ? *m_viewModel->loadError() : QString();
}

bool TemplateEditorViewState::hasLoadError() const { return m_viewModel && m_viewModel->loadError().has_value(); }

// Shows a general title until the template has loaded.
QString TemplateEditorViewState::title() const {
    return m_viewModel && m_viewModel->templ() ? m_viewModel->templ()->name : QStringLiteral("Template");
}

bool TemplateEditorViewState::isOverlayFrame() const {
    return m_viewModel && m_viewModel->templ() && m_viewModel->templ()->overlayType.has_value();
}

QString TemplateEditorViewState::overlayBadge() const {
    // This check also guards the dereferences below: it is true only with a model, a template and
    // an overlay type.
    if (!isOverlayFrame()) return QString();
    return TemplateEditorView::overlayBadge(*m_viewModel->templ()->overlayType);
}

bool TemplateEditorViewState::isNormalMode() const {
    return !m_viewModel || m_viewModel->layoutMode() == TemplateLayoutMode::normal;
}

QString TemplateEditorViewState::modeTitle() const {
    const TemplateLayoutMode mode = m_viewModel ? m_viewModel->layoutMode() : TemplateLayoutMode::normal;
    return TemplateEditorView::modeKindTitle(TemplateLayoutModeRules::kind(mode));
}

QString TemplateEditorViewState::orientationTitle() const {
    const bool landscape = m_viewModel && TemplateLayoutModeRules::isLandscape(m_viewModel->layoutMode());
    return landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait");
}

// Two separate things rule these out: the template itself being an overlay frame, or the layout
// mode now shown being an overlay.
bool TemplateEditorViewState::offersSlotsAndCodes() const {
    return !isOverlayFrame() && !(m_viewModel && TemplateLayoutModeRules::isOverlay(m_viewModel->layoutMode()));
}

TemplateEditorViewState::SaveState TemplateEditorViewState::saveState() const {
    if (!m_viewModel) return SaveState::Saved;
    // Saving is tested before the error, so a retry after a failed save shows as saving, not as
    // failed.
    if (m_viewModel->isSaving()) return SaveState::Saving;
    if (m_viewModel->saveError()) return SaveState::Failed;
    return SaveState::Saved;
}

QString TemplateEditorViewState::selectedId() const {
    return m_viewModel && m_viewModel->selectedElementID() ? *m_viewModel->selectedElementID() : QString();
}

TemplateEditorViewState::Background TemplateEditorViewState::background() const {
    if (!m_viewModel) return Background::Colour;
    switch (TemplateEditorView::background(m_viewModel->backgroundImageUrl(), m_viewModel->backgroundColor())) {
    case TemplateEditorView::Background::video: return Background::Video;
    case TemplateEditorView::Background::picture: return Background::Picture;
    case TemplateEditorView::Background::checkerboard: return Background::Checkerboard;
    case TemplateEditorView::Background::colour: return Background::Colour;
    }
    // Reached only if the value matches none of the four cases above.
    return Background::Colour;
}

QUrl TemplateEditorViewState::backgroundUrl() const {
    if (!m_viewModel || !m_viewModel->backgroundImageUrl()) return QUrl();
    // Strict parsing rejects malformed addresses instead of repairing them, and other schemes,
    // such as file, also give an empty URL.
    const QUrl url(*m_viewModel->backgroundImageUrl(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QUrl();
    return url;
}

double TemplateEditorViewState::canvasWidth() const { return m_viewModel ? double(m_viewModel->canvasWidth()) : 0; }

double TemplateEditorViewState::canvasHeight() const { return m_viewModel ? double(m_viewModel->canvasHeight()) : 0; }

QColor TemplateEditorViewState::backgroundColour() const {
    return colorFromHex(m_viewModel ? m_viewModel->backgroundColor() : QStringLiteral("#FFFFFF"));
}

QList<double> TemplateEditorViewState::guidesV() const {
    return m_viewModel ? m_viewModel->guideLines().v : QList<double>();
}

QList<double> TemplateEditorViewState::guidesH() const {
    return m_viewModel ? m_viewModel->guideLines().h : QList<double>();
}

double TemplateEditorViewState::fitScale(double columnWidth, double columnHeight, double canvasWidth,
                                         double canvasHeight) {
    return TemplateEditorView::fitScale(QSizeF(columnWidth, columnHeight), canvasWidth, canvasHeight).value_or(0);
}

// Fills a throwaway element with just the fields the label needs, so the rows can pass plain role
// values.
QString TemplateEditorViewState::label(const QString& kind, const QVariant& slotIndex, const QVariant& text) {
    RemoteTemplateElement element;
    element.kind = kind;
    // An undefined or null role must leave the field unset; converting it would give 0, which
    // would look like a real slot index.
    if (slotIndex.isValid() && !slotIndex.isNull()) element.slotIndex = slotIndex.toLongLong();
    if (text.isValid() && !text.isNull()) element.text = text.toString();
    return TemplateEditorView::label(element);
}

QString TemplateEditorViewState::icon(const QString& kind) { return TemplateEditorView::icon(kind); }

QStringList TemplateEditorViewState::imageNameFilters() { return TemplateEditorView::imageNameFilters(); }

QStringList TemplateEditorViewState::videoNameFilters() { return TemplateEditorView::videoNameFilters(); }

QStringList TemplateEditorViewState::fontNameFilters() { return TemplateEditorView::fontNameFilters(); }

int TemplateEditorViewState::layerDropDestination(int row, double dy, double rowHeight, int count) {
    return TemplateElementHandleViewModel::layerDropDestination(row, dy, rowHeight, count);
}

// --- Toolbar.

void TemplateEditorViewState::chooseModeKind(const QString& kind) {
    if (!m_viewModel) return;
    // Changes the kind and keeps the current orientation; chooseOrientation() does the reverse.
    const bool landscape = TemplateLayoutModeRules::isLandscape(m_viewModel->layoutMode());
    m_viewModel->setLayoutMode(TemplateLayoutModeRules::mode(kind, landscape));
}

void TemplateEditorViewState::chooseOrientation(bool landscape) {
    if (!m_viewModel) return;
    const QString kind = TemplateLayoutModeRules::kind(m_viewModel->layoutMode());
    m_viewModel->setLayoutMode(TemplateLayoutModeRules::mode(kind, landscape));
}

void TemplateEditorViewState::addPhotoSlot() {
    if (!m_viewModel) return;
    qint64 count = 0;
    for (const RemoteTemplateElement& element : m_viewModel->elements()) {
        if (element.kind == QLatin1String("photoSlot")) ++count;
    }
    // The new slot is numbered one past the count of photo slots, not of all elements: with two
    // photo slots and a text, it gets 3.
    m_viewModel->addElement(RemoteTemplateElement::newPhotoSlot(100, 100, 300, 300, count + 1));
}

void TemplateEditorViewState::addText() {
    if (m_viewModel) m_viewModel->addElement(RemoteTemplateElement::newText(100, 100, 400, 80));
}

void TemplateEditorViewState::addQRCode() {
    if (m_viewModel) m_viewModel->addElement(RemoteTemplateElement::newQR(100, 100, 150, 150));
}

// --- Canvas, layers and keys.

void TemplateEditorViewState::select(const QString& id) {
    if (m_viewModel) m_viewModel->setSelectedElementID(id);
}

void TemplateEditorViewState::clearSelection() {
    if (m_viewModel) m_viewModel->setSelectedElementID(std::nullopt);
}

void TemplateEditorViewState::moveLayers(const QList<int>& rows, int destination) {
    if (!m_viewModel) return;
    const QList<RemoteTemplateElement>& elements = m_viewModel->elements();
    // The new order is worked out into a separate list before anything is changed, as `elements`
    // refers to the model's own list.
    const QList<RemoteTemplateElement> moved = TemplateEditorView::movedLayers(elements, rows, destination);
    // Comes before setElements() so that undo returns to the old order.
    m_viewModel->pushHistory();
    if (moved != elements) m_viewModel->setElements(moved);
    m_viewModel->scheduleAutosave();
}

bool TemplateEditorViewState::handleKeyWithFocus(int key, int modifiers, bool autoRepeat, QObject* focusItem) {
    return handleKey(key, modifiers, autoRepeat, isTextEntry(focusItem));
}

// Returning false leaves the key to others, as happens for Z or D without the modifier and for
// every key while text is being typed.
bool TemplateEditorViewState::handleKey(int key, int modifiers, bool autoRepeat, bool textInputFocused) {
    if (!m_viewModel || textInputFocused) return false;
    // On macOS Qt reports the Command key as ControlModifier by default, so this covers Command
    // there and Ctrl elsewhere.
    const bool command = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Z:
        if (!command) return false;
        // A held key acts once, but its repeats are still consumed so they don't reach another
        // handler. Backspace and the arrows below do act on each repeat.
        if (!autoRepeat) shift ? m_viewModel->redo() : m_viewModel->undo();
        return true;
    case Qt::Key_D:
        if (!command) return false;
        if (!autoRepeat) m_viewModel->duplicateSelected();
        return true;
    case Qt::Key_Backspace: m_viewModel->removeSelected(); return true;
    // Each press or repeat moves the selection by one unit; y grows downwards, so Up is negative.
    case Qt::Key_Left: m_viewModel->nudgeSelected(-1, 0); return true;
    case Qt::Key_Right: m_viewModel->nudgeSelected(1, 0); return true;
    case Qt::Key_Up: m_viewModel->nudgeSelected(0, -1); return true;
    case Qt::Key_Down: m_viewModel->nudgeSelected(0, 1); return true;
    default: return false;
    }
}

// --- Uploads.

QCoro::Task<QByteArray> TemplateEditorViewState::readUpload(QUrl file, qint64 limit) {
    // A URL that is not a local file gives empty data, the same answer as a failed read, so
    // callers need a single check.
    if (!file.isLocalFile()) co_return QByteArray();
    const QString path = file.toLocalFile();
    QFuture<MacFilePickerModel::ReadFile> reading =
        QtConcurrent::run([path, limit] { return MacFilePickerModel::readChecked(path, limit); });
    const MacFilePickerModel::ReadFile read = co_await reading;
    if (read.outcome != MacFilePickerModel::ReadFile::Outcome::read) co_return QByteArray();
    co_return read.data;
}

QCoro::Task<> TemplateEditorViewState::uploadImageElement(QUrl file) {
    // The answer belongs to the canvas shown when the upload began.
    QPointer<TemplateEditorViewModel> model = m_viewModel;
    // From here on only locals are used, so the upload can finish after the screen's state has
    // been destroyed.
    if (!model) co_return;
    const TemplateLayoutMode mode = model->layoutMode();
    QCoro::Task<QByteArray> reading = readUpload(file);
    const QByteArray data = co_await reading;
    // The wait may have outlived the model, its store or the mode. If the mode changed during the
    // read, nothing is sent.
    if (data.isEmpty() || !model || !model->templ() || !model->store() || model->layoutMode() != mode) co_return;
    const QString id = model->templ()->id;
    QPointer<EventStore> store = model->store();
    TemplateUploadResult result;
    try {
        QCoro::Task<TemplateUploadResult> upload =
            store->uploadTemplateDesign(id, data, TemplateEditorView::imageMimeType(file.fileName()), false, false);
        result = co_await upload;
    } catch (...) {
        co_return;
    }
    // Checked again after the second wait: a mode change during the request leaves the file
    // uploaded but adds no element. Only the modes are compared, so switching away and back still
    // lets it through.
    if (!model || model->layoutMode() != mode) co_return;
    model->addElement(RemoteTemplateElement::newImage(100, 100, 200, 200, result.url));
}

QCoro::Task<> TemplateEditorViewState::uploadOverlayVideo(QUrl file) {
    // The answer belongs to the canvas shown when the upload began.
    QPointer<TemplateEditorViewModel> model = m_viewModel;
    if (!model) co_return;
    const TemplateLayoutMode mode = model->layoutMode();
    QCoro::Task<QByteArray> reading = readUpload(file);
    const QByteArray data = co_await reading;
    if (data.isEmpty() || !model || !model->store() || model->layoutMode() != mode) co_return;
    // Takes the id from the model and not from the loaded template, so unlike the image upload
    // this one doesn't need templ() to be set.
    const QString id = model->templateID();
    QPointer<EventStore> store = model->store();
    TemplateUploadResult result;
    try {
        QCoro::Task<TemplateUploadResult> upload =
            store->uploadTemplateDesign(id, data, TemplateEditorView::videoMimeType(file.fileName()), false, true);
        result = co_await upload;
    } catch (...) {
        co_return;
    }
    if (!model || model->layoutMode() != mode) co_return;
    // The video becomes the canvas background and not an element, so the save has to be queued
    // explicitly here.
    model->setBackgroundImageUrl(result.url);
    model->scheduleAutosave();
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without being
// awaited, which lets QML call this as a plain method.
void TemplateEditorViewState::startImageUpload(const QUrl& file) { uploadImageElement(file); }

void TemplateEditorViewState::startOverlayVideoUpload(const QUrl& file) { uploadOverlayVideo(file); }

QCoro::Task<> TemplateEditorViewState::uploadFontFile(QUrl file) {
    // Runs to its end even when the screen goes first; the model may go too.
    QPointer<TemplateEditorViewModel> model = m_viewModel;
    if (!model) co_return;
    const QString fileName = file.fileName();
    QCoro::Task<QByteArray> reading = readUpload(file, FontLibrary::fontFileLimit);
    const QByteArray data = co_await reading;
    // No layout mode is compared here, unlike in the other uploads, because a font joins the
    // model's font list and belongs to no single canvas.
    if (!model || data.isEmpty()) co_return;
    QCoro::Task<> upload = model->uploadFont(data, fileName);
    // uploadFont() catches standard exceptions itself and reports them through the model, so no
    // handler is needed around this wait.
    co_await upload;
}

void TemplateEditorViewState::startFontUpload(const QUrl& file) { uploadFontFile(file); }

void TemplateEditorViewState::deleteFont(int row) {
    // The row comes from the view and may be out of date, so it is checked against the present
    // list.
    if (!m_viewModel || row < 0 || row >= m_viewModel->customFonts().size()) return;
    // The font is copied into the coroutine's parameter, and its row stays in the list until the
    // store has confirmed the deletion.
    m_viewModel->deleteFont(m_viewModel->customFonts().at(row));
}
