/*
 * Turns one press on the sheet into one signal carrying the cleaned name, followed by the
 * dismissal. The three actions share m_dismissed, which close() sets and nothing here resets.
 */
#include "NewEventSheetModel.h"

void NewEventSheetModel::setName(const QString& name) {
    if (m_name == name) return;
    m_name = name;
    Q_EMIT nameChanged();
}

QString NewEventSheetModel::resolvedName(const QString& name) {
    // trimmed() takes every Unicode space off the ends: tabs, line breaks,
    // U+00A0 among them.
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("New Event") : trimmed;
}

void NewEventSheetModel::customize() {
    if (m_dismissed) return;
    Q_EMIT customizeChosen(resolvedName());
    close();
}

void NewEventSheetModel::launch() {
    if (m_dismissed) return;
    Q_EMIT launchChosen(resolvedName());
    close();
}

void NewEventSheetModel::close() {
    if (m_dismissed) return;
    // Set before the signals, so a handler that calls back into close() returns at once.
    m_dismissed = true;
    Q_EMIT dismissedChanged();
    Q_EMIT dismiss();
}
