/*
 * Runs the card choosers: it fills the card list from the session controller's settings, loads
 * previews one after another and hands a tap to the subclass. Setting a controller connects its
 * signals and reads its cards at once; later list changes arrive through refreshCards(). The
 * preview walk is a coroutine that compares its own copy of m_walk with the member after each
 * wait, and disappear() changes the member to end it. currentCards() and chooseItem() use
 * m_viewModel unchecked, so the base class calls them only while it is set.
 */
#include "Guest/ChooserOverlayModel.h"

#include "Booth/BoothViewModel.h"
#include "Core/WebURL.h"
#include "Media/RemoteImageCache.h"
#include "Model/BoothSettings.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

ChooserOverlayModel::ChooserOverlayModel(QObject* parent)
    : GuestScreenModel(parent), m_cards(new ChooserCardListModel(this)) {}

ChooserOverlayModel::~ChooserOverlayModel() { disappear(); }

void ChooserOverlayModel::setImageCache(RemoteImageCache* cache) { m_imageCache = cache; }

void ChooserOverlayModel::setWindowSize(QSizeF size) {
    if (size == m_windowSize) return;
    m_windowSize = size;
    Q_EMIT windowSizeChanged();
}

double ChooserOverlayModel::rowWidth(const QList<ChooserCard>& cards) {
    double width = 2 * rowSidePadding;
    for (const ChooserCard& card : cards) width += card.width;
    // Gaps lie only between cards: two cards of 190 give 72 + 380 + 22 = 474, an empty list just
    // the 72 of padding.
    if (cards.size() > 1) width += cardSpacing * double(cards.size() - 1);
    return width;
}

double ChooserOverlayModel::rowWidth() const { return rowWidth(m_cards->cards()); }

void ChooserOverlayModel::viewModelReplaced(BoothViewModel* previous) {
    if (previous) {
        // watch() connects to the controller and to its settings, so both must be cut here, or the
        // old session would go on changing this screen.
        disconnect(previous, nullptr, this, nullptr);
        disconnect(previous->settings(), nullptr, this, nullptr);
    }
    if (m_viewModel) watch(*m_viewModel);
    refreshCards();
    Q_EMIT titleChanged();
}

void ChooserOverlayModel::refreshCards() {
    m_cards->setCards(m_viewModel ? currentCards() : QList<ChooserCard>());
    Q_EMIT rowWidthChanged();
}

void ChooserOverlayModel::appear() {
    // Without a controller m_appeared stays false, so a later call can still start the walk.
    if (m_appeared || !m_viewModel) return;
    m_appeared = true;
    loadThumbnails();
}

void ChooserOverlayModel::disappear() {
    m_appeared = false;
    // A waiting walk finds a different number when it resumes and ends. Testing m_appeared would
    // not do, since a quick reappearance sets it again and two walks would then run.
    ++m_walk;
}

void ChooserOverlayModel::back() {
    if (!m_viewModel || !takeDecision()) return;
    m_viewModel->cancel();
}

void ChooserOverlayModel::choose(int index) {
    if (!m_viewModel || decided() || index < 0 || index >= m_cards->rowCount()) return;
    if (chooseItem(index)) takeDecision();
}

QCoro::Task<void> ChooserOverlayModel::loadThumbnails() {
    QPointer<ChooserOverlayModel> self(this);
    const quint64 walk = m_walk;
    // The walk goes over its own copy, so a list refresh during a wait cannot upset the loop.
    const QList<ChooserCard> snapshot = m_viewModel ? currentCards() : QList<ChooserCard>();
    for (const ChooserCard& card : snapshot) {
        // Tested anew for each card, so the second of two cards with one id finds the picture
        // loaded for the first.
        if (m_cards->hasThumbnail(card.id) || !webURL(card.previewURL)) continue;
        RemoteImageCache& cache = m_imageCache ? *m_imageCache : RemoteImageCache::shared();
        std::optional<QImage> image = co_await cache.image(card.previewURL);
        // The order matters: after a wait the model may be gone, and m_walk may be read only once
        // self is known to be set.
        if (!self || walk != m_walk) co_return;
        if (!image || image->isNull()) continue;
        // A 2400 x 1600 picture becomes 1200 x 800, while one of 1200 x 900 is kept as it is. The
        // worker captures only the image, never the model, so it may finish after the screen is
        // gone.
        if (std::max(image->width(), image->height()) > previewMaxPixels) {
            const QImage big = *image;
            auto reducing = QtConcurrent::run([big] {
                return big.scaled(previewMaxPixels, previewMaxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            });
            image = co_await reducing;
            if (!self || walk != m_walk) co_return;
        }
        m_cards->setThumbnail(card.id, *image);
    }
}

// --- AI styles ------------------------------------------------------------------------

QString ChooseAiTemplateOverlayModel::title() const {
    return m_viewModel && m_viewModel->pendingAiCardsCapture() ? tr("Choose your AI card style")
                                                               : tr("Choose your AI photo style");
}

QList<ChooserCard> ChooseAiTemplateOverlayModel::currentCards() const {
    QList<ChooserCard> cards;
    for (const RemoteAiPrompt& prompt : m_viewModel->settings()->remoteAiPrompts()) {
        const bool landscape = isLandscapeCard(prompt.aspectRatio);
        cards << ChooserCard{prompt.id, prompt.name, landscape ? tr("Landscape") : tr("Portrait"),
                             landscape ? landscapeCardWidth : portraitCardWidth, prompt.previewImageUrl.value_or(QString())};
    }
    return cards;
}

bool ChooseAiTemplateOverlayModel::chooseItem(int index) {
    // The local copy keeps the chosen prompt alive through startAiCapture(), even if the settings
    // list changes meanwhile. It is read afresh, hence its own bounds test.
    const QList<RemoteAiPrompt> prompts = m_viewModel->settings()->remoteAiPrompts();
    if (index >= prompts.size() || !m_viewModel->isBoothOpen()) return false;
    m_viewModel->startAiCapture(prompts.at(index));
    return true;
}

void ChooseAiTemplateOverlayModel::watch(BoothViewModel& controller) {
    connect(controller.settings(), &BoothSettings::remoteAiPromptsChanged, this, [this] { refreshCards(); });
    // The title depends on pendingAiCardsCapture(), so a stage change has it read again.
    connect(&controller, &BoothViewModel::stageChanged, this, &ChooserOverlayModel::titleChanged);
}

// --- backgrounds ------------------------------------------------------------------------

QList<ChooserCard> ChooseBackgroundOverlayModel::currentCards() const {
    QList<ChooserCard> cards;
    const std::optional<RemoteTemplate> design = m_viewModel->settings()->remoteTemplate();
    // With no template set the row is simply empty.
    if (!design) return cards;
    for (const RemoteTemplateBackground& background : design->backgrounds)
        cards << ChooserCard{background.id, QString(), QString(), cardWidth, background.imageUrl};
    return cards;
}

bool ChooseBackgroundOverlayModel::chooseItem(int index) {
    const std::optional<RemoteTemplate> design = m_viewModel->settings()->remoteTemplate();
    if (!design || index >= design->backgrounds.size()) return false;
    m_viewModel->chooseBackground(design->backgrounds.at(index));
    return true;
}

void ChooseBackgroundOverlayModel::watch(BoothViewModel& controller) {
    connect(controller.settings(), &BoothSettings::remoteTemplateChanged, this, [this] { refreshCards(); });
}
