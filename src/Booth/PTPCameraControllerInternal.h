#pragma once

// Shared by the PTP camera controller's source files only.

#include "Booth/CaptureError.h"
#include "Booth/PTPCameraController.h"
#include "Booth/PTPCommandChannel.h"
#include "Booth/PTPTask.h"
#include "Core/DebugLog.h"
#include "Core/TaskCancellation.h"
#include "Model/CanonEOSEvent.h"
#include "Model/PTPOperationCode.h"
#include "Platform/PtpDevice.h"

#include <QCoroTask>

// What a located new object is: the event that names it and its bytes.
struct PTPCameraController::LocatedObject {
    CanonEOSObjectAddedEvent event;
    QByteArray data;
};

// A parameter list built outside a coroutine: gcc 12 cannot keep the array
// behind a braced list inside a coroutine frame.
template <typename... T>
QList<quint32> ptpParams(T... values) {
    return QList<quint32>{quint32(values)...};
}

// Thrown inside a task that finds its controller gone after a wait; the
// task's entry point swallows it.
struct PTPControllerGone {};

#define PTP_STILL_HERE(self) \
    do {                     \
        if (!(self)) throw PTPControllerGone{}; \
    } while (false)

namespace PTPText {
// "0x" + lower-case hexadecimal without leading zeros.
inline QString lowerHex(quint32 code) { return QStringLiteral("0x") + QString::number(code, 16); }
// Upper-case hexadecimal without leading zeros (no prefix).
inline QString upperHex(quint32 code) { return QString::number(code, 16).toUpper(); }
// "[1, 2, 3]".
inline QString array(const QList<quint32>& values) {
    QStringList parts;
    for (quint32 v : values) parts << QString::number(v);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
// The plain textual form of any failure.
inline QString of(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CaptureError& error) {
        return error.textualForm();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
// Two-digit lower-case hexadecimal, no separator.
inline QString hexPrefix(const QByteArray& data, qsizetype count) {
    return QString::fromLatin1(data.left(count).toHex());
}
// Seconds as a plain decimal number with its fraction.
inline QString seconds(qint64 milliseconds) { return QString::number(double(milliseconds) / 1000.0, 'g', 12); }
}  // namespace PTPText
