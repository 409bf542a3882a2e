/*
 * Creates one warm-up state on first use and never deletes it.
 */
#include "AIWarmupState.h"

AIWarmupState::AIWarmupState(QObject* parent) : QObject(parent) {}

AIWarmupState& AIWarmupState::shared() {
    static AIWarmupState* state = new AIWarmupState;
    return *state;
}
