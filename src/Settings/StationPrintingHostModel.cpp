/*
 * Loads the station's event once and then puts a printing tab controller on it. appear() starts
 * load(), which ends either with an error text or with a controller, and stateChanged announces
 * both. The store, the form and the controller depend on each other, so the order in which they
 * are made and destroyed matters.
 */
#include "StationPrintingHostModel.h"

#include "Model/BoothEvent.h"
#include "Model/RemoteEvent.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"
#include "Settings/PrintingSubSection.h"
#include "Settings/SettingsBodyForm.h"
#include "Settings/SettingsTabController.h"

#include <QCoro/QCoroTask>

StationPrintingHostModel::StationPrintingHostModel(QObject* parent)
    : StationPrintingHostModel(nullptr, SettingsTabTiming{}, parent) {}

// m_store reads m_ownStore, which works because members are initialised in declaration order and
// m_ownStore is declared first.
StationPrintingHostModel::StationPrintingHostModel(EventStore* store, SettingsTabTiming timing, QObject* parent)
    : QObject(parent),
      m_ownStore(store ? nullptr : std::make_unique<EventStore>()),
      m_store(store ? store : m_ownStore.get()),
      m_timing(timing),
      m_form(SettingsBodyForm::make(SettingsTabKind::printing)),
      m_sub(rawValue(PrintingSubSection::printingSetup)) {}

StationPrintingHostModel::~StationPrintingHostModel() {
    // The controller goes first: it may still send an armed autosave
    // through the store and its form.
    if (m_controller) m_controller->leave();
    m_controller.reset();
}

// m_started is never cleared, so a second call does nothing, even after a failed load.
void StationPrintingHostModel::appear() {
    if (m_started) return;
    m_started = true;
    load();
}

QCoro::Task<void> StationPrintingHostModel::load() {
    // The model can be destroyed while the fetch is awaited. This pointer then turns null, and
    // load() returns without touching a member.
    QPointer<StationPrintingHostModel> self(this);
    if (!EventStore::stationCode()) {
        m_error = noCodeText();
        Q_EMIT stateChanged();
        co_return;
    }
    // Stays empty when the fetch or the conversion throws, which is how the failure is recognised
    // below.
    std::optional<BoothEvent> event;
    try {
        // With a station code the store asks station/event with the code.
        auto fetch = m_store->fetchEventDetail(QString());
        const RemoteEvent remote = co_await fetch;
        event = BoothEvent::fromRemote(remote);
    } catch (const std::exception&) {
    }
    if (!self) co_return;
    if (!event) {
        m_error = loadFailedText();
        Q_EMIT stateChanged();
        co_return;
    }
    m_error.reset();
    // The controller gets plain pointers to the store and the form, so both must outlive it.
    m_controller =
        std::make_unique<SettingsTabController>(SettingsTabKind::printing, m_store, *event, m_form.get(), nullptr, m_timing);
    // Comes before stateChanged, so QML first learns of the controller after it has been shown.
    m_controller->show();
    Q_EMIT stateChanged();
}

void StationPrintingHostModel::setSub(const QString& sub) {
    // Text that names no printing section is ignored, and the current section stays.
    if (sub == m_sub || !fromRaw<PrintingSubSection>(sub)) return;
    m_sub = sub;
    Q_EMIT subChanged();
}

QString StationPrintingHostModel::noCodeText() { return tr("Open Printing from a station that was set up with a code."); }

QString StationPrintingHostModel::loadFailedText() {
    return tr("Couldn't load the event. Check the internet connection.");
}
