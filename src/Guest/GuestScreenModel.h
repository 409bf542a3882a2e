#pragma once

#include "Model/RemoteVaClip.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BoothViewModel;
Q_MOC_INCLUDE("Booth/BoothViewModel.h")

// A clip address as a clip view takes it: the text's http(s) address, or an
// empty URL when the text is absent or any other kind of address (a "file:"
// address from the service never reaches local files).
QUrl vaClipAddress(const std::optional<QString>& text);

// What the guest screens over a session share: the session controller they
// read and call, and the rule that a screen hands the controller one
// decision per showing. A second tap, or a clip end racing a tap or a
// time-out, finds the decision taken and does nothing. GUI thread only.
class GuestScreenModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(BoothViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)

public:
    explicit GuestScreenModel(QObject* parent = nullptr);
    ~GuestScreenModel() override;

    BoothViewModel* viewModel() const { return m_viewModel; }
    void setViewModel(BoothViewModel* viewModel);

    // Whether this showing's decision was taken.
    bool decided() const { return m_decided; }

Q_SIGNALS:
    void viewModelChanged();

protected:
    // Called after the controller changed (null included); connect to it here.
    virtual void viewModelReplaced(BoothViewModel* previous) { Q_UNUSED(previous); }
    // True the first time it is asked after `resetDecision()`, false after.
    bool takeDecision();
    void resetDecision() { m_decided = false; }

    QPointer<BoothViewModel> m_viewModel;

private:
    bool m_decided = false;
};

// A guest screen that plays one digital-host clip, picked through the
// session controller (which keeps each slot's history).
class VaClipScreenModel : public GuestScreenModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool hasClip READ hasClip NOTIFY clipChanged)
    Q_PROPERTY(QUrl clipVideoURL READ clipVideoURL NOTIFY clipChanged)
    Q_PROPERTY(QUrl clipAudioURL READ clipAudioURL NOTIFY clipChanged)

public:
    static inline const QString beforeCountdownSlot = QStringLiteral("vaBeforeCountdownClips");
    static inline const QString processingSlot = QStringLiteral("vaProcessingClips");
    static inline const QString afterCaptureSlot = QStringLiteral("vaAfterCaptureClips");

    using GuestScreenModel::GuestScreenModel;

    const std::optional<RemoteVaClip>& clip() const { return m_clip; }
    bool hasClip() const { return m_clip.has_value(); }
    QUrl clipVideoURL() const { return m_clip ? vaClipAddress(m_clip->videoUrl) : QUrl(); }
    QUrl clipAudioURL() const { return m_clip ? vaClipAddress(m_clip->audioUrl) : QUrl(); }

Q_SIGNALS:
    void clipChanged();

protected:
    // Asks the controller for the slot's next clip and keeps it (none without
    // a controller or for an empty list).
    void pickClip(const QString& slot, const QList<RemoteVaClip>& clips, bool randomize);
    // The composing and AI generating screens: a processing clip when the
    // digital host is on, else none.
    void pickProcessingClip();

private:
    std::optional<RemoteVaClip> m_clip;
};
