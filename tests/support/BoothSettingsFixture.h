#pragma once

// Live settings and a session controller made from plain JSON, for views
// loaded by name (render-view, the QML load test):
//   "settings":  {"eventTitle": "Summer Gala", "captureModes": ["photo", "gif"], …}
//   "viewModel": {"settings": {…}, "isBoothOpen": false, "isAccessWindowExpired": false,
//                 "isAccessWindowNotStarted": false, "manualBoothOpen": false}
// Each settings key is a property of BoothSettings; texts, numbers, flags,
// optional texts and dates (ISO 8601), mode lists, button positions and
// customisations, AI prompts and templates are understood.

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <memory>

class BoothSettings;
class BoothViewModel;

namespace BoothSettingsFixture {

// Writes each key of `values` through the settings' property of that name;
// throws std::invalid_argument for an unknown key or a value it cannot read.
void apply(BoothSettings& settings, const QVariantMap& values);

// Objects made for one view, deleted together (the controller before its
// settings).
class Objects {
public:
    Objects();
    ~Objects();
    BoothSettings* settings(const QVariantMap& values);
    BoothViewModel* viewModel(const QVariantMap& description);

private:
    QList<QObject*> m_owned;   // in the order made
};

}  // namespace BoothSettingsFixture
