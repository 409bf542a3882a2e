#include "TemplateCompositor.h"

#include <QMutex>

namespace {

// Written on the main thread, read by compositing work on other threads.
QMutex eventMutex;
QString currentEventName;
std::optional<QDateTime> currentEventDate;

}  // namespace

QString TemplateCompositor::eventName() {
    QMutexLocker lock(&eventMutex);
    return currentEventName;
}

void TemplateCompositor::setEventName(const QString& name) {
    QMutexLocker lock(&eventMutex);
    currentEventName = name;
}

std::optional<QDateTime> TemplateCompositor::eventDate() {
    QMutexLocker lock(&eventMutex);
    return currentEventDate;
}

void TemplateCompositor::setEventDate(const std::optional<QDateTime>& date) {
    QMutexLocker lock(&eventMutex);
    currentEventDate = date;
}
