#pragma once

#include "Guest/GuestScreenModel.h"
#include "Model/RemoteTemplate.h"

#include <QMetaObject>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

#include <optional>

class CameraController;
class DSLRCameraControlling;
class LiveFrameStore;
Q_MOC_INCLUDE("Media/LiveFrameStore.h")

// The guest's template chooser over the live picture: one card per event
// template, each a live thumbnail whose photo slots show the camera. Designs
// of two matching halves show one half. A tap on a card starts the photo
// session with that template (nothing while the booth is closed); Back ends
// the session.
//
// While shown (`appear()` … `disappear()`) the model feeds its frame store:
// from the DSLR's live view (each frame reduced to at most 640 pixels wide)
// when the booth uses the tethered DSLR, else from the webcam's live frame
// source, whose handler it installs. On hiding it drops the DSLR connection
// and empties the source's handler, whichever camera was used.
//
// GUI thread only.
class ChooseTemplateOverlayModel : public GuestScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LiveFrameStore* liveFrames READ liveFrames CONSTANT)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
    Q_PROPERTY(QStringList previewImageUrls READ previewImageUrls CONSTANT)
    Q_PROPERTY(QSizeF windowSize READ windowSize WRITE setWindowSize NOTIFY windowSizeChanged)
    Q_PROPERTY(double titleSize READ titleSize NOTIFY windowSizeChanged)
    Q_PROPERTY(double cardHeight MEMBER cardHeightPoints CONSTANT)

public:
    enum class TwoUp { leftRight, topBottom };

    static constexpr double cardHeight = 280;
    const double cardHeightPoints = cardHeight;
    static constexpr double dslrFrameMaxWidth = 640;

    explicit ChooseTemplateOverlayModel(QObject* parent = nullptr);
    ~ChooseTemplateOverlayModel() override;

    // Whether the design is two matching halves, and which.
    static std::optional<TwoUp> twoUp(const RemoteTemplate& design);
    // The card's width for the shown part of the design: (w / h) x 280
    // within 90…460, the split side halved for a two-up design.
    static double cardWidth(const RemoteTemplate& design);
    // 40 points in a landscape window, 42 otherwise.
    static double titleSizeFor(QSizeF window);

    LiveFrameStore* liveFrames() const { return m_liveFrames; }
    QVariantList cards() const;
    QStringList previewImageUrls() const;
    QSizeF windowSize() const { return m_windowSize; }
    void setWindowSize(QSizeF size);
    double titleSize() const { return titleSizeFor(m_windowSize); }
    // Whether the model feeds its store now.
    bool feedingFrames() const { return m_shown; }

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // A tap on the card of `remoteTemplates[index]`.
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void back();

Q_SIGNALS:
    void cardsChanged();
    void windowSizeChanged();

protected:
    void viewModelReplaced(BoothViewModel* previous) override;

private:
    void dslrFrameArrived();
    void stopFeeding();

    LiveFrameStore* m_liveFrames;
    QSizeF m_windowSize;
    bool m_shown = false;
    QMetaObject::Connection m_dslrFrames;
    QMetaObject::Connection m_templatesConnection;
    QPointer<DSLRCameraControlling> m_fedDSLR;
    QPointer<CameraController> m_fedCamera;
};
