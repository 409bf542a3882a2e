#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The template compositor. For now it holds only the process-wide event name
// and date that template texts fill their event placeholders from; the live
// settings write them whenever their own event name or date is written.
class TemplateCompositor {
public:
    static QString eventName();
    static void setEventName(const QString& name);

    static std::optional<QDateTime> eventDate();
    static void setEventDate(const std::optional<QDateTime>& date);
};
