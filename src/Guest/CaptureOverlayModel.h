#pragma once

#include "Guest/GuestScreenModel.h"
#include "Guest/ShotSlotListModel.h"
#include "Model/CaptureMode.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

// The countdown and capture overlay over the live picture: the cancel
// button, the remaining-shots capsule (sessions of 2 shots or more), the
// centre (a spinner while a shot is taken on the DSLR or processed, else the
// countdown ring while the value is above 0, else nothing) and the strip of
// shot slots (sessions of more than 1 shot). It holds no state of its own:
// everything follows the session controller's published values. GUI thread
// only.
class CaptureOverlayModel : public GuestScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString remainingLabel READ remainingLabel NOTIFY changed)
    Q_PROPERTY(bool showsRemaining READ showsRemaining NOTIFY changed)
    Q_PROPERTY(Center center READ center NOTIFY changed)
    Q_PROPERTY(QString spinnerText READ spinnerText NOTIFY changed)
    Q_PROPERTY(int countdownValue READ countdownValue NOTIFY changed)
    // The ring's model: one entry, the value, while the ring shows; a new
    // list (and so a new ring) only when the value changes or the ring comes
    // back after the spinner or an empty centre.
    Q_PROPERTY(QVariantList ringModel READ ringModel NOTIFY ringModelChanged)
    Q_PROPERTY(bool showsStrip READ showsStrip NOTIFY changed)
    Q_PROPERTY(double thumbnailAspectRatio READ thumbnailAspectRatio NOTIFY changed)
    Q_PROPERTY(double slotWidth READ slotWidth NOTIFY changed)
    Q_PROPERTY(double slotHeight READ slotHeight CONSTANT)
    Q_PROPERTY(ShotSlotListModel* shotSlots READ shotSlots CONSTANT)

public:
    enum class Center { Nothing, Spinner, Ring };
    Q_ENUM(Center)

    static constexpr double standardSlotHeight = 110;

    explicit CaptureOverlayModel(QObject* parent = nullptr);

    // "Retaking photo 3", "2 more!" or "Last one!".
    static QString remainingLabelFor(std::optional<qint64> reshootTargetIndex, CaptureMode mode, qint64 totalShots,
                                     qint64 currentShot);
    // Width over height of the first preview, else 0.75.
    static double aspectRatioFor(const QList<QImage>& previews);

    QString remainingLabel() const;
    bool showsRemaining() const { return totalShots() >= 2; }
    Center center() const;
    QString spinnerText() const;
    int countdownValue() const;
    bool showsStrip() const { return totalShots() > 1; }
    double thumbnailAspectRatio() const;
    double slotWidth() const { return thumbnailAspectRatio() * standardSlotHeight; }
    double slotHeight() const { return standardSlotHeight; }
    ShotSlotListModel* shotSlots() const { return m_slots; }
    QVariantList ringModel() const { return m_ringModel; }
    // How many rings were started (each replays its animation).
    int ringsStarted() const { return m_ringsStarted; }

    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();
    void ringModelChanged();

protected:
    void viewModelReplaced(BoothViewModel* previous) override;

private:
    qint64 totalShots() const;
    void refresh();

    ShotSlotListModel* m_slots;
    QVariantList m_ringModel;
    int m_ringsStarted = 0;
};
