#pragma once

#include "Guest/GuestScreenModel.h"

#include <QFont>
#include <QString>

// The recording overlay: "Get ready" while a DSLR has not started recording,
// "Processing…" while the clip is put together, else the recording pill with
// the seconds left and a bar along the bottom. The bar's length is the
// recording's share already done: the largest count of seconds seen since the
// overlay was shown is the recording's length (`totalSeconds`). A new overlay
// (a new recording) starts again from 0. GUI thread only.
class RecordingOverlayModel : public GuestScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString loadingTitle READ loadingTitle NOTIFY changed)
    Q_PROPERTY(QString loadingSubtitle READ loadingSubtitle NOTIFY changed)
    Q_PROPERTY(QString secondsText READ secondsText NOTIFY changed)
    Q_PROPERTY(int totalSeconds READ totalSeconds NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)

public:
    enum class Phase { GettingReady, Recording, Finalizing };
    Q_ENUM(Phase)

    using GuestScreenModel::GuestScreenModel;

    // 0 below a total of 1, else the share done, kept within 0…1.
    static double progressFor(qint64 totalSeconds, qint64 secondsRemaining);
    // The width of one cell that holds any digit of `font`, so that a count
    // keeps its width as it changes.
    Q_INVOKABLE static double digitCellWidth(const QFont& font);

    Phase phase() const;
    QString loadingTitle() const;
    QString loadingSubtitle() const;
    QString secondsText() const;
    int totalSeconds() const { return int(m_totalSeconds); }
    double progress() const;

Q_SIGNALS:
    void changed();

protected:
    void viewModelReplaced(BoothViewModel* previous) override;

private:
    void takeRemaining();

    qint64 m_totalSeconds = 0;
};
