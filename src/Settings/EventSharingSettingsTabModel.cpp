/*
 * Keeps a settings tab for event sharing in step with two separately saved records. Section
 * switches and text rows are read from and written to the body form held by the editor's
 * controller, while the survey lives in m_survey and goes to the event store directly. Survey
 * edits pass from editSurvey through changeSurvey to setSurvey, which updates the question list
 * and signals, and then arm a timer whose timeout runs saveSurvey. Saves are ordered by a ticket,
 * raised whenever the timer is armed, and by an in-flight flag. The coroutines can outlive the
 * model, so they test guarded pointers after each wait before touching members.
 */
#include "EventSharingSettingsTabModel.h"

#include "Core/DebugLog.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"
#include "Settings/OfferedSubSections.h"
#include "Settings/SettingsTabKind.h"

#include "Core/UuidText.h"

#include <QCoroSignal>
#include <QTextBoundaryFinder>
#include <QUuid>

namespace {

const QString sharingEventPastCode = QStringLiteral("EVENT_PAST");

// The value a section's switch adds to or removes from the body's set.
std::optional<QString> sharingOptionOf(SharingSubSection sub) {
    switch (sub) {
    case SharingSubSection::email: return QStringLiteral("email");
    case SharingSubSection::sms: return QStringLiteral("sms");
    case SharingSubSection::airDrop: return QStringLiteral("airDrop");
    case SharingSubSection::qrCode: return QStringLiteral("qrCode");
    // The survey has no member in the body's set. Callers that dereference the result must deal
    // with the survey first, as toggleOn and setToggle do.
    case SharingSubSection::survey: return std::nullopt;
    }
    return std::nullopt;
}

// Exact, case-sensitive match. An empty booth type, as when there is no editor, therefore counts
// as not virtual and offers the full list of sections.
bool isVirtualBooth(const QString& boothType) { return boothType == QLatin1String("Virtual"); }

// A survey edit still waiting when the tab's model goes: sent on its own.
QCoro::Task<void> sendSurveyDetached(QPointer<EventStore> store, QString serverID, SharingSurveyData survey) {
    // The arguments are taken by value, so the coroutine's frame keeps the server id and survey
    // alive once the model is gone. The store is only guarded, not owned.
    if (!store) co_return;
    try {
        auto task = store->updateSharingSurvey(serverID, survey);
        co_await task;
    } catch (const std::exception& error) {
        // The model that would show a failure no longer exists, so the log is the only place left
        // for it.
        DebugLog::log(QStringLiteral("Survey save on leaving failed: ") + QString::fromUtf8(error.what()));
    }
}

}  // namespace

EventSharingSettingsTabModel::EventSharingSettingsTabModel(QObject* parent)
    : QObject(parent), m_questions(new SurveyQuestionEditorListModel(this)) {
    // Single shot, so a burst of edits restarts one countdown and ends in one save instead of a
    // repeating one.
    m_surveyPause.setSingleShot(true);
    m_surveyPause.setInterval(std::chrono::milliseconds(1200));
    // The returned task is dropped on purpose: a QCoro task runs on without its handle, and
    // saveSurvey deals with its own errors.
    connect(&m_surveyPause, &QTimer::timeout, this, [this] { saveSurvey(); });
}

EventSharingSettingsTabModel::~EventSharingSettingsTabModel() {
    SettingsTabController* tab = controller();
    // An active timer means an edit has not been handed to saveSurvey yet. Without an editor, its
    // controller or a server id there is nowhere to send it.
    if (!m_surveyPause.isActive() || !m_survey || !tab || !tab->event().serverID) return;
    sendSurveyDetached(tab->store(), *tab->event().serverID, *m_survey);
}

void EventSharingSettingsTabModel::setEditor(EventSettingsViewModel* editor) {
    if (editor == m_editor) return;
    // Without this, signals from the previous editor would go on refreshing a model that now shows
    // another one.
    if (m_editor) disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    if (m_editor) {
        connect(m_editor, &EventSettingsViewModel::subChanged, this, [this] {
            Q_EMIT activeSubChanged();
            Q_EMIT togglesChanged();
        });
        connect(m_editor, &EventSettingsViewModel::eventChanged, this, [this] {
            followForm();
            rebuildNavItems();
            Q_EMIT editorChanged();
            Q_EMIT activeSubChanged();
            Q_EMIT formChanged();
        });
    }
    // Neither handler above runs for the assignment itself, so the same refresh is done by hand.
    // The rows are rebuilt before editorChanged, the signal on which navItems is read again.
    followForm();
    rebuildNavItems();
    Q_EMIT editorChanged();
    Q_EMIT activeSubChanged();
    Q_EMIT formChanged();
    refreshToggles();
    // The flag is set before the call, so assigning editors starts the load at most once in the
    // model's life.
    if (m_editor && !m_surveyLoadStarted) {
        m_surveyLoadStarted = true;
        loadSurvey();
    }
}

SettingsTabController* EventSharingSettingsTabModel::controller() const {
    return m_editor ? m_editor->controller(SettingsTabKind::sharing) : nullptr;
}

SharingSettingsForm* EventSharingSettingsTabModel::form() const {
    SettingsTabController* tab = controller();
    // Null when there is no controller or its form is of another type. Readers then report a
    // switch as off and setToggle does nothing.
    return tab ? dynamic_cast<SharingSettingsForm*>(tab->form()) : nullptr;
}

QString EventSharingSettingsTabModel::boothType() const { return m_editor ? m_editor->boothType() : QString(); }

// Runs again on each eventChanged, so the connection is unique to keep bodyChanged from firing
// several times per edit. Qt can only detect duplicates for a member function, so the slot must
// not become a lambda.
void EventSharingSettingsTabModel::followForm() {
    if (SettingsTabController* tab = controller())
        connect(tab->form(), &SettingsBodyForm::changed, this, &EventSharingSettingsTabModel::bodyChanged, Qt::UniqueConnection);
}

void EventSharingSettingsTabModel::bodyChanged() {
    Q_EMIT formChanged();
    refreshToggles();
}

void EventSharingSettingsTabModel::rebuildNavItems() {
    // Rows depend on the booth type alone, so other event changes keep the existing objects. Going
    // from "360" to "Virtual" deletes the old rows and leaves one for Email.
    if (!m_navItems.isEmpty() && m_navBoothType == boothType()) return;
    m_navBoothType = boothType();
    qDeleteAll(m_navItems);
    m_navItems.clear();
    for (SharingSubSection sub : subSections()) {
        auto* item = new MacNavItem(this);
        item->setItemId(rawValue(sub));
        item->setTitle(rawValue(sub));
        // The section is captured by value because the loop variable is gone when the switch is
        // used.
        connect(item, &MacNavItem::toggled, this, [this, sub](bool on) { setToggle(sub, on); });
        m_navItems.append(item);
    }
    refreshToggles();
}

void EventSharingSettingsTabModel::refreshToggles() {
    const QList<SharingSubSection> offered = subSections();
    // Rows and sections are paired by position, which works because rebuildNavItems creates the
    // rows in subSections() order. The second bound covers a booth type that changed after the
    // rows were built: with five rows and one offered section, only the first row is touched.
    for (qsizetype i = 0; i < m_navItems.size() && i < offered.size(); ++i) {
        m_navItems.at(i)->setHasToggle(hasToggle(offered.at(i)));
        m_navItems.at(i)->setIsOn(toggleOn(offered.at(i)));
    }
    Q_EMIT togglesChanged();
}

QQmlListProperty<MacNavItem> EventSharingSettingsTabModel::navItems() {
    // Wraps the member list itself, not a copy, so QML sees the current rows and the list must
    // live as long as the model.
    return QQmlListProperty<MacNavItem>(this, &m_navItems);
}

QList<SharingSubSection> EventSharingSettingsTabModel::subSections() const {
    if (isVirtualBooth(boothType())) return {SharingSubSection::email};
    return allCases<SharingSubSection>();
}

QStringList EventSharingSettingsTabModel::subSectionTitles() const {
    return OfferedSubSections::titles(subSections());
}

SharingSubSection EventSharingSettingsTabModel::activeSub() const {
    return OfferedSubSections::shown(subSections(), m_editor ? m_editor->sharingSub() : SharingSubSection::email);
}

void EventSharingSettingsTabModel::select(const QString& id) {
    if (!m_editor) return;
    // Only the editor is written here. Its subChanged signal comes back through setEditor's
    // connection and announces the new active section.
    if (const std::optional<SharingSubSection> sub = OfferedSubSections::named(subSections(), id)) m_editor->setSharingSub(*sub);
}

QString EventSharingSettingsTabModel::macDescription(SharingSubSection sub) {
    switch (sub) {
    case SharingSubSection::email: return tr("The email guests receive with their photos.");
    case SharingSubSection::sms: return tr("The text message guests receive with a link.");
    case SharingSubSection::airDrop: return tr("Guests send their photo straight to a nearby phone.");
    case SharingSubSection::qrCode: return tr("Guests scan a code to open their photos.");
    case SharingSubSection::survey: return tr("Ask guests a few questions before they finish.");
    }
    return {};
}

QString EventSharingSettingsTabModel::content() const {
    switch (activeSub()) {
    case SharingSubSection::email: return QStringLiteral("email");
    case SharingSubSection::sms: return QStringLiteral("sms");
    case SharingSubSection::airDrop: return QStringLiteral("airDrop");
    case SharingSubSection::qrCode: return QStringLiteral("qrCode");
    case SharingSubSection::survey: return QStringLiteral("survey");
    }
    return {};
}

// The gate for toggleOn and setToggle: a true answer for the survey guarantees that m_survey holds
// a value, which toggleOn then dereferences unchecked.
bool EventSharingSettingsTabModel::hasToggle(SharingSubSection sub) const {
    if (isVirtualBooth(boothType())) return false;
    if (sub == SharingSubSection::survey) return m_survey.has_value();
    return true;
}

bool EventSharingSettingsTabModel::toggleOn(SharingSubSection sub) const {
    if (!hasToggle(sub)) return false;
    if (sub == SharingSubSection::survey) return m_survey->enabled;
    const SharingSettingsForm* body = form();
    return body && body->value().sharingOptions.contains(*sharingOptionOf(sub));
}

void EventSharingSettingsTabModel::setToggle(SharingSubSection sub, bool on) {
    if (!hasToggle(sub)) return;
    if (sub == SharingSubSection::survey) {
        // The survey is not part of the body, so its switch waits for the survey's own autosave
        // instead of saving at once.
        editSurvey([on](SharingSurveyData& survey) { survey.enabled = on; });
        return;
    }
    SharingSettingsForm* body = form();
    if (!body) return;
    // Working on a copy keeps the other members and allows the comparison below. From {"email",
    // "print"}, switching sms on gives {"email", "print", "sms"}.
    SharingSettingsUpdate next = body->value();
    const QString value = *sharingOptionOf(sub);
    if (on)
        next.sharingOptions.insert(value);
    else
        next.sharingOptions.remove(value);
    // A switch repeating the state already held stops here, so it neither arms the autosave nor
    // sends a request.
    if (next == body->value()) return;
    body->setValue(next);
    // The edit has armed the autosave; this save goes at once beside it.
    controller()->save();
}

bool EventSharingSettingsTabModel::emailOn() const {
    // A virtual booth has no e-mail switch, so the answer must not depend on what the body's set
    // contains.
    if (isVirtualBooth(boothType())) return true;
    const SharingSettingsForm* body = form();
    return body && body->value().sharingOptions.contains(QStringLiteral("email"));
}

bool EventSharingSettingsTabModel::smsOn() const {
    const SharingSettingsForm* body = form();
    return body && body->value().sharingOptions.contains(QStringLiteral("sms"));
}

QString EventSharingSettingsTabModel::subjectPlaceholder() const {
    return boothType() == QLatin1String("360") ? tr("Your 360 video!") : tr("Your photo booth photo!");
}

QString EventSharingSettingsTabModel::smsPlaceholder() const {
    return boothType() == QLatin1String("360") ? tr("Here's your 360 video!") : tr("Here's your photo booth photo!");
}

void EventSharingSettingsTabModel::setOptionalText(const QString& field, const QString& text) {
    static const QStringList optionalTexts{QStringLiteral("emailSenderName"),        QStringLiteral("emailSubject"),
                                           QStringLiteral("emailReplyTo"),           QStringLiteral("emailMessagingHeadline"),
                                           QStringLiteral("emailMessagingBody"),     QStringLiteral("textMessageBody")};
    SettingsTabController* tab = controller();
    // Only the listed names get through, so a mistyped or non-text field name from QML is ignored
    // instead of reaching setField.
    if (!tab || !optionalTexts.contains(field)) return;
    // An invalid QVariant stands for an absent value. Text is not trimmed, so a single space is
    // stored as text.
    tab->setField(field, text.isEmpty() ? QVariant() : QVariant(text));
}

void EventSharingSettingsTabModel::setEmailMessagingEnabled(bool on) {
    if (SettingsTabController* tab = controller()) tab->setField(QStringLiteral("emailMessagingEnabled"), on);
}

// Survey.

QColor EventSharingSettingsTabModel::surveyColor(const QString& role, bool light) {
    if (role == QLatin1String("counter")) return QColor(light ? "#6E6E73" : "#8F8F97");
    if (role == QLatin1String("buttonFill")) return QColor(light ? "#F3F3F3" : "#141416");
    if (role == QLatin1String("buttonInk")) return QColor(light ? "#1D1D1F" : "#F5F5F6");
    // An unknown role yields an invalid QColor.
    return {};
}

// Counts what a reader sees as characters, where QString::size() would count UTF-16 units. For
// "ab" the boundaries are 1 and 2, then -1 ends the loop with 2; an empty text gives 0.
int EventSharingSettingsTabModel::graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

QString EventSharingSettingsTabModel::firstGraphemes(const QString& text, int limit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < limit; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // Running out of boundaries means the text is within the limit and is returned whole. For
        // "abc" with limit 2, end goes 1, 2 and the result is "ab"; with limit 5 the fourth step
        // returns "abc".
        if (next < 0) return text;
        end = next;
    }
    return text.left(end);
}

QString EventSharingSettingsTabModel::surveyTitleCounter() const {
    // A five-letter title shows "5/25". The limit is applied when typing, not when loading, so a
    // longer loaded title can show a count above 25.
    return QString::number(graphemeCount(surveyTitle())) + QStringLiteral("/") + QString::number(surveyTitleLimit);
}

// The one place that assigns m_survey. The value and the question list are set before the signal
// so that listeners read matching data, and the switches are refreshed because the survey's switch
// exists only while there is a survey.
void EventSharingSettingsTabModel::setSurvey(const std::optional<SharingSurveyData>& survey) {
    if (survey == m_survey) return;
    m_survey = survey;
    m_questions->setQuestions(m_survey ? m_survey->questions : QList<SharingSurveyQuestion>());
    Q_EMIT surveyChanged();
    refreshToggles();
}

void EventSharingSettingsTabModel::changeSurvey(const SharingSurveyData& next) {
    // Must be tested before setSurvey, because afterwards the two are equal and a real change
    // could not be told from none.
    if (m_survey == next) return;
    setSurvey(next);
    scheduleSurveyAutosave();
}

void EventSharingSettingsTabModel::editSurvey(const SurveyEdit& edit) {
    if (!m_survey) return;
    // The edit works on a copy so that changeSurvey can compare old with new. An edit that changes
    // nothing sends no signal and arms no save.
    SharingSurveyData next = *m_survey;
    edit(next);
    changeSurvey(next);
}

// Changes the first question with this id. An unknown id leaves the copy untouched, which
// changeSurvey then drops as no change.
void EventSharingSettingsTabModel::editQuestion(const QString& id, const QuestionEdit& edit) {
    editSurvey([&](SharingSurveyData& survey) {
        for (SharingSurveyQuestion& question : survey.questions) {
            if (question.id != id) continue;
            edit(question);
            return;
        }
    });
}

QCoro::Task<void> EventSharingSettingsTabModel::loadSurvey() {
    SettingsTabController* tab = controller();
    if (!tab || !tab->event().serverID || !tab->store()) co_return;
    QPointer<EventSharingSettingsTabModel> self(this);
    QPointer<EventStore> store = tab->store();
    // Copied before the wait, since the tab and its event are not guarded across it.
    const QString serverID = *tab->event().serverID;
    m_loadingSurvey = true;
    Q_EMIT surveyChanged();
    // Stays empty when the fetch fails, so setSurvey below then leaves the model without a survey
    // and hides its switch.
    std::optional<SharingSurveyData> loaded;
    try {
        auto task = store->fetchSharingSurvey(serverID);
        loaded = co_await task;
    } catch (const std::exception& error) {
        DebugLog::log(QStringLiteral("Sharing survey load failed: ") + QString::fromUtf8(error.what()));
    }
    // The model may have been destroyed during the wait; no member may be touched before this
    // test.
    if (!self) co_return;
    // A load's value is not an edit: it arms no autosave.
    setSurvey(loaded);
    m_loadingSurvey = false;
    // Needed besides setSurvey's own signal, which is sent while the loading flag is still true,
    // or not at all when the value is unchanged.
    Q_EMIT surveyChanged();
}

void EventSharingSettingsTabModel::scheduleSurveyAutosave() {
    if (m_loadingSurvey || !m_survey) return;
    // Raised at the edit, not when the timer fires, so a request already under way counts as
    // overtaken from that moment.
    ++m_surveyTicket;
    m_surveyPause.start();
}

QCoro::Task<void> EventSharingSettingsTabModel::saveSurvey() {
    SettingsTabController* tab = controller();
    if (!tab || !tab->event().serverID || !tab->store() || !m_survey) co_return;
    QPointer<EventSharingSettingsTabModel> self(this);
    QPointer<SettingsTabController> tabRef(tab);
    QPointer<EventStore> store = tab->store();
    const QString serverID = *tab->event().serverID;
    // Marks which edit this save belongs to. If it starts with ticket 3 and an edit raises the
    // count to 4 before the reply, neither the reply nor a failure is applied; the timer armed by
    // that edit brings the next save.
    const quint64 ticket = m_surveyTicket;

    // One survey request at a time, so an older PUT never lands after a
    // newer one.
    while (m_surveyRequestInFlight) {
        co_await qCoro(this, &EventSharingSettingsTabModel::surveyRequestEnded);
        if (!self) co_return;
        // A newer edit has its own save coming, so this one leaves without sending.
        if (ticket != m_surveyTicket) co_return;
    }
    if (!m_survey || !store) co_return;
    // A fixed copy, read after the wait. There is no suspension between leaving the loop and
    // setting the flag, so two saves cannot both get past it.
    const SharingSurveyData sent = *m_survey;
    m_surveyRequestInFlight = true;
    std::optional<SharingSurveyData> answer;
    std::optional<QString> failure;
    try {
        auto task = store->updateSharingSurvey(serverID, sent);
        answer = co_await task;
    } catch (const APIError& error) {
        // A cancelled request produces no message. Only a server error with the event-past code
        // shows the service's own text; other API errors get the general sentence.
        if (!error.isCancellation())
            failure = error.kind() == APIError::Kind::server && error.code() == sharingEventPastCode
                          ? error.message()
                          : settingsSaveFailureText();
    } catch (const std::exception&) {
        failure = settingsSaveFailureText();
    }
    if (!self) co_return;
    // Cleared before the signal, or a woken save would find the flag set and wait again. The
    // signal is queued so that waiting saves continue from the event loop, after this one has
    // dealt with its answer.
    m_surveyRequestInFlight = false;
    QMetaObject::invokeMethod(this, &EventSharingSettingsTabModel::surveyRequestEnded, Qt::QueuedConnection);

    // Overtaken by a newer edit: its answer is never written.
    if (ticket != m_surveyTicket) co_return;
    if (failure) {
        showSurveyFailure(*failure);
        co_return;
    }
    // The error is removed only if it is still the sentence this model put there, so an error set
    // by something else on the same tab stays.
    if (m_surveyFailureShown && tabRef && tabRef->error() == m_surveyFailureShown) tabRef->setError(std::nullopt);
    m_surveyFailureShown.reset();
    // An answer equal to the current survey changes nothing. A differing one replaces it and arms
    // the autosave again.
    if (answer) changeSurvey(*answer);
}

void EventSharingSettingsTabModel::showSurveyFailure(const QString& text) {
    SettingsTabController* tab = controller();
    if (!tab) return;
    // Remembered so that a later successful save can recognise its own sentence on the tab.
    m_surveyFailureShown = text;
    tab->setError(text);
}

void EventSharingSettingsTabModel::setSurveyTitle(const QString& text) {
    // Cut before the edit, so typing a 26th character at the end gives the same title and arms no
    // save. An emptied title is stored as an empty string, not as absent.
    const QString title = firstGraphemes(text, surveyTitleLimit);
    editSurvey([&](SharingSurveyData& survey) { survey.title = title; });
}

void EventSharingSettingsTabModel::addSurveyQuestion() {
    editSurvey([](SharingSurveyData& survey) {
        SharingSurveyQuestion question;
        // The id is what later edits look up. The numbered text is only a starting value, taken
        // from the current count: with two questions present the new one reads "Question 3".
        question.id = uuidText(QUuid::createUuid());
        question.text = QStringLiteral("Question ") + QString::number(survey.questions.size() + 1);
        question.allowMultipleChoice = true;
        question.choices = {QStringLiteral("Choice 1"), QStringLiteral("Choice 2")};
        question.allowOpenEnded = false;
        survey.questions.append(question);
    });
}

void EventSharingSettingsTabModel::setQuestionText(const QString& id, const QString& text) {
    editQuestion(id, [&](SharingSurveyQuestion& question) { question.text = text; });
}

void EventSharingSettingsTabModel::removeQuestion(const QString& id) {
    editSurvey([&](SharingSurveyData& survey) {
        survey.questions.removeIf([&](const SharingSurveyQuestion& question) { return question.id == id; });
    });
}

void EventSharingSettingsTabModel::setMultipleChoice(const QString& id, bool on) {
    // Only the flag changes. The choices stay in the record, so switching it back on finds them
    // again.
    editQuestion(id, [on](SharingSurveyQuestion& question) { question.allowMultipleChoice = on; });
}

void EventSharingSettingsTabModel::setOpenEnded(const QString& id, bool on) {
    editQuestion(id, [on](SharingSurveyQuestion& question) { question.allowOpenEnded = on; });
}

void EventSharingSettingsTabModel::setChoice(const QString& id, int index, const QString& text) {
    editQuestion(id, [&](SharingSurveyQuestion& question) {
        // A position outside the list leaves the question as it was, so no save is armed.
        if (index >= 0 && index < question.choices.size()) question.choices[index] = text;
    });
}

void EventSharingSettingsTabModel::removeChoice(const QString& id, int index) {
    editQuestion(id, [&](SharingSurveyQuestion& question) {
        // Later choices move down by one, so positions held by a caller are stale afterwards:
        // removing 0 from A, B, C puts B at 0.
        if (index >= 0 && index < question.choices.size()) question.choices.removeAt(index);
    });
}

void EventSharingSettingsTabModel::addChoice(const QString& id) {
    editQuestion(id, [](SharingSurveyQuestion& question) {
        question.choices.append(QStringLiteral("Choice ") + QString::number(question.choices.size() + 1));
    });
}
