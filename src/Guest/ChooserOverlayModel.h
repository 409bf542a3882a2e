#pragma once

#include "Guest/ChooserCardListModel.h"
#include "Guest/GuestScreenModel.h"

#include <QPointer>
#include <QSizeF>
#include <QString>

#include <QCoro/QCoroTask>

class RemoteImageCache;

// The frame the AI style chooser and the background chooser share: a title
// over the dimmed live picture, a back button and a white sheet with one
// row of cards. Subclasses give the cards, the title and what a card does.
//
// - Landscape when wider than high (a square is portrait).
// - Previews: when the screen appears, the list as it is then is walked in
//   order, one download at a time through the shared image cache; an item
//   whose id already has a preview, or that has no http(s) preview address,
//   is skipped, and a failed load leaves the placeholder. Items that join
//   later get no preview until the screen is shown again. A picture larger
//   than the cards need is reduced off the GUI thread before it is kept.
// - A card or back is the screen's one decision; later taps do nothing. A
//   card the session controller would ignore (the booth is closed) takes no
//   decision, so the chooser stays as it was.
// - The walk holds the model weakly and ends when the screen goes.
//
// GUI thread only.
class ChooserOverlayModel : public GuestScreenModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(double titleSize READ titleSize NOTIFY windowSizeChanged)
    Q_PROPERTY(QSizeF windowSize READ windowSize WRITE setWindowSize NOTIFY windowSizeChanged)
    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY windowSizeChanged)
    Q_PROPERTY(ChooserCardListModel* cards READ cards CONSTANT)
    // The row's natural width (cards, gaps and side padding).
    Q_PROPERTY(double rowWidth READ rowWidth NOTIFY rowWidthChanged)

public:
    static constexpr double cardSpacing = 22;
    static constexpr double rowSidePadding = 36;
    // Previews are kept at most this many pixels on their longer side.
    static constexpr int previewMaxPixels = 1200;

    explicit ChooserOverlayModel(QObject* parent = nullptr);
    ~ChooserOverlayModel() override;

    void setImageCache(RemoteImageCache* cache);

    virtual QString title() const = 0;
    virtual double titleSize() const = 0;

    QSizeF windowSize() const { return m_windowSize; }
    void setWindowSize(QSizeF size);
    bool isLandscape() const { return m_windowSize.width() > m_windowSize.height(); }
    ChooserCardListModel* cards() const { return m_cards; }
    double rowWidth() const;
    static double rowWidth(const QList<ChooserCard>& cards);

    // The screen came on screen: the preview walk starts. Idempotent.
    Q_INVOKABLE void appear();
    // The screen went: the walk stops.
    Q_INVOKABLE void disappear();
    // The back button: the session is abandoned.
    Q_INVOKABLE void back();
    // A tap on the card in row `index`.
    Q_INVOKABLE void choose(int index);

    // The walk; it ends early when the screen goes.
    QCoro::Task<void> loadThumbnails();

Q_SIGNALS:
    void titleChanged();
    void windowSizeChanged();
    void rowWidthChanged();

protected:
    void viewModelReplaced(BoothViewModel* previous) override;
    // The cards of the current list, in list order.
    virtual QList<ChooserCard> currentCards() const = 0;
    // Hands the item of row `index` to the controller; false when the
    // controller would ignore it.
    virtual bool chooseItem(int index) = 0;
    // Connects what changes the list or the title.
    virtual void watch(BoothViewModel& controller) = 0;
    void refreshCards();

private:
    ChooserCardListModel* m_cards;
    QPointer<RemoteImageCache> m_imageCache;
    QSizeF m_windowSize;
    bool m_appeared = false;
    quint64 m_walk = 0;
};

// ChooseAiTemplateOverlay: the event's AI styles; a card starts the AI capture.
class ChooseAiTemplateOverlayModel : public ChooserOverlayModel {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr double landscapeCardWidth = 373;
    static constexpr double portraitCardWidth = 210;

    using ChooserOverlayModel::ChooserOverlayModel;

    QString title() const override;
    double titleSize() const override { return isLandscape() ? 40 : 36; }
    // Exactly "landscape" makes a landscape card; anything else portrait.
    static bool isLandscapeCard(const QString& aspectRatio) { return aspectRatio == QStringLiteral("landscape"); }

protected:
    QList<ChooserCard> currentCards() const override;
    bool chooseItem(int index) override;
    void watch(BoothViewModel& controller) override;
};

// ChooseBackgroundOverlay: the template's backgrounds; a card picks one.
class ChooseBackgroundOverlayModel : public ChooserOverlayModel {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr double cardWidth = 190;

    using ChooserOverlayModel::ChooserOverlayModel;

    QString title() const override { return tr("Choose your background"); }
    double titleSize() const override { return isLandscape() ? 40 : 42; }

protected:
    QList<ChooserCard> currentCards() const override;
    bool chooseItem(int index) override;
    void watch(BoothViewModel& controller) override;
};
