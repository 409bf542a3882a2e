/*
 * Stores the fields of one list entry and derives its date, booth and cover texts from them. Each
 * setter returns early when nothing changes, then signals the field and every text built from it,
 * so bindings refresh together. The derived values are computed afresh on each read by static
 * functions that take their inputs as arguments; only the two date formatters are kept.
 */
#include "EventEntryModel.h"

#include "Core/WebURL.h"

#include <QLocale>
#include <QTextBoundaryFinder>

namespace {

// One form's date formatter: the system locale and the pattern, made once.
struct DateFormatter {
    QLocale locale = QLocale::system();
    QString format = QStringLiteral("ddd d MMM yyyy");
    // Converting to local time before taking the day matters near midnight: 23:30 UTC on 1 May
    // reads as 2 May at UTC+2.
    QString text(const QDateTime& date) const { return locale.toString(date.toLocalTime().date(), format); }
};

const DateFormatter& padCardDateFormatter() {
    static const DateFormatter formatter;
    return formatter;
}

const DateFormatter& rowDateFormatter() {
    static const DateFormatter formatter;
    return formatter;
}

// Counts what a reader sees as characters: an "e" with a combining accent is one, though it takes
// two code units. The finder returns -1 past the end, so empty text gives 0.
int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

}  // namespace

void EventEntryModel::setForm(Form form) {
    if (m_form == form) return;
    m_form = form;
    Q_EMIT formChanged();
    Q_EMIT dateTextChanged();
    Q_EMIT boothTextChanged();
}

void EventEntryModel::setName(const QString& name) {
    if (m_name == name) return;
    m_name = name;
    Q_EMIT nameChanged();
}

void EventEntryModel::setEventDate(const QDateTime& date) {
    // Equality compares the moment, so the same instant given in another time zone counts as
    // unchanged; its local date text would be the same anyway.
    if (m_eventDate == date && m_eventDate.isValid() == date.isValid()) return;
    m_eventDate = date;
    Q_EMIT eventDateChanged();
    Q_EMIT dateTextChanged();
}

void EventEntryModel::setBoothType(const QString& type) {
    if (m_boothType == type) return;
    m_boothType = type;
    Q_EMIT boothChanged();
    Q_EMIT boothTextChanged();
}

void EventEntryModel::setNeedsBoothType(bool needs) {
    if (m_needsBoothType == needs) return;
    m_needsBoothType = needs;
    Q_EMIT boothChanged();
    // The pending flag replaces the booth text, and the row's text size follows that text.
    Q_EMIT boothTextChanged();
}

void EventEntryModel::setCoverImageUrl(const QString& text) {
    if (m_coverImageUrl == text) return;
    m_coverImageUrl = text;
    Q_EMIT coverChanged();
}

void EventEntryModel::setMediaCount(int count) {
    if (m_mediaCount == count) return;
    m_mediaCount = count;
    Q_EMIT mediaCountChanged();
}

QString EventEntryModel::dateText(Form form, const QDateTime& date) {
    if (!date.isValid()) return QStringLiteral("No date set");
    return (form == Form::RowForm ? rowDateFormatter() : padCardDateFormatter()).text(date);
}

QString EventEntryModel::boothText(Form form, bool needsBoothType, const QString& boothType) {
    // The flag decides, not the text: while it is set, even a non-empty booth type stays hidden
    // behind the prompt.
    if (!needsBoothType) return boothType;
    return form == Form::RowForm ? QStringLiteral("Choose") : QStringLiteral("Choose booth type");
}

// "Virtual" has 7 characters and gets 11, the prompt "Choose" has 6 and gets 12, "iPad" gets 15
// and "360" gets 17.
double EventEntryModel::rowBoothTextSize(const QString& text) {
    const int characters = graphemeCount(text);
    if (characters >= 7) return 11;
    if (characters >= 5) return 12;
    if (characters == 4) return 15;
    return 17;
}

// A rejected address becomes an empty QUrl, which is what hasCover() tests.
QUrl EventEntryModel::coverUrl(const QString& text) { return webURL(text).value_or(QUrl()); }
