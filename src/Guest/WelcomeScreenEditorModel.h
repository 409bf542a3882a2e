#pragma once

#include "Model/BoothEvent.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class CaptureRowListModel;
class EventStore;
class TextElementBinding;
class ThemePresetListModel;
Q_MOC_INCLUDE("Guest/CaptureRowListModel.h")
Q_MOC_INCLUDE("Guest/TextElementBinding.h")
Q_MOC_INCLUDE("Guest/ThemePresetListModel.h")
Q_MOC_INCLUDE("Service/EventStore.h")

// The welcome screen editor (WelcomeScreenEditorView): designs the start
// screen of one stored event on the device.
//
// The edited record is never kept here: every read asks the store for
// `eventID`, and every edit reads the record, changes one field on a copy and
// hands the copy to EventStore::update, which replaces and persists it at
// once (each keystroke, colour, font, preset and toggle). Nothing goes to the
// web service.
//
// When the store holds no record with the id, the editor shows a default
// record and offers no edit and no launch. An event of the web service (its
// record has a service id) is shown read-only: the inspector is disabled and
// edits change nothing; selecting and launching still work.
//
// Follows every change of the store's event list (one `changed` signal). The
// selection (`background`, `title`, `subtitle`) is the editor's only state and
// starts at the background. GUI thread only.
class WelcomeScreenEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    // The edited event's local id as UUID text; text that is no UUID names no record.
    Q_PROPERTY(QString eventID READ eventIDText WRITE setEventIDText NOTIFY eventIDChanged)
    Q_PROPERTY(QString selectedElement READ selectedElementName NOTIFY selectedElementChanged)

    // The record, its state and the top bar.
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    Q_PROPERTY(bool managedByDashboard READ managedByDashboard NOTIFY changed)
    Q_PROPERTY(bool inspectorEnabled READ inspectorEnabled NOTIFY changed)
    Q_PROPERTY(bool launchEnabled READ hasRecord NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)

    // The canvas.
    Q_PROPERTY(QColor backgroundStartColor READ backgroundStartColor NOTIFY changed)
    Q_PROPERTY(QColor backgroundEndColor READ backgroundEndColor NOTIFY changed)
    Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY changed)
    Q_PROPERTY(QString startTitle READ startTitle NOTIFY changed)
    Q_PROPERTY(QFont titleFont READ titleFont NOTIFY changed)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY changed)
    Q_PROPERTY(QString startSubtitle READ startSubtitle NOTIFY changed)
    Q_PROPERTY(QFont subtitleFont READ subtitleFont NOTIFY changed)
    Q_PROPERTY(QColor subtitleColor READ subtitleColor NOTIFY changed)
    // One chip per enabled capture mode, in the modes' fixed order.
    Q_PROPERTY(CaptureRowListModel* chips READ chips CONSTANT)

    // The background panel: readouts are the stored texts in capitals.
    Q_PROPERTY(QString backgroundStartHex READ backgroundStartHex NOTIFY changed)
    Q_PROPERTY(QString backgroundEndHex READ backgroundEndHex NOTIFY changed)
    Q_PROPERTY(QString primaryHex READ primaryHex NOTIFY changed)
    Q_PROPERTY(bool showGalleryButton READ showGalleryButton NOTIFY changed)
    Q_PROPERTY(ThemePresetListModel* presets READ presets CONSTANT)

    // The text element panels.
    Q_PROPERTY(TextElementBinding* titleElement READ titleElement CONSTANT)
    Q_PROPERTY(TextElementBinding* subtitleElement READ subtitleElement CONSTANT)

public:
    enum class WelcomeElement { background, title, subtitle };

    explicit WelcomeScreenEditorModel(QObject* parent = nullptr);
    WelcomeScreenEditorModel(EventStore* store, const QUuid& eventID, QObject* parent = nullptr);
    ~WelcomeScreenEditorModel() override;

    EventStore* store() const;
    void setStore(EventStore* store);
    QUuid eventID() const { return m_eventID; }
    void setEventID(const QUuid& id);
    QString eventIDText() const;
    void setEventIDText(const QString& text);

    // The stored record, or a default record (a new random id on every read)
    // when the store holds none with the id.
    BoothEvent event() const;
    bool hasRecord() const;
    bool managedByDashboard() const;
    bool inspectorEnabled() const { return hasRecord() && !managedByDashboard(); }
    QString name() const { return event().name; }

    QColor backgroundStartColor() const;
    QColor backgroundEndColor() const;
    QColor primaryColor() const;
    QString startTitle() const { return event().startTitle; }
    QFont titleFont() const;
    QColor titleColor() const;
    QString startSubtitle() const { return event().startSubtitle; }
    QFont subtitleFont() const;
    QColor subtitleColor() const;
    CaptureRowListModel* chips() const { return m_chips; }

    QString backgroundStartHex() const { return event().backgroundStartColorHex.toUpper(); }
    QString backgroundEndHex() const { return event().backgroundEndColorHex.toUpper(); }
    QString primaryHex() const { return event().primaryColorHex.toUpper(); }
    bool showGalleryButton() const { return event().showGalleryButton; }
    ThemePresetListModel* presets() const { return m_presets; }

    TextElementBinding* titleElement() const { return m_titleElement; }
    TextElementBinding* subtitleElement() const { return m_subtitleElement; }

    WelcomeElement selectedElement() const { return m_selectedElement; }
    QString selectedElementName() const;
    void select(WelcomeElement element);
    // "background", "title" or "subtitle"; any other text changes nothing.
    Q_INVOKABLE void select(const QString& element);

    // The background panel's edits. Colours are stored as "#RRGGBB" without opacity.
    Q_INVOKABLE void setBackgroundStartColor(const QColor& color);
    Q_INVOKABLE void setBackgroundEndColor(const QColor& color);
    Q_INVOKABLE void setPrimaryColor(const QColor& color);
    Q_INVOKABLE void setShowGalleryButton(bool shown);
    // Two writes, the start colour, then the end colour on the record as the
    // first write left it. An index outside the presets changes nothing.
    Q_INVOKABLE void choosePreset(int index);

    // The back button and "Launch Event"; neither writes the record. There is
    // no launch without a record.
    Q_INVOKABLE void done();
    Q_INVOKABLE void launch();

    // One edit: the current record with `field` set to `value`, handed to the
    // store. Nothing happens without a store, without a record, or for an
    // event of the web service.
    template <typename T>
    void write(T BoothEvent::*field, const T& value) {
        writeRecord([&](BoothEvent& copy) { copy.*field = value; });
    }

signals:
    void storeChanged();
    void eventIDChanged();
    void selectedElementChanged();
    void changed();
    void doneRequested();
    void launchRequested(const BoothEvent& event);

private:
    template <typename Edit>
    void writeRecord(const Edit& edit) {
        if (!canWrite()) return;
        BoothEvent copy = event();
        edit(copy);
        storeRecord(copy);
    }
    bool canWrite() const;
    void storeRecord(const BoothEvent& record);
    void follow();

    QPointer<EventStore> m_store;
    QMetaObject::Connection m_storeConnection;
    QUuid m_eventID;
    WelcomeElement m_selectedElement = WelcomeElement::background;
    CaptureRowListModel* m_chips;
    ThemePresetListModel* m_presets;
    TextElementBinding* m_titleElement;
    TextElementBinding* m_subtitleElement;
};
