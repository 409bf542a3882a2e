#pragma once

#include "Core/Published.h"

#include <QObject>

// Whether the background segmentation model is being made ready, so screens
// can show that AI work is warming up. Written on the main thread only.
class AIWarmupState : public QObject {
    Q_OBJECT
    VQ_PUBLISHED(bool, isPreparing, setIsPreparing, false)

public:
    explicit AIWarmupState(QObject* parent = nullptr);
    static AIWarmupState& shared();
};
