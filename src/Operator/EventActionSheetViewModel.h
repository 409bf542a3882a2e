#pragma once

#include "Model/BoothEvent.h"
#include "Operator/ActionTab.h"
#include "Operator/StoredEventEdits.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class EventPrinterSectionModel;
class LaunchEventFlowViewModel;
class EventStepperModel;
class EventToggleTileListModel;
class PrinterStore;
Q_MOC_INCLUDE("Operator/EventPrinterSectionModel.h")
Q_MOC_INCLUDE("Operator/EventStepperModel.h")
Q_MOC_INCLUDE("Operator/EventToggleTileListModel.h")
Q_MOC_INCLUDE("Operator/LaunchEventFlowViewModel.h")
Q_MOC_INCLUDE("Service/EventStore.h")

// The event action sheet of one stored event: launch and preview, the
// Start, Capture and Actions tabs and the device's printer block.
//
// `event` is looked up in the store by id on every read; an id the store
// does not hold gives a default record (named "Event", passcode "9157", a
// fresh id on each read). Such a record cannot be launched or previewed: it
// belongs to no stored event, so "Launch Event" and "Preview" are disabled
// then. The event is managed when it has a service id: the banner names the
// service's web domain and the tabs take no edits; the tab picker, the
// launch buttons and the printer block stay usable.
//
// Every edit writes one field (or one set member) of a fresh copy of the
// stored record through EventStore::update(), on the device only; the
// controls show the stored values, out-of-range numbers included. "Preview"
// hands the event to `launchRequested` at once; "Launch Event" shows the
// launch flow, whose start hides it and then hands over the record as the
// store holds it at that moment. GUI thread.
class EventActionSheetViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString eventID READ eventIDText WRITE setEventIDText NOTIFY eventIDChanged)
    Q_PROPERTY(QString name READ name NOTIFY eventChanged)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY eventChanged)
    Q_PROPERTY(bool isManaged READ isManaged NOTIFY eventChanged)
    Q_PROPERTY(bool tabsEnabled READ tabsEnabled NOTIFY eventChanged)
    Q_PROPERTY(QString managedNotice READ managedNotice CONSTANT)
    Q_PROPERTY(int tab READ tabIndex WRITE setTabIndex NOTIFY tabChanged)
    Q_PROPERTY(QStringList tabTitles READ tabTitles CONSTANT)
    Q_PROPERTY(bool showsPrinterSection READ showsPrinterSection NOTIFY tabChanged)
    Q_PROPERTY(bool isShowingLaunchFlow READ isShowingLaunchFlow WRITE setIsShowingLaunchFlow NOTIFY
                   isShowingLaunchFlowChanged)
    // The launch flow's model while it shows, made afresh each time.
    Q_PROPERTY(LaunchEventFlowViewModel* launchFlow READ launchFlow NOTIFY isShowingLaunchFlowChanged)
    // Start
    Q_PROPERTY(QString startTitle READ startTitle NOTIFY eventChanged)
    Q_PROPERTY(QString startSubtitle READ startSubtitle NOTIFY eventChanged)
    Q_PROPERTY(bool showGalleryButton READ showGalleryButton NOTIFY eventChanged)
    Q_PROPERTY(bool surveyEnabled READ surveyEnabled NOTIFY eventChanged)
    Q_PROPERTY(QString settingsPasscode READ settingsPasscode NOTIFY eventChanged)
    // Capture
    Q_PROPERTY(EventToggleTileListModel* captureTiles READ captureTiles CONSTANT)
    Q_PROPERTY(EventStepperModel* countdown READ countdown CONSTANT)
    Q_PROPERTY(EventStepperModel* gifFrames READ gifFrames CONSTANT)
    Q_PROPERTY(EventStepperModel* videoLength READ videoLength CONSTANT)
    // Actions
    Q_PROPERTY(EventToggleTileListModel* sharingTiles READ sharingTiles CONSTANT)
    Q_PROPERTY(bool printAutomatically READ printAutomatically NOTIFY eventChanged)
    Q_PROPERTY(EventPrinterSectionModel* printer READ printer CONSTANT)

public:
    explicit EventActionSheetViewModel(QObject* parent = nullptr);
    // `printers` null: PrinterStore::shared().
    EventActionSheetViewModel(EventStore* store, const QUuid& eventID, PrinterStore* printers,
                              QObject* parent = nullptr);
    ~EventActionSheetViewModel() override;

    EventStore* store() const { return m_edits.store; }
    void setStore(EventStore* store);
    QString eventIDText() const;
    void setEventIDText(const QString& text);
    void setEventID(const QUuid& id);

    BoothEvent event() const;
    // The record the sheet shows for an id the store does not hold.
    static BoothEvent defaultRecord();
    QString name() const { return event().name; }
    bool hasRecord() const { return m_edits.stored().has_value(); }
    bool isManaged() const { return event().serverID.has_value(); }
    bool tabsEnabled() const { return !isManaged(); }
    static QString managedNotice();

    ActionTab tab() const { return m_tab; }
    void setTab(ActionTab tab);
    int tabIndex() const;
    void setTabIndex(int index);
    static QStringList tabTitles();
    bool showsPrinterSection() const { return m_tab == ActionTab::actions; }

    bool isShowingLaunchFlow() const { return m_isShowingLaunchFlow; }
    void setIsShowingLaunchFlow(bool shown);
    LaunchEventFlowViewModel* launchFlow() const { return m_launchFlow; }
    Q_INVOKABLE void launchEvent();
    Q_INVOKABLE void preview();
    // The launch flow's start: hides the flow, then hands over the stored record.
    Q_INVOKABLE void startFromLaunchFlow();
    Q_INVOKABLE void close() { Q_EMIT dismissRequested(); }

    QString startTitle() const { return event().startTitle; }
    QString startSubtitle() const { return event().startSubtitle; }
    bool showGalleryButton() const { return event().showGalleryButton; }
    bool surveyEnabled() const { return event().surveyEnabled; }
    QString settingsPasscode() const { return event().settingsPasscode; }
    Q_INVOKABLE void setStartTitle(const QString& text) { m_edits.write(&BoothEvent::startTitle, text); }
    Q_INVOKABLE void setStartSubtitle(const QString& text) { m_edits.write(&BoothEvent::startSubtitle, text); }
    Q_INVOKABLE void setShowGalleryButton(bool on) { m_edits.write(&BoothEvent::showGalleryButton, on); }
    Q_INVOKABLE void setSurveyEnabled(bool on) { m_edits.write(&BoothEvent::surveyEnabled, on); }
    Q_INVOKABLE void setSettingsPasscode(const QString& text) { m_edits.write(&BoothEvent::settingsPasscode, text); }

    EventToggleTileListModel* captureTiles() const { return m_captureTiles; }
    EventStepperModel* countdown() const { return m_countdown; }
    EventStepperModel* gifFrames() const { return m_gifFrames; }
    EventStepperModel* videoLength() const { return m_videoLength; }
    Q_INVOKABLE void setCaptureMode(int row, bool on);

    EventToggleTileListModel* sharingTiles() const { return m_sharingTiles; }
    bool printAutomatically() const { return event().printAutomatically; }
    Q_INVOKABLE void setSharingOption(int row, bool on);
    Q_INVOKABLE void setPrintAutomatically(bool on) { m_edits.write(&BoothEvent::printAutomatically, on); }

    EventPrinterSectionModel* printer() const { return m_printer; }

Q_SIGNALS:
    void storeChanged();
    void eventIDChanged();
    void eventChanged();
    void tabChanged();
    void isShowingLaunchFlowChanged();
    // The opener's launch action: the event to start (or to preview).
    void launchRequested(const BoothEvent& event);
    // "Close".
    void dismissRequested();

private:
    void recordMoved();

    StoredEventEdits m_edits;
    QMetaObject::Connection m_storeConnection;
    ActionTab m_tab = ActionTab::start;
    bool m_isShowingLaunchFlow = false;
    LaunchEventFlowViewModel* m_launchFlow = nullptr;
    EventToggleTileListModel* m_captureTiles;
    EventToggleTileListModel* m_sharingTiles;
    EventStepperModel* m_countdown;
    EventStepperModel* m_gifFrames;
    EventStepperModel* m_videoLength;
    EventPrinterSectionModel* m_printer;
};
