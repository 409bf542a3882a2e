/*
 * Replaces id lists in a set of event changes with the full records they name, one pass per row of
 * a small table. Each pass takes the id list out, looks every id up in the account's content and
 * then in the event itself, and puts the record array in under the other key. The changes are a
 * by-value copy, so a refusal thrown halfway leaves the caller's object as it was.
 */
#include "ModesChoices.h"

#include "ContentStore.h"
#include "Router.h"

#include <QJsonArray>

namespace {

struct Choice {
    const char* idsKey;
    const char* recordsKey;
    const char* kind;
    const char* unknownMessage;
};

// Another list of ids can be supported by adding a row; the loop in resolved() has no code
// specific to one kind.
const Choice choices[] = {
    {"templateIds", "templates", "template", "Unknown template: %1"},
    {"aiPromptIds", "aiPrompts", "ai-prompt", "Unknown AI prompt: %1"},
};

}  // namespace

namespace ModesChoices {

QJsonObject resolved(const ContentStore& content, const QString& accountId, const QJsonObject& event,
                     QJsonObject changes) {
    for (const Choice& choice : choices) {
        const QString idsKey = QString::fromLatin1(choice.idsKey);
        // A key that is absent leaves the records alone, while an empty list goes on and replaces
        // them with an empty array. An explicit null counts as present and is refused below.
        if (!changes.contains(idsKey)) continue;
        const QJsonValue ids = changes.take(idsKey);
        if (!ids.isArray())
            throw HttpError(422, QStringLiteral("\"%1\" must be a list of ids.").arg(idsKey), QStringLiteral("invalid_field"));
        const QString recordsKey = QString::fromLatin1(choice.recordsKey);
        const QJsonArray shown = event.value(recordsKey).toArray();
        QJsonArray records;
        for (const QJsonValue& value : ids.toArray()) {
            if (!value.isString())
                throw HttpError(422, QStringLiteral("\"%1\" must be a list of ids.").arg(idsKey),
                                QStringLiteral("invalid_field"));
            const QString id = value.toString();
            // The account's record wins over the event's copy, so sending an id again picks up the
            // account's present content. The copy serves ids the account has no record for.
            std::optional<QJsonObject> record = content.document(QString::fromLatin1(choice.kind), accountId, id);
            if (!record)
                for (const QJsonValue& entry : shown)
                    if (entry.isObject() && entry.toObject().value(QStringLiteral("id")).toString() == id) {
                        record = entry.toObject();
                        break;
                    }
            if (!record)
                throw HttpError(422, QString::fromLatin1(choice.unknownMessage).arg(id), QStringLiteral("invalid_field"));
            // Order and repeats are kept: ["b","a","b"] gives three records, b, a and b.
            records.append(*record);
        }
        changes.insert(recordsKey, records);
    }
    return changes;
}

}  // namespace ModesChoices
