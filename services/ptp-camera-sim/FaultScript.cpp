/*
 * Turns the JSON fault script into a FaultScript and looks up which fault applies to a call.
 * fromJson reads the fault list first and the camera-wide settings after it, and stops at the
 * first value it rejects, so a caller gets either a complete script or an error text. Absent keys
 * keep their defaults. Afterwards faultFor searches the finished list by operation code and call
 * number, without changing it.
 */
#include "FaultScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A code as hexadecimal text ("0x2019") or a JSON number.
std::optional<uint32_t> faultScriptCode(const QJsonValue& value) {
    // The range test must come before the conversion, since casting a double outside the range of
    // uint32_t is undefined. The comparison afterwards rejects fractions: 4105 passes as 0x1009,
    // while 4105.5 turns into 4105 and no longer matches.
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (d < 0 || d > 0xFFFFFFFFu || d != double(uint32_t(d))) return std::nullopt;
        return uint32_t(d);
    }
    if (!value.isString()) return std::nullopt;
    bool ok = false;
    // Base 0 lets the prefix decide: "0x1009" is hexadecimal, but "1009" is decimal and means
    // 0x3F1, and a leading zero means octal.
    const uint value32 = value.toString().toUInt(&ok, 0);
    if (!ok) return std::nullopt;
    return value32;
}

}  // namespace

std::optional<FaultScript> FaultScript::fromJson(const QByteArray& json, QString& error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A text that does not parse gives a null document, so this one test covers both a syntax
    // error and a valid document with, say, an array at the top.
    if (!document.isObject()) {
        error = QStringLiteral("the script is not a JSON object: ") + parseError.errorString();
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    FaultScript script;

    const QJsonArray faults = root.value(QStringLiteral("faults")).toArray();
    for (qsizetype i = 0; i < faults.size(); ++i) {
        // An entry that is not an object becomes an empty one here, and the missing "op" then
        // rejects it.
        const QJsonObject item = faults.at(i).toObject();
        const QString where = QStringLiteral("faults[%1]").arg(i);
        const std::optional<uint32_t> op = faultScriptCode(item.value(QStringLiteral("op")));
        // Checked before narrowing to 16 bits; otherwise 0x11009 would silently become 0x1009.
        if (!op || *op > 0xFFFF) {
            error = where + QStringLiteral(".op must be an operation code");
            return std::nullopt;
        }
        Fault fault;
        fault.op = uint16_t(*op);
        // toInt gives the default for a missing key and also for a value that is not a whole
        // number.
        fault.call = item.value(QStringLiteral("call")).toInt(1);
        fault.count = item.value(QStringLiteral("count")).toInt(1);
        fault.delayMs = item.value(QStringLiteral("delayMs")).toInt(0);
        fault.drop = item.value(QStringLiteral("drop")).toBool(false);
        // The key is tested first so that the optional stays empty without it: "short": 0 is a
        // real fault that sends no data bytes, not the same as no "short" at all.
        if (item.contains(QStringLiteral("short"))) fault.shortBytes = item.value(QStringLiteral("short")).toInt(0);
        if (item.contains(QStringLiteral("answer"))) {
            const std::optional<uint32_t> answer = faultScriptCode(item.value(QStringLiteral("answer")));
            if (!answer || *answer > 0xFFFF) {
                error = where + QStringLiteral(".answer must be a response code");
                return std::nullopt;
            }
            fault.answer = uint16_t(*answer);
        }
        fault.zeroSize = item.value(QStringLiteral("zeroSize")).toBool(false);
        if (item.contains(QStringLiteral("maxPiece"))) fault.maxPiece = item.value(QStringLiteral("maxPiece")).toInt(0);
        if (fault.maxPiece && *fault.maxPiece < 1) {
            error = where + QStringLiteral(".maxPiece must be at least 1");
            return std::nullopt;
        }
        // Calls are counted from 1, so 0 is refused for call, while a count of 0 is valid and
        // means no end.
        if (fault.call < 1 || fault.count < 0 || fault.delayMs < 0 || (fault.shortBytes && *fault.shortBytes < 0)) {
            error = where + QStringLiteral(" has a negative or zero call, count, delay or length");
            return std::nullopt;
        }
        script.faults.append(fault);
    }

    for (const QJsonValue& name : root.value(QStringLiteral("captureNames")).toArray())
        script.captureNames.append(name.toString());

    const QJsonArray size = root.value(QStringLiteral("stillSize")).toArray();
    if (!size.isEmpty()) {
        // Reading past the end of a QJsonArray gives an undefined value, so [6000] yields a height
        // of 0 and fails the range check.
        const int width = size.at(0).toInt(0), height = size.at(1).toInt(0);
        if (width < 16 || height < 16 || width > 12000 || height > 12000) {
            error = QStringLiteral("stillSize must be two numbers from 16 to 12000");
            return std::nullopt;
        }
        script.stillSize = QSize(width, height);
    }

    const QString liveView = root.value(QStringLiteral("liveView")).toString(QStringLiteral("jpeg"));
    if (liveView == QLatin1String("jpeg")) script.liveView = LiveViewKind::jpeg;
    else if (liveView == QLatin1String("empty")) script.liveView = LiveViewKind::empty;
    else if (liveView == QLatin1String("garbage")) script.liveView = LiveViewKind::garbage;
    else if (liveView == QLatin1String("huge")) script.liveView = LiveViewKind::huge;
    else if (liveView == QLatin1String("raw")) script.liveView = LiveViewKind::raw;
    else {
        error = QStringLiteral("liveView must be jpeg, empty, garbage, huge or raw");
        return std::nullopt;
    }

    script.rawLayout = root.value(QStringLiteral("rawLayout")).toString(QStringLiteral("yuyv"));
    static const QStringList layouts{QStringLiteral("yuyv"),   QStringLiteral("uyvy"),      QStringLiteral("yvyu"),
                                     QStringLiteral("vyuy"),   QStringLiteral("rgb565"),    QStringLiteral("yuv422pUV"),
                                     QStringLiteral("yuv422pVU")};
    if (!layouts.contains(script.rawLayout)) {
        error = QStringLiteral("rawLayout must be one of ") + layouts.join(QStringLiteral(", "));
        return std::nullopt;
    }
    script.rawPlusJpeg = root.value(QStringLiteral("rawPlusJpeg")).toBool(false);
    script.extraFileBytes = qint64(root.value(QStringLiteral("extraFileBytes")).toDouble(0));
    if (script.extraFileBytes < 0 || script.extraFileBytes > 512LL * 1024 * 1024) {
        error = QStringLiteral("extraFileBytes must be from 0 to 512 MiB");
        return std::nullopt;
    }

    const QJsonArray cards = root.value(QStringLiteral("cardFreeBytes")).toArray();
    if (!cards.isEmpty()) {
        // The default card must go first, or a script with two entries would end up with three
        // cards.
        script.cardFreeBytes.clear();
        for (const QJsonValue& free : cards) {
            // Sizes are read as doubles because an entry such as 64000000000 does not fit in an
            // int.
            if (!free.isDouble() || free.toDouble() < 0) {
                error = QStringLiteral("cardFreeBytes must hold numbers of bytes");
                return std::nullopt;
            }
            script.cardFreeBytes.append(uint64_t(free.toDouble()));
        }
        if (script.cardFreeBytes.size() > 4) {
            error = QStringLiteral("at most four cards");
            return std::nullopt;
        }
    }
    return script;
}

// The order of the script decides: a fault for call 5 must stand before an open-ended one for the
// same operation, or it is never reached. With call 1 and count 20, calls 1 to 20 match and call
// 21 does not. The pointer refers into the faults list, so it is valid only while that list is
// unchanged.
const Fault* FaultScript::faultFor(uint16_t op, int callNumber) const {
    for (const Fault& fault : faults)
        if (fault.op == op && fault.covers(callNumber)) return &fault;
    return nullptr;
}
