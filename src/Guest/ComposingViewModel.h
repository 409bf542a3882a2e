#pragma once

#include "Guest/GuestScreenModel.h"
#include "Model/CaptureMode.h"

#include <QString>

// The composing screen, shown while the booth puts a capture together: the
// title of the session's capture mode over a fixed subtitle, and, when the
// digital host is on, one of its processing clips, picked once per showing.
// It has no controls. GUI thread only.
class ComposingViewModel : public VaClipScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY viewModelChanged)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)

public:
    using VaClipScreenModel::VaClipScreenModel;

    // "Preparing your photo…", "… GIF…", "… video…" or "… AI Card…".
    static QString titleFor(CaptureMode mode);

    QString title() const;
    static QString subtitle() { return QStringLiteral("Putting your photos together."); }

    // The screen came on screen: the processing clip is picked.
    Q_INVOKABLE void appear() { pickProcessingClip(); }
};
