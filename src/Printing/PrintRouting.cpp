/*
 * Decides which printer roles a print goes to and which media it uses. Two tables, one of routing
 * by event and one of media keywords by role and template, are read from the user defaults as JSON
 * at construction and written back whole on each change. plan() picks the roles from the event's
 * routing, effectiveOptions() lays a template's media over the printer's own options, and
 * inferTemplateID() finds a template from a picture's shape.
 */
#include "PrintRouting.h"

#include "Core/DebugLog.h"
#include "Core/Json.h"
#include "Core/UserDefaults.h"
#include "Platform/SystemPrinters.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"

#include <QJsonDocument>

#include <cmath>

namespace {

// Stored data that cannot be read is kept under "<key>.unreadable" before
// the next write replaces it, so nothing an operator set is lost unseen.
void setAsideUnreadable(const char* key) {
    const QString name = QLatin1String(key);
    const std::optional<QByteArray> data = UserDefaults::standard().data(name);
    if (!data) return;
    UserDefaults::standard().setData(name + QStringLiteral(".unreadable"), *data);
    DebugLog::log(QStringLiteral("DEBUG: print routing: unreadable ") + name + QStringLiteral(" set aside"));
}

// Gives no value both when nothing is stored and when the data is not a JSON object; only the
// second case is set aside and logged.
std::optional<QJsonObject> routingStoredObject(const char* key) {
    const std::optional<QByteArray> data = UserDefaults::standard().data(QLatin1String(key));
    if (!data) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        setAsideUnreadable(key);
        return std::nullopt;
    }
    return document.object();
}

// Missing or null gives no value, so the caller can apply its default. Any other type throws,
// which makes the constructor drop the whole table.
std::optional<bool> routingBoolean(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isBool()) throw DecodingError(key, QStringLiteral("expected a Boolean"));
    return value.toBool();
}

}  // namespace

PrintRouting::EventRouting PrintRouting::EventRouting::fromJson(const QJsonObject& object) {
    EventRouting routing;
    std::optional<QString> mode;
    const QJsonValue modeValue = object.value(QStringLiteral("secondaryMode"));
    if (!modeValue.isUndefined() && !modeValue.isNull()) {
        if (!modeValue.isString()) throw DecodingError(QStringLiteral("secondaryMode"), QStringLiteral("expected a text"));
        mode = modeValue.toString();
    }
    // "byTemplate" is not kept as a mode: it becomes "backup" with perTemplate on. A stored
    // perTemplate still wins, so "byTemplate" with perTemplate false ends up off. A missing
    // secondaryEnabled means on.
    const bool byTemplate = mode == QLatin1String("byTemplate");
    routing.secondaryMode = mode && !byTemplate ? *mode : QStringLiteral("backup");
    routing.perTemplate = routingBoolean(object, QStringLiteral("perTemplate")).value_or(byTemplate);
    routing.secondaryEnabled = routingBoolean(object, QStringLiteral("secondaryEnabled")).value_or(true);
    return routing;
}

QJsonObject PrintRouting::EventRouting::toJson() const {
    return QJsonObject{{QStringLiteral("secondaryMode"), secondaryMode},
                       {QStringLiteral("perTemplate"), perTemplate},
                       {QStringLiteral("secondaryEnabled"), secondaryEnabled}};
}

PrintRouting::PrintRouting(QObject* parent) : QObject(parent) {
    if (const std::optional<QJsonObject> stored = routingStoredObject(eventsKey)) {
        try {
            for (auto it = stored->begin(); it != stored->end(); ++it) {
                if (!it.value().isObject()) throw DecodingError(it.key(), QStringLiteral("expected an object"));
                m_events.insert(it.key(), EventRouting::fromJson(it.value().toObject()));
            }
        } catch (const DecodingError&) {
            // All or nothing: entries read before the bad one are dropped too, so the table is
            // never half loaded. The stored data is set aside because the next setRouting()
            // overwrites it.
            m_events.clear();
            setAsideUnreadable(eventsKey);
        }
    }
    if (const std::optional<QJsonObject> stored = routingStoredObject(overridesKey)) {
        for (auto it = stored->begin(); it != stored->end(); ++it) {
            if (!it.value().isString()) {
                m_mediaOverrides.clear();
                setAsideUnreadable(overridesKey);
                break;
            }
            m_mediaOverrides.insert(it.key(), it.value().toString());
        }
    }
}

PrintRouting& PrintRouting::shared() {
    // Has no parent and is not deleted here, so the reference holds until the process ends.
    static PrintRouting* routing = new PrintRouting();
    return *routing;
}

PrintRouting::EventRouting PrintRouting::routing(const std::optional<QString>& eventID) const {
    if (!eventID) return {};
    return m_events.value(*eventID, EventRouting{});
}

void PrintRouting::setRouting(const EventRouting& routing, const QString& eventID) {
    // The change is made on a copy and handed over through setEvents(); the JSON is then built
    // from the member, so the store receives the complete table.
    Events events = m_events;
    events.insert(eventID, routing);
    setEvents(events);
    QJsonObject object;
    for (auto it = m_events.cbegin(); it != m_events.cend(); ++it) object.insert(it.key(), it.value().toJson());
    UserDefaults::standard().setData(QLatin1String(eventsKey), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString PrintRouting::overrideKey(PrinterRole role, const QString& templateID) {
    // This text is also the key in the stored JSON, so a change to its form would leave saved
    // overrides unfound.
    return rawValue(role) + QLatin1Char('|') + templateID;
}

std::optional<QString> PrintRouting::mediaOverride(PrinterRole role, const QString& templateID) const {
    const auto found = m_mediaOverrides.constFind(overrideKey(role, templateID));
    if (found == m_mediaOverrides.cend()) return std::nullopt;
    return *found;
}

void PrintRouting::setMediaOverride(const std::optional<QString>& keyword, PrinterRole role,
                                    const QString& templateID) {
    MediaOverrides overrides = m_mediaOverrides;
    if (keyword) {
        overrides.insert(overrideKey(role, templateID), *keyword);
    } else {
        // No keyword removes the entry, after which effectiveOptions() falls back to the printer's
        // own media.
        overrides.remove(overrideKey(role, templateID));
    }
    setMediaOverrides(overrides);
    QJsonObject object;
    for (auto it = m_mediaOverrides.cbegin(); it != m_mediaOverrides.cend(); ++it) object.insert(it.key(), it.value());
    UserDefaults::standard().setData(QLatin1String(overridesKey),
                                     QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Looks at the settings only and does not contact a printer. The usbD70 method needs no saved
// printer; any other method does.
bool PrintRouting::isReady(PrinterRole role) {
    if (PrinterMethodStore::shared().method(role) == PrinterConnectionMethod::usbD70) return true;
    return PrinterStore::shared().savedPrinter(role).has_value();
}

// With the secondary switched off, or in any mode but "copy", the plan names the main role alone,
// and the flag beside it tells these two cases apart. In "copy" mode each ready role gets the
// print.
PrintRouting::Plan PrintRouting::plan(const std::optional<QString>& eventID,
                                      const std::optional<QString>& /*templateID*/) const {
    const EventRouting stored = routing(eventID);
    if (!stored.secondaryEnabled) return {{PrinterRole::main}, false};
    if (stored.secondaryMode != QLatin1String("copy")) return {{PrinterRole::main}, true};
    Plan plan;
    for (PrinterRole role : allCases<PrinterRole>()) {
        if (isReady(role)) plan.roles.append(role);
    }
    // With no role ready the plan still names the main one, so it is never without a role.
    if (plan.roles.isEmpty()) plan.roles = {PrinterRole::main};
    return plan;
}

// A template's media counts only when the event's routing has perTemplate on, and never for the
// secondary role. It replaces the media keyword alone; the other options stay as saved for the
// printer.
PrinterPrintOptions PrintRouting::effectiveOptions(PrinterRole role, const std::optional<QString>& templateID,
                                                   const std::optional<QString>& eventID) const {
    PrinterPrintOptions options = PrinterStore::shared().printOptions(role);
    if (role == PrinterRole::secondary || !templateID || !routing(eventID).perTemplate) return options;
    if (const std::optional<QString> media = mediaOverride(PrinterRole::main, *templateID)) {
        options.mediaKeyword = media;
    }
    return options;
}

// Compares proportions, not sizes. No value means that nothing is close enough, or that several
// templates fit equally well but would print on different media.
std::optional<QString> PrintRouting::inferTemplateID(QSizeF imageSize, const QList<RemoteTemplate>& templates) {
    // Without a usable size there is nothing to compare, so the first template is taken.
    if (!(imageSize.width() > 0 && imageSize.height() > 0)) {
        if (templates.isEmpty()) return std::nullopt;
        return templates.first().id;
    }
    // A single template is accepted whatever its shape.
    if (templates.size() == 1) return templates.first().id;
    const double r = imageSize.width() / imageSize.height();
    struct Candidate {
        QString id;
        double distance;
    };
    QList<Candidate> candidates;
    for (const RemoteTemplate& candidate : templates) {
        if (candidate.width <= 0 || candidate.height <= 0) continue;
        const double t = double(candidate.width) / double(candidate.height);
        // The template is tried upright and turned, so one of 1200 × 1800 has distance 0 to a
        // picture of 1800 × 1200.
        candidates.append({candidate.id, std::min(std::abs(t - r), std::abs(1 / t - r))});
    }
    if (candidates.isEmpty()) return std::nullopt;
    const Candidate* best = &candidates.first();
    for (const Candidate& candidate : candidates) {
        // The strict comparison keeps the earlier template on a tie, so the list's order decides.
        if (candidate.distance < best->distance) best = &candidate;
    }
    // The limit is a difference of ratios: a picture of 0.70 is 0.03 from a 4 × 6 template at 0.67
    // and fits, while a strip at 0.33 is 0.33 away and does not.
    if (!(best->distance < 0.08)) return std::nullopt;
    QStringList closeOverrides;
    for (const Candidate& candidate : candidates) {
        // Collects the media of each template practically as close as the best, which is itself
        // among them. Templates without an override take part, so one without and one with a
        // keyword disagree.
        if (candidate.distance < best->distance + 0.005) {
            closeOverrides.append(shared().mediaOverride(PrinterRole::main, candidate.id).value_or(QString()));
        }
    }
    // A lone match needs no agreement. Two 4 × 6 templates with the same override give the first
    // one's id, since the paper is the same either way.
    if (closeOverrides.size() < 2) return best->id;
    for (const QString& media : closeOverrides) {
        if (media != closeOverrides.first()) return std::nullopt;
    }
    return best->id;
}
