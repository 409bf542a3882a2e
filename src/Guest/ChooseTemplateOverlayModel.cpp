/*
 * Prepares the template cards and feeds live camera frames to them while the overlay is shown.
 * Each card is sized from its design, and a sheet that carries the same strip twice is shown as
 * one half. Appearing picks one frame source, the tethered DSLR or the webcam, and both end in the
 * same frame store; stopping undoes either. The first accepted choice or step back takes the
 * screen's decision and goes to the controller.
 */
#include "Guest/ChooseTemplateOverlayModel.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Booth/DSLRCameraControlling.h"
#include "Booth/LiveFrameSource.h"
#include "Media/LiveFrameStore.h"
#include "Media/TemplateCompositor.h"
#include "Model/BoothSettings.h"
#include "UI/TemplateThumbnailModel.h"

#include <algorithm>
#include <cmath>

ChooseTemplateOverlayModel::ChooseTemplateOverlayModel(QObject* parent)
    : GuestScreenModel(parent), m_liveFrames(new LiveFrameStore(this)) {}

ChooseTemplateOverlayModel::~ChooseTemplateOverlayModel() { stopFeeding(); }

// Tells whether the sheet is two equal halves: the photo slots are split at the middle of the
// longer-side cut, and each slot of the first half must have a match of the same size, half a
// sheet further on, in the second.
std::optional<ChooseTemplateOverlayModel::TwoUp> ChooseTemplateOverlayModel::twoUp(const RemoteTemplate& design) {
    const double width = double(design.width);
    const double height = double(design.height);
    if (!(width > 0) || !(height > 0)) return std::nullopt;
    QList<const RemoteTemplateElement*> photoSlots;
    for (const RemoteTemplateElement& element : design.elements)
        if (element.kind == QLatin1String("photoSlot")) photoSlots.append(&element);
    if (photoSlots.size() < 2 || photoSlots.size() % 2 != 0) return std::nullopt;

    // A sheet wider than high is cut into top and bottom, otherwise into left and right; a square
    // counts as left and right, as in the return below.
    const bool across = width > height;
    const double mid = across ? height / 2 : width / 2;
    QList<const RemoteTemplateElement*> first;
    QList<const RemoteTemplateElement*> second;
    for (const RemoteTemplateElement* slot : photoSlots) {
        // The slot's centre decides its half, so a slot slightly over the middle line still lands
        // on the right side.
        const double position = across ? slot->y + slot->h / 2 : slot->x + slot->w / 2;
        (position < mid ? first : second).append(slot);
    }
    if (first.isEmpty() || first.size() != second.size()) return std::nullopt;

    // Positions and sizes may differ by less than 2 % of the sheet. On 1200 x 1800 that is 24
    // across and 36 down, so a slot at x 40 needs a partner between x 616 and 664.
    const double tx = 0.02 * width;
    const double ty = 0.02 * height;
    for (const RemoteTemplateElement* a : first) {
        const bool partnered = std::any_of(second.begin(), second.end(), [&](const RemoteTemplateElement* b) {
            if (!(std::abs(b->w - a->w) < tx) || !(std::abs(b->h - a->h) < ty)) return false;
            if (across) return std::abs(b->y - (a->y + mid)) < ty && std::abs(b->x - a->x) < tx;
            return std::abs(b->x - (a->x + mid)) < tx && std::abs(b->y - a->y) < ty;
        });
        if (!partnered) return std::nullopt;
    }
    return height >= width ? TwoUp::leftRight : TwoUp::topBottom;
}

double ChooseTemplateOverlayModel::cardWidth(const RemoteTemplate& design) {
    double w = double(design.width);
    // Heights below 2 count as 1, so the division below never has a zero divisor from the design.
    double h = design.height < 2 ? 1.0 : double(design.height);
    // Only the shown half sets the shape: a left-right sheet of 1200 x 1800 is measured as 600 x
    // 1800, a third of the card height before the limits apply.
    if (const std::optional<TwoUp> split = twoUp(design)) {
        if (*split == TwoUp::leftRight) w /= 2;
        else h /= 2;
    }
    const double width = w / h * cardHeight;
    if (!std::isfinite(width)) return 90;
    return std::min(std::max(width, 90.0), 460.0);
}

double ChooseTemplateOverlayModel::titleSizeFor(QSizeF window) { return window.width() > window.height() ? 40 : 42; }

QVariantList ChooseTemplateOverlayModel::cards() const {
    QVariantList list;
    if (!m_viewModel) return list;
    const QList<RemoteTemplate>& templates = m_viewModel->settings()->remoteTemplates();
    for (qsizetype index = 0; index < templates.size(); ++index) {
        const RemoteTemplate& design = templates.at(index);
        const std::optional<TwoUp> split = twoUp(design);
        const double width = cardWidth(design);
        // The thumbnail draws the whole sheet, so for a half card it is twice the card's size
        // along the split and the shown half fills the card.
        list.append(QVariantMap{
            {QStringLiteral("index"), int(index)},
            {QStringLiteral("id"), design.id},
            {QStringLiteral("width"), width},
            // 0: whole, 1: left half, 2: top half
            {QStringLiteral("twoUp"), !split ? 0 : *split == TwoUp::leftRight ? 1 : 2},
            {QStringLiteral("thumbnailWidth"), split == TwoUp::leftRight ? 2 * width : width},
            {QStringLiteral("thumbnailHeight"), split == TwoUp::topBottom ? 2 * cardHeight : cardHeight},
            {QStringLiteral("template"), QVariant::fromValue(resolvingEventText(design))},
        });
    }
    return list;
}

QStringList ChooseTemplateOverlayModel::previewImageUrls() const { return TemplateThumbnailModel::demoPhotoURLs(); }

void ChooseTemplateOverlayModel::setWindowSize(QSizeF size) {
    if (m_windowSize == size) return;
    m_windowSize = size;
    Q_EMIT windowSizeChanged();
}

void ChooseTemplateOverlayModel::viewModelReplaced(BoothViewModel* previous) {
    Q_UNUSED(previous);
    disconnect(m_templatesConnection);
    // Saved first because stopFeeding() clears the flag, which decides whether feeding resumes
    // with the new controller.
    const bool wasShown = m_shown;
    stopFeeding();
    if (m_viewModel)
        m_templatesConnection = connect(m_viewModel->settings(), &BoothSettings::remoteTemplatesChanged, this,
                                        &ChooseTemplateOverlayModel::cardsChanged);
    Q_EMIT cardsChanged();
    if (wasShown) appear();
}

void ChooseTemplateOverlayModel::appear() {
    // Stopping first means a repeated call cannot connect the DSLR twice.
    stopFeeding();
    resetDecision();
    // Set even without a controller, so that one arriving later starts the feed through
    // viewModelReplaced().
    m_shown = true;
    if (!m_viewModel) return;
    if (m_viewModel->shouldUseTetheredDSLR()) {
        m_fedDSLR = m_viewModel->dslr();
        if (m_fedDSLR)
            m_dslrFrames = connect(m_fedDSLR, &DSLRCameraControlling::liveViewFrameChanged, this,
                                   &ChooseTemplateOverlayModel::dslrFrameArrived);
    } else {
        m_fedCamera = m_viewModel->camera();
        if (m_fedCamera && m_fedCamera->liveFrameSource()) {
            // The handler is held by the frame source, not by this model, so it keeps only a weak
            // pointer to the store.
            QPointer<LiveFrameStore> store = m_liveFrames;
            m_fedCamera->liveFrameSource()->setHandler([store](const QImage& frame) {
                if (store) store->setImage(frame);
            });
        }
    }
}

void ChooseTemplateOverlayModel::disappear() { stopFeeding(); }

void ChooseTemplateOverlayModel::stopFeeding() {
    // A model that isn't shown leaves the webcam's handler alone, since another user may have set
    // it.
    if (!m_shown) return;
    m_shown = false;
    disconnect(m_dslrFrames);
    m_fedDSLR = nullptr;
    // The webcam's handler slot is emptied whichever camera fed the store.
    CameraController* camera = m_fedCamera ? m_fedCamera.data() : (m_viewModel ? m_viewModel->camera() : nullptr);
    // The remembered camera comes first, because after a controller change m_viewModel already
    // points to the new one.
    if (camera && camera->liveFrameSource()) camera->liveFrameSource()->setHandler({});
    m_fedCamera = nullptr;
}

void ChooseTemplateOverlayModel::dslrFrameArrived() {
    if (!m_fedDSLR) return;
    const std::optional<QImage> frame = m_fedDSLR->liveViewFrame();
    // An absent frame leaves the last picture in the store, so the cards don't go blank.
    if (!frame || frame->isNull()) return;
    if (const std::optional<QImage> reduced = LiveFrameStore::small(*frame, dslrFrameMaxWidth))
        m_liveFrames->setImage(*reduced);
}

void ChooseTemplateOverlayModel::choose(int index) {
    if (!m_viewModel) return;
    const QList<RemoteTemplate>& templates = m_viewModel->settings()->remoteTemplates();
    // The list can change after the cards were built, so the index is checked against the current
    // one.
    if (index < 0 || index >= templates.size()) return;
    // A closed booth ignores the tap, and the card stays tappable.
    if (!m_viewModel->isBoothOpen() || !takeDecision()) return;
    m_viewModel->startPhotoCapture(templates.at(index));
}

void ChooseTemplateOverlayModel::back() {
    // Without a controller the decision isn't taken, so the tap has no effect.
    if (m_viewModel && takeDecision()) m_viewModel->cancel();
}
