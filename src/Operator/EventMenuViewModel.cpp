/*
 * Holds a copy of one event record, derives the menu's texts, colours and title font from it, and
 * works out the columns for the group cards. The store and the id may arrive in either order: each
 * setter tries to fetch, and the fetch goes ahead once both are there.
 */
#include "Operator/EventMenuViewModel.h"

#include "Core/HexColor.h"
#include "Core/UuidText.h"
#include "Model/EventSettingsSection.h"
#include "Operator/EventMenuGroupListModel.h"
#include "Service/EventStore.h"
#include "UI/Font.h"

#include <algorithm>
#include <cmath>

EventMenuViewModel::EventMenuViewModel(QObject* parent) : EventMenuViewModel(BoothEvent::make(QString()), parent) {}

EventMenuViewModel::EventMenuViewModel(const BoothEvent& event, QObject* parent)
    : QObject(parent), m_event(event), m_groups(new EventMenuGroupListModel(this)) {}

void EventMenuViewModel::setStore(EventStore* store) {
    if (m_store == store) return;
    m_store = store;
    takeStoredRecord();
}

QString EventMenuViewModel::eventIDText() const { return m_eventID.isNull() ? QString() : uuidText(m_eventID); }

void EventMenuViewModel::setEventIDText(const QString& text) {
    const QUuid id = QUuid::fromString(text);
    if (m_eventID == id) return;
    m_eventID = id;
    takeStoredRecord();
}

void EventMenuViewModel::takeStoredRecord() {
    if (!m_store || m_eventID.isNull()) return;
    // An id the store does not hold leaves the current record in place and emits nothing.
    if (std::optional<BoothEvent> stored = m_store->event(m_eventID)) setEvent(*stored);
}

void EventMenuViewModel::setEvent(const BoothEvent& event) {
    m_event = event;
    Q_EMIT eventChanged();
}

QColor EventMenuViewModel::backgroundStartColor() const { return colorFromHex(m_event.backgroundStartColorHex); }
QColor EventMenuViewModel::backgroundEndColor() const { return colorFromHex(m_event.backgroundEndColorHex); }
QColor EventMenuViewModel::titleColor() const { return colorFromHex(m_event.titleColorHex); }

QColor EventMenuViewModel::subtitleColor() const {
    QColor color = colorFromHex(m_event.subtitleColorHex);
    color.setAlphaF(0.8f);
    return color;
}

QFont EventMenuViewModel::titleFont() const { return Font::system(22, Font::Weight::bold, design(m_event.titleFont)); }

void EventMenuViewModel::selectCategory(int section) {
    if (section >= 0 && section < int(Vocabulary<EventSettingsSection>::cases.size()))
        Q_EMIT categorySelected(section);
}

int EventMenuViewModel::columnCount(double width) {
    if (!std::isfinite(width) || width <= 0) return 1;
    // n columns have only n - 1 gaps, so one spacing is added to the width before dividing. At 700
    // this is 720 / 240 = 3 columns.
    const double fitting = std::floor((width + columnSpacing) / (columnMinimum + columnSpacing));
    // The clamp comes before the cast, so a huge width cannot overflow the int.
    return int(std::clamp(fitting, 1.0, 64.0));
}

double EventMenuViewModel::columnWidth(double width) {
    if (!std::isfinite(width) || width <= 0) return columnMinimum;
    const int columns = columnCount(width);
    // At 500 there are two columns of (500 - 20) / 2 = 240. At 400 there is one, whose share of
    // 400 is cut to 320.
    const double share = (width - columnSpacing * (columns - 1)) / columns;
    return std::min(share, columnMaximum);
}
