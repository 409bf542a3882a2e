#pragma once

#include "Guest/GuestScreenModel.h"

#include <QString>

// The AI generating screen: a progress column while the service makes the AI
// photo, a failure column with the failure's sentence once it has failed.
// "Try again" sends the shot again (the screen stays); "Take a normal photo
// instead" abandons the session. When the digital host is on, one of its
// processing clips plays behind both, picked once per showing (a retry keeps
// it). GUI thread only.
class AiGeneratingViewModel : public VaClipScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool failed READ failed NOTIFY failureChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY failureChanged)
    Q_PROPERTY(QString progressTitle READ progressTitle CONSTANT)
    Q_PROPERTY(QString progressSubtitle READ progressSubtitle CONSTANT)
    Q_PROPERTY(QString failureIcon READ failureIcon CONSTANT)
    Q_PROPERTY(QString failureTitle READ failureTitle CONSTANT)
    Q_PROPERTY(QString retryLabel READ retryLabel CONSTANT)
    Q_PROPERTY(QString giveUpLabel READ giveUpLabel CONSTANT)

public:
    using VaClipScreenModel::VaClipScreenModel;

    bool failed() const;
    // The controller's `aiGenerationError`, word for word.
    QString failureMessage() const;

    static QString progressTitle() { return QStringLiteral("Creating your AI photo\u2026"); }
    static QString progressSubtitle() { return QStringLiteral("This can take a moment."); }
    static QString failureIcon() { return QStringLiteral("info"); }
    static QString failureTitle() { return QStringLiteral("We couldn't create your AI photo"); }
    static QString retryLabel() { return QStringLiteral("Try again"); }
    static QString giveUpLabel() { return QStringLiteral("Take a normal photo instead"); }

    Q_INVOKABLE void appear();
    // "Try again": only while a failure is shown.
    Q_INVOKABLE void retry();
    // "Take a normal photo instead": once.
    Q_INVOKABLE void giveUp();

Q_SIGNALS:
    void failureChanged();

protected:
    void viewModelReplaced(BoothViewModel* previous) override;
};
