#include "AssignedWindow.h"

#include "Core/Json.h"

AssignedWindow AssignedWindow::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    AssignedWindow w;
    w.accessStartAt = r.string(QStringLiteral("accessStartAt"));
    w.accessEndAt = r.string(QStringLiteral("accessEndAt"));
    return w;
}
