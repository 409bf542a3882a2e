#pragma once

#include "Guest/FilterTileListModel.h"
#include "Guest/GuestScreenModel.h"
#include "Model/RemoteFilter.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <optional>

class RemoteLUTCache;

// The filter chooser: the event's colour looks as a strip of samples made
// from the session's first shot, a large card with the session's photo in
// the selected look, and Next (commit the look) and Reshoot.
//
// - Samples: the first shot reduced to 180 px on its longer side, each look
//   applied to it in list order (a look's cube fetched through the LUT
//   cache first); all samples appear together once the last is made. They
//   are made when the screen appears and again when the session's capture
//   changes; a run overtaken by a newer one writes nothing.
// - Selection: the first look is selected once the samples are made, unless
//   the guest picked one meanwhile. Each selection starts a full-size render
//   of the photo in that look and cancels the one before; a cancelled
//   render (checked after the cube fetch and after the render) writes
//   nothing, so only the newest selection's preview is ever shown. A render
//   that gives no image stops the spinner and keeps the shown image.
// - Next and Reshoot are the screen's one decision: the first of them goes to
//   the session controller, later taps do nothing.
// - The backdrop is the displayed image blurred once per image, off the GUI
//   thread, at a fraction of the window's size (ReviewBackdrop).
//
// Tasks hold the model weakly and stop once it is gone. GUI thread only.
class ChooseFilterViewModel : public GuestScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString nextLabel READ nextLabel CONSTANT)
    Q_PROPERTY(QString reshootLabel READ reshootLabel CONSTANT)
    Q_PROPERTY(FilterTileListModel* tiles READ tiles CONSTANT)
    Q_PROPERTY(QString selectedPresetID READ selectedPresetID NOTIFY selectionChanged)
    Q_PROPERTY(bool isRenderingPreview READ isRenderingPreview NOTIFY isRenderingPreviewChanged)
    Q_PROPERTY(bool hasDisplayedImage READ hasDisplayedImage NOTIFY displayedImageChanged)
    Q_PROPERTY(QVariant displayedImage READ displayedImageVariant NOTIFY displayedImageChanged)
    Q_PROPERTY(bool hasBackdrop READ hasBackdrop NOTIFY backdropChanged)
    Q_PROPERTY(QVariant backdrop READ backdropVariant NOTIFY backdropChanged)
    // The capture for the card when there is no still to show: "photo",
    // "gif", "video" or "" (none).
    Q_PROPERTY(QString mediaKind READ mediaKind NOTIFY mediaChanged)
    Q_PROPERTY(QVariant mediaImage READ mediaImage NOTIFY mediaChanged)
    Q_PROPERTY(QByteArray mediaGifData READ mediaGifData NOTIFY mediaChanged)
    Q_PROPERTY(QUrl mediaFileURL READ mediaFileURL NOTIFY mediaChanged)
    // The window (the layout's box), its arrangement and the card's size.
    Q_PROPERTY(QSizeF windowSize READ windowSize WRITE setWindowSize NOTIFY windowSizeChanged)
    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY windowSizeChanged)
    Q_PROPERTY(double titleSize READ titleSize NOTIFY windowSizeChanged)
    Q_PROPERTY(QSizeF cardSize READ cardSize NOTIFY cardSizeChanged)

public:
    static constexpr double sampleMaxDimension = 180;

    // `lutCache` null: the process's shared LUT cache.
    explicit ChooseFilterViewModel(QObject* parent = nullptr);
    ~ChooseFilterViewModel() override;

    void setLUTCache(RemoteLUTCache* cache) { m_lutCache = cache; }

    static QString title() { return tr("Pick your look"); }
    static QString nextLabel() { return tr("Next"); }
    static QString reshootLabel() { return tr("Reshoot"); }

    // The screen came on screen: the samples are made. Idempotent.
    Q_INVOKABLE void appear();
    // The screen went: no sample or preview is written any more.
    Q_INVOKABLE void disappear();

    // A tile: selects the look with `id` and renders its preview.
    Q_INVOKABLE void select(const QString& id);
    // Next: the selected look (when it is still among the event's looks) or
    // none goes to the session controller.
    Q_INVOKABLE void commitSelection();
    // Reshoot: the session's shots are discarded and the camera comes back.
    Q_INVOKABLE void reshoot();

    FilterTileListModel* tiles() const { return m_tiles; }
    QString selectedPresetID() const { return m_selectedPresetID.value_or(QString()); }
    const std::optional<QString>& selection() const { return m_selectedPresetID; }
    const QHash<QString, QImage>& thumbnails() const { return m_thumbnails; }
    bool isRenderingPreview() const { return m_isRenderingPreview; }
    const std::optional<QImage>& previewImage() const { return m_previewImage; }

    // The preview when there is one, else the capture's photo, else null.
    QImage displayedImage() const;
    bool hasDisplayedImage() const { return !displayedImage().isNull(); }
    QVariant displayedImageVariant() const { return QVariant::fromValue(displayedImage()); }
    const QImage& backdrop() const { return m_backdrop; }
    bool hasBackdrop() const { return !m_backdrop.isNull(); }
    QVariant backdropVariant() const { return QVariant::fromValue(m_backdrop); }

    QString mediaKind() const;
    QVariant mediaImage() const;
    QByteArray mediaGifData() const;
    QUrl mediaFileURL() const;

    QSizeF windowSize() const { return m_windowSize; }
    void setWindowSize(QSizeF size);
    // Wider than high; a square is portrait.
    bool isLandscape() const { return m_windowSize.width() > m_windowSize.height(); }
    double titleSize() const { return isLandscape() ? 54 : 50; }
    // The card's box in the current arrangement, and the card in it.
    QSizeF cardBox() const;
    QSizeF cardSize() const;

    // The displayed image's shape touching the box on one side; the box
    // itself without an image.
    Q_INVOKABLE QSizeF padFitSize(double maxWidth, double maxHeight) const;

    // Runs the samples once more and waits for them (tests, the start-up task).
    QCoro::Task<void> renderThumbnails();

Q_SIGNALS:
    void selectionChanged();
    void isRenderingPreviewChanged();
    void displayedImageChanged();
    void backdropChanged();
    void mediaChanged();
    void windowSizeChanged();
    void cardSizeChanged();

protected:
    void viewModelReplaced(BoothViewModel* previous) override;

private:
    QCoro::Task<void> startUp();
    QCoro::Task<void> renderPreview(RemoteFilter look, quint64 generation);
    RemoteLUTCache& lutCache() const;
    std::optional<RemoteFilter> lookWithID(const QString& id) const;
    void captureChanged();
    void setRenderingPreview(bool on);
    void setPreviewImage(std::optional<QImage> image);
    void makeBackdropIfReady();

    FilterTileListModel* m_tiles;
    RemoteLUTCache* m_lutCache = nullptr;
    QHash<QString, QImage> m_thumbnails;
    std::optional<QString> m_selectedPresetID;
    std::optional<QImage> m_previewImage;
    bool m_isRenderingPreview = false;
    bool m_appeared = false;
    // Bumped by each new start-up run and each selection: an older run or
    // render finds it changed and writes nothing.
    quint64 m_startUpGeneration = 0;
    quint64 m_previewGeneration = 0;
    std::optional<QUuid> m_captureID;
    QSizeF m_windowSize;
    QImage m_backdrop;
    qint64 m_backdropSource = 0;        // cache key of the image the backdrop was made of
    quint64 m_backdropGeneration = 0;
};
