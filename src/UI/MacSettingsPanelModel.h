#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The choices MacSettingsPanel draws by: which navigation rows are selected
// (compared as text: two rows with the selected id are both selected, an
// unknown id selects none), the rows' colours, the mini switch's colours
// and whether the "Preview" button shows (asked for and an action is
// inherited). The switch: off, track "#CFCFCF" and knob white; on in an
// unselected row, track ink and knob white; on in the selected row, track
// white and knob ink.
class MacSettingsPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit MacSettingsPanelModel(QObject* parent = nullptr) : QObject(parent) {}
    static MacSettingsPanelModel& shared();
    static MacSettingsPanelModel* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE static bool isSelected(const QString& itemId, const QString& selected) { return itemId == selected; }
    Q_INVOKABLE static QColor rowForeground(bool selected);
    Q_INVOKABLE static QColor rowBackground(bool selected);
    Q_INVOKABLE static QColor miniSwitchTrack(bool isOn, bool rowSelected);
    Q_INVOKABLE static QColor miniSwitchKnob(bool isOn, bool rowSelected);
    Q_INVOKABLE static bool showsPreviewButton(bool showPreview, bool hasPreviewAction) {
        return showPreview && hasPreviewAction;
    }
};
