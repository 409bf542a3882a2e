#pragma once

#include <QJsonObject>
#include <QString>

class ContentStore;

// The capture modes tab sends the event's print templates and AI prompts as
// id lists ("templateIds", "aiPromptIds"); the event document holds them as
// whole records ("templates", "aiPrompts"). resolved() turns the one into
// the other, in the order sent: each id takes the account's own record of
// that kind, or the record the event already shows under that id. An id
// that is neither, or a list that is not all texts, is refused with 422 and
// nothing changes. Changes without the two keys come back as they are.
namespace ModesChoices {

QJsonObject resolved(const ContentStore& content, const QString& accountId, const QJsonObject& event,
                     QJsonObject changes);

}  // namespace ModesChoices
