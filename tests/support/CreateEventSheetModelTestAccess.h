#pragma once

// The sheet's "Event created" state, which only a creation the service
// answered with a warning reaches (the view fixtures of render-view).

#include "Operator/CreateEventSheetModel.h"

struct CreateEventSheetModelTestAccess {
    static void showCreated(CreateEventSheetModel& model, const QString& message) {
        model.m_createdMessage = message;
        emit model.createdChanged();
    }
};
