#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The stages of a guest session, in this order (the order is the case
// index, 0 to 17). preSessionSurvey, composing, review, chooseFilter,
// generatingAiPhoto, addStickers, postCaptureSurvey, sharingSurvey and share
// have screens of their own; every other stage shows the live camera picture
// with that stage's overlay.
namespace BoothStageType {
Q_NAMESPACE
QML_NAMED_ELEMENT(BoothStage)

enum class BoothStage {
    welcome,
    attractScreen,
    preSessionSurvey,
    preparingCamera,
    chooseBackground,
    readyToStart,
    countdown,
    recordingVideo,
    composing,
    review,
    chooseFilter,
    chooseTemplate,
    chooseAiTemplate,
    generatingAiPhoto,
    addStickers,
    postCaptureSurvey,
    sharingSurvey,
    share,
};
Q_ENUM_NS(BoothStage)

// The case's name ("welcome", "readyToStart", …).
QString name(BoothStage stage);

}  // namespace BoothStageType

using BoothStage = BoothStageType::BoothStage;
