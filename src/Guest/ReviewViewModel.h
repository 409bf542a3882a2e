#pragma once

#include "Guest/GuestScreenModel.h"
#include "Guest/ShotSlotListModel.h"
#include "Model/CaptureMode.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <chrono>
#include <optional>

class QTimer;

// How long the review screen waits; tests shorten every span.
struct ReviewTiming {
    // Until the result is accepted by itself, counted from the start of the
    // review proper; also the countdown bar's fill time.
    std::chrono::milliseconds reviewDuration{25000};
    // The longest the digital host's clip may play.
    std::chrono::milliseconds clipLimit{8000};
    // One second of the event's photo-phase setting.
    std::chrono::milliseconds second{1000};
};

// The review screen: the result of a capture, its buttons (accept, retake,
// reshoot one shot, another AI version), the 25 s automatic accept with its
// countdown bar and, when the digital host is on and has an after-capture
// clip, a photo phase and a clip phase before the review proper.
//
// Phases: `photo` (the result with its buttons, for the event's photo time,
// at least 2 s), `clip` (the clip over everything until its end, a tap or
// the clip limit, whichever comes first), `review` (the result, its buttons,
// the film strip and the countdown). A new model runs the sequence from the
// start: the root view makes a new screen each time the stage becomes
// `review`.
//
// Every button first cancels the automatic accept and then makes exactly one
// call into the session controller; a showing makes one such decision only.
// Removal (`disappear` or destruction) cancels every timer: a cancelled timer
// never calls the controller.
//
// The backdrop of a photo is made once per showing, off the GUI thread, at
// a fraction of the window's size (ReviewBackdrop).
//
// GUI thread only.
class ReviewViewModel : public VaClipScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsContent READ showsContent NOTIFY phaseChanged)
    Q_PROPERTY(bool showsCountdownBar READ showsCountdownBar NOTIFY phaseChanged)
    Q_PROPERTY(bool showsClip READ showsClip NOTIFY phaseChanged)
    // The countdown bar's fill, 0 or 1; the view animates a change to 1 over
    // `reviewDurationMs` while `progressAnimated`.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool progressAnimated READ progressAnimated NOTIFY progressChanged)
    Q_PROPERTY(int reviewDurationMs READ reviewDurationMs CONSTANT)

    Q_PROPERTY(bool hasMedia READ hasMedia NOTIFY mediaChanged)
    Q_PROPERTY(bool hasBackdropImage READ hasBackdropImage NOTIFY mediaChanged)
    Q_PROPERTY(QVariant backdrop READ backdrop NOTIFY backdropChanged)
    Q_PROPERTY(QVariant cardImage READ cardImage NOTIFY mediaChanged)
    Q_PROPERTY(QUrl cardVideoURL READ cardVideoURL NOTIFY mediaChanged)
    Q_PROPERTY(bool hasCardVideo READ hasCardVideo NOTIFY mediaChanged)
    // What the card's media preview plays: "photo", "gif" (from `cardGifData`)
    // or "video" (from `cardVideoURL`).
    Q_PROPERTY(QString cardKind READ cardKind NOTIFY mediaChanged)
    Q_PROPERTY(QByteArray cardGifData READ cardGifData NOTIFY mediaChanged)
    Q_PROPERTY(QString padTypeBadge READ padTypeBadge NOTIFY mediaChanged)
    Q_PROPERTY(QString acceptLabel READ acceptLabel NOTIFY mediaChanged)

    Q_PROPERTY(bool showsShotsRow READ showsShotsRow NOTIFY controlsChanged)
    Q_PROPERTY(bool canRetake READ canRetake NOTIFY controlsChanged)
    Q_PROPERTY(bool canRerollAiPhoto READ canRerollAiPhoto NOTIFY controlsChanged)
    Q_PROPERTY(ShotSlotListModel* shots READ shots CONSTANT)

    Q_PROPERTY(bool isPortrait READ isPortrait NOTIFY layoutChanged)
    Q_PROPERTY(double titleSize READ titleSize NOTIFY layoutChanged)
    Q_PROPERTY(double titleTracking READ titleTracking NOTIFY layoutChanged)
    Q_PROPERTY(double landscapeSpacing READ landscapeSpacing NOTIFY layoutChanged)
    // The result card's size in the current form, and the film strip's width.
    Q_PROPERTY(QSizeF card READ card NOTIFY layoutChanged)
    Q_PROPERTY(double filmStripWidth READ filmWidth NOTIFY layoutChanged)
    // The window's size (its safe area): the box of the layout, and the
    // backdrop's size (taken once it is not empty).
    Q_PROPERTY(QSizeF windowSize READ windowSize WRITE setWindowSize NOTIFY windowSizeChanged)

public:
    enum class Phase { photo, clip, review };

    static inline const QString title = QStringLiteral("Looks good?");
    static inline const QString filmHint = QStringLiteral("Not happy with one? Reshoot just that photo.");

    explicit ReviewViewModel(QObject* parent = nullptr);
    ~ReviewViewModel() override;

    void setTiming(const ReviewTiming& timing) { m_timing = timing; }

    // The screen came on screen: the sequence begins.
    Q_INVOKABLE void appear();
    // The screen was removed: the automatic accept and the phase timer end.
    Q_INVOKABLE void disappear();

    // The controls.
    Q_INVOKABLE void accept();
    Q_INVOKABLE void retake();
    Q_INVOKABLE void reshootShot(int index);
    Q_INVOKABLE void rerollAiPhoto();
    // A tap on the clip, or the clip's end.
    Q_INVOKABLE void finishClipPhase();

    Phase phase() const { return m_phase; }
    bool showsContent() const { return m_phase != Phase::clip; }
    bool showsCountdownBar() const { return m_phase == Phase::review; }
    bool showsClip() const { return m_phase == Phase::clip && hasClip(); }
    double progress() const { return m_progress; }
    bool progressAnimated() const { return m_progressAnimated; }
    int reviewDurationMs() const { return int(m_timing.reviewDuration.count()); }
    bool isAutoAdvancePending() const;
    bool isPhaseTimerPending() const;

    bool hasMedia() const;
    bool hasBackdropImage() const { return !backdropImage().isNull(); }
    // The photo of a photo result; null for a GIF, a video or no result.
    QImage backdropImage() const;
    // The backdrop image, else the preview of a GIF or video.
    QImage padSizeImage() const;
    QVariant backdrop() const { return QVariant::fromValue(m_backdrop); }
    const QImage& backdropBlurred() const { return m_backdrop; }
    QVariant cardImage() const { return QVariant::fromValue(padSizeImage()); }
    QUrl cardVideoURL() const;
    bool hasCardVideo() const { return !cardVideoURL().isEmpty(); }
    QString cardKind() const;
    QByteArray cardGifData() const;
    QString padTypeBadge() const;
    QString acceptLabel() const;
    static QString acceptLabelFor(CaptureMode mode);

    bool showsShotsRow() const;
    bool canRetake() const;
    bool canRerollAiPhoto() const;
    ShotSlotListModel* shots() const { return m_shots; }

    bool isPortrait() const;
    double titleSize() const;
    double titleTracking() const { return isPortrait() ? -1.6 : -1.8; }
    double landscapeSpacing() const;

    QSizeF windowSize() const { return m_windowSize; }
    void setWindowSize(QSizeF size);

    // The result card's size inside a box: the image's shape touching the
    // box on one side; the box itself without media or for an empty image.
    Q_INVOKABLE QSizeF padFitSize(double maxWidth, double maxHeight) const;
    static QSizeF fitSize(QSizeF image, double maxWidth, double maxHeight);
    // The card's size in the safe area `w` × `h` of the current form.
    Q_INVOKABLE QSizeF cardSize(double w, double h) const;
    // What the portrait form stacks above and below the card at its least.
    double portraitHeightBesideCard() const;
    // The film strip's width for `count` tiles, centred (≤ 640) or leading (≤ 400).
    static double filmStripWidth(qsizetype count, bool centered);
    double filmWidth() const { return filmWidth(isPortrait()); }
    double filmWidth(bool centered) const;
    QSizeF card() const { return cardSize(m_windowSize.width(), m_windowSize.height()); }

    // The photo phase's length for the event's setting (3 s or more as set,
    // else 2 s), in units of `second`, never beyond what a timer can wait.
    static std::chrono::milliseconds photoPhaseSpan(qint64 displayEachPhotoSeconds, std::chrono::milliseconds second);

Q_SIGNALS:
    // The screen called the controller's accept (a button or the automatic
    // accept).
    void acceptCalled();
    void phaseChanged();
    void progressChanged();
    void mediaChanged();
    void backdropChanged();
    void controlsChanged();
    void layoutChanged();
    void windowSizeChanged();

protected:
    void viewModelReplaced(BoothViewModel* previous) override;

private:
    void setPhase(Phase phase);
    void startClipPhase();
    void startAutoAdvance();
    void cancelAutoAdvance();
    void cancelPhaseTimer();
    void refreshShots();
    void makeBackdropIfReady();
    // One decision per showing, made after the automatic accept is cancelled.
    bool decide();

    ReviewTiming m_timing;
    Phase m_phase = Phase::review;
    double m_progress = 0;
    bool m_progressAnimated = false;
    bool m_appeared = false;
    QTimer* m_autoAdvance;
    QTimer* m_phaseTimer;
    QTimer* m_progressTurn;
    ShotSlotListModel* m_shots;
    QSizeF m_windowSize;
    QImage m_backdrop;
    bool m_backdropStarted = false;
};
