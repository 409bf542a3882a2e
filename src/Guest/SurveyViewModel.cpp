/*
 * Turns the fields of the current survey stage into list rows, keeps the guest's answers and
 * passes them on in submit(). A change of view model, stage or settings ends in refreshFields(),
 * which reloads the rows; a guest's edit ends in setAnswer(), which stores the value and has the
 * list announce the rows concerned. Both paths then recompute canContinue and signal it only when
 * it differs from m_lastCanContinue. The rows hold no answers themselves: data() asks the owning
 * SurveyViewModel on each read, so a value must be stored before its change is announced.
 */
#include "SurveyViewModel.h"

#include "Booth/BoothViewModel.h"
#include "Model/BoothSettings.h"

#include <QDateTime>
#include <QLocale>
#include <QMetaEnum>


// --- rows ---------------------------------------------------------------------------

SurveyFieldListModel::SurveyFieldListModel(SurveyViewModel* owner) : QAbstractListModel(owner), m_owner(owner) {}

QHash<int, QByteArray> SurveyFieldListModel::roleNames() const {
    return {{FieldIdRole, "fieldId"},
            {RowKindRole, "rowKind"},
            {RowLabelRole, "rowLabel"},
            {PlaceholderRole, "placeholder"},
            {TextValueRole, "textValue"},
            {IsOnRole, "isOn"},
            {SegmentSelectionRole, "segmentSelection"},
            {DateTextRole, "dateText"},
            {DateYearRole, "dateYear"},
            {DateMonthRole, "dateMonth"},
            {DateDayRole, "dateDay"}};
}

QVariant SurveyFieldListModel::data(const QModelIndex& index, int role) const {
    // isValid() already rules out a negative row, so only the upper bound is left to test.
    if (!index.isValid() || index.row() >= m_fields.size()) return {};
    const RemoteSurveyField& field = m_fields.at(index.row());
    const SurveyRowKind kind = SurveyViewModel::rowKind(field.type);
    switch (role) {
    case FieldIdRole: return field.id;
    case RowKindRole: return SurveyViewModel::rowKindName(kind);
    case RowLabelRole: return SurveyViewModel::rowLabel(field);
    case PlaceholderRole: return SurveyViewModel::placeholder(kind);
    case TextValueRole: return m_owner->textValue(field.id);
    case IsOnRole: return m_owner->isOn(field.id);
    case SegmentSelectionRole: return m_owner->segmentSelection(field.id);
    case DateTextRole: return SurveyViewModel::dateText(m_owner->shownDate(field.id));
    case DateYearRole: return m_owner->shownDate(field.id).year();
    // QDate counts months from 1 and the role from 0, so December is 12 here and goes out as 11.
    case DateMonthRole: return m_owner->shownDate(field.id).month() - 1;
    case DateDayRole: return m_owner->shownDate(field.id).day();
    default: return {};
    }
}

void SurveyFieldListModel::setFields(const QList<RemoteSurveyField>& fields) {
    // A reset makes views rebuild their rows, so an equal list, as after a settings change that
    // concerns the other stage, must leave them untouched.
    if (fields == m_fields) return;
    beginResetModel();
    m_fields = fields;
    endResetModel();
}

void SurveyFieldListModel::answerChanged(const QString& fieldId) {
    static const QList<int> valueRoles{TextValueRole, IsOnRole,      SegmentSelectionRole, DateTextRole,
                                       DateYearRole,  DateMonthRole, DateDayRole};
    for (qsizetype row = 0; row < m_fields.size(); ++row) {
        // The loop goes on after a match, since a later row with the same id has to be refreshed
        // too.
        if (m_fields.at(row).id != fieldId) continue;
        const QModelIndex at = index(int(row));
        Q_EMIT dataChanged(at, at, valueRoles);
    }
}

// --- the screen ---------------------------------------------------------------------

SurveyViewModel::SurveyViewModel(QObject* parent) : QObject(parent), m_fieldList(new SurveyFieldListModel(this)) {}

SurveyViewModel::~SurveyViewModel() = default;

BoothViewModel* SurveyViewModel::viewModel() const {
    return m_viewModel.data();
}

void SurveyViewModel::setViewModel(BoothViewModel* viewModel) {
    if (viewModel == m_viewModel) return;
    // The links to the former settings go first; otherwise their changes would still call
    // refreshFields() after another view model has taken over.
    for (const QMetaObject::Connection& c : std::as_const(m_settingsConnections)) disconnect(c);
    m_settingsConnections.clear();
    m_viewModel = viewModel;
    // The signals of both stages are connected whatever the stage is now, so setStageKind() has
    // nothing to reconnect.
    if (viewModel && viewModel->settings()) {
        BoothSettings* settings = viewModel->settings();
        m_settingsConnections << connect(settings, &BoothSettings::preSessionSurveyFieldsChanged, this,
                                         &SurveyViewModel::refreshFields)
                              << connect(settings, &BoothSettings::postCaptureSurveyFieldsChanged, this,
                                         &SurveyViewModel::refreshFields);
    }
    Q_EMIT viewModelChanged();
    refreshFields();
}

void SurveyViewModel::setStageKind(StageKind kind) {
    if (kind == m_stageKind) return;
    m_stageKind = kind;
    Q_EMIT stageKindChanged();
    refreshFields();
}

QList<RemoteSurveyField> SurveyViewModel::fields() const {
    // The QPointer turns null when the view model is destroyed, so that case gives an empty list,
    // just as having no view model or no settings does.
    if (!m_viewModel || !m_viewModel->settings()) return {};
    const BoothSettings* settings = m_viewModel->settings();
    return m_stageKind == StageKind::postCapture ? settings->postCaptureSurveyFields()
                                                 : settings->preSessionSurveyFields();
}

void SurveyViewModel::refreshFields() {
    m_fieldList->setFields(fields());
    const bool now = canContinue();
    // m_lastCanContinue starts as true because an empty field list lets the guest continue; the
    // first list with an unanswered required question turns it to false and signals that.
    if (now != m_lastCanContinue) {
        m_lastCanContinue = now;
        Q_EMIT canContinueChanged();
    }
}

QString SurveyViewModel::title() const {
    return m_stageKind == StageKind::postCapture ? tr("One last thing") : tr("Before we start");
}

QString SurveyViewModel::subtitle() const {
    return m_stageKind == StageKind::postCapture ? tr("It only takes a moment.")
                                                 : tr("A few quick details so we can send your photos.");
}

QString SurveyViewModel::rowKindName(SurveyRowKind kind) {
    return QString::fromLatin1(QMetaEnum::fromType<SurveyRowKind>().valueToKey(int(kind)));
}

SurveyRowKind SurveyViewModel::rowKind(const QString& type) {
    if (type == QLatin1String("Section title")) return SurveyRowKind::sectionTitle;
    if (type == QLatin1String("Rich text")) return SurveyRowKind::richText;
    if (type == QLatin1String("Checkbox")) return SurveyRowKind::checkbox;
    if (type == QLatin1String("Date")) return SurveyRowKind::date;
    if (type == QLatin1String("Segment")) return SurveyRowKind::segment;
    if (type == QLatin1String("Password")) return SurveyRowKind::password;
    if (type == QLatin1String("Email")) return SurveyRowKind::email;
    return SurveyRowKind::plainText;
}

QString SurveyViewModel::rowLabel(const RemoteSurveyField& field) {
    // A required question labelled "Name" becomes "Name *", while a section title stays bare even
    // when it is marked required, matching canContinue(), which skips such rows.
    if (isDisplayOnly(rowKind(field.type)) || !field.required) return field.label;
    return field.label + QStringLiteral(" *");
}

QString SurveyViewModel::placeholder(SurveyRowKind kind) {
    return kind == SurveyRowKind::email ? QStringLiteral("name@example.com") : QString();
}

bool SurveyViewModel::canContinue(const QList<RemoteSurveyField>& fields, const Answers& answers) {
    for (const RemoteSurveyField& field : fields) {
        if (!field.required || isDisplayOnly(rowKind(field.type))) continue;
        const auto answer = answers.constFind(field.id);
        // A missing answer and a blank one weigh the same: "  " trims to "" and holds Continue
        // back just as an untouched field does.
        if (answer == answers.constEnd() || answer->trimmed().isEmpty()) return false;
    }
    return true;
}

QString SurveyViewModel::dateAnswer(QDate day) {
    return QDateTime(day, QTime(0, 0), Qt::UTC).toString(Qt::ISODate);
}

std::optional<QDate> SurveyViewModel::dayOfAnswer(const QString& answer) {
    const QDateTime moment = QDateTime::fromString(answer, Qt::ISODate);
    if (!moment.isValid()) return std::nullopt;
    // The day has to be taken in UTC: 2026-12-16T00:00:00Z gives 16 December here, while local
    // time five hours behind UTC would give the 15th.
    return moment.toUTC().date();
}

QString SurveyViewModel::segmentSelection(const QString& fieldId) const {
    const auto answer = m_answers.constFind(fieldId);
    // "Yes" is only the value shown for an untouched row; reading it adds nothing to m_answers.
    return answer == m_answers.constEnd() ? QStringLiteral("Yes") : *answer;
}

QDate SurveyViewModel::shownDate(const QString& fieldId) const {
    const auto answer = m_answers.constFind(fieldId);
    if (answer != m_answers.constEnd())
        if (const std::optional<QDate> day = dayOfAnswer(*answer)) return *day;
    // Reached both for an untouched field and for an answer that does not parse as a date.
    return QDate::currentDate();
}

QString SurveyViewModel::dateText(QDate day) {
    return QLocale().toString(day, QStringLiteral("d MMM yyyy"));
}

QString SurveyViewModel::monthTitle(int year, int month) {
    // QLocale counts months from 1, so month 11 is asked for as 12 and gives "December 2026" in
    // English.
    return QLocale().standaloneMonthName(month + 1, QLocale::LongFormat) + QLatin1Char(' ') + QString::number(year);
}

void SurveyViewModel::setAnswer(const QString& fieldId, const QString& value) {
    const auto existing = m_answers.constFind(fieldId);
    // No entry and an empty entry differ: "" set on an untouched field is still stored, while
    // repeating a stored value stops here and signals nothing.
    if (existing != m_answers.constEnd() && *existing == value) return;
    m_answers.insert(fieldId, value);
    m_fieldList->answerChanged(fieldId);
    const bool now = canContinue();
    if (now != m_lastCanContinue) {
        m_lastCanContinue = now;
        Q_EMIT canContinueChanged();
    }
}

void SurveyViewModel::setText(const QString& fieldId, const QString& text) {
    setAnswer(fieldId, text);
}

void SurveyViewModel::setOn(const QString& fieldId, bool on) {
    setAnswer(fieldId, on ? QStringLiteral("true") : QStringLiteral("false"));
}

void SurveyViewModel::setSegment(const QString& fieldId, const QString& option) {
    setAnswer(fieldId, option);
}

void SurveyViewModel::pickDate(const QString& fieldId, int year, int month, int day) {
    // Month 1 means February, so 2026, 1, 31 becomes 31 February, which is not valid and leaves
    // any earlier answer in place.
    const QDate picked(year, month + 1, day);
    if (!picked.isValid()) return;
    setAnswer(fieldId, dateAnswer(picked));
}

void SurveyViewModel::submit() {
    // Tests the fields and answers as they stand now, not the cached m_lastCanContinue, so a call
    // made while Continue is disabled hands nothing over.
    if (!m_viewModel || !canContinue()) return;
    if (m_stageKind == StageKind::postCapture) {
        m_viewModel->submitPostCaptureSurvey(m_answers);
    } else {
        m_viewModel->submitPreSessionSurvey(m_answers);
    }
}

void SurveyViewModel::setViewSize(QSizeF size) {
    // Every property derived from the size notifies through layoutChanged, so an unchanged size
    // must not make them all be read again.
    if (size == m_viewSize) return;
    m_viewSize = size;
    Q_EMIT layoutChanged();
}
