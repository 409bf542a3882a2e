#pragma once

#include <QJsonObject>

class Store;

// The sign-in screen's branding document, kept as one setting.
namespace Branding {

// The stored document, or a plain one (no image) when none was stored.
QJsonObject current(const Store& store);
void set(Store& store, const QJsonObject& branding);

}  // namespace Branding
