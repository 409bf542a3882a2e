/*
 * Feeds a survey's questions and title from the live settings to QML and collects the guest's
 * answers. Questions flow from the settings into the list model, while answers live in two maps of
 * the overlay, keyed by question id, which the list reads back through its owner. Each changed
 * answer is stored first and announced to the list afterwards, so that views re-reading a row get
 * the new value. Submitting joins the current questions with the maps and passes the result to the
 * view model.
 */
#include "SharingSurveyOverlayModel.h"

#include "Booth/BoothViewModel.h"
#include "Model/BoothSettings.h"

// --- questions ----------------------------------------------------------------------

SharingSurveyQuestionListModel::SharingSurveyQuestionListModel(SharingSurveyOverlayModel* owner)
    : QAbstractListModel(owner), m_owner(owner) {}

QHash<int, QByteArray> SharingSurveyQuestionListModel::roleNames() const {
    return {{QuestionIdRole, "questionId"},         {QuestionTextRole, "questionText"},
            {ChoicesRole, "choices"},               {AllowOpenEndedRole, "allowOpenEnded"},
            {PlaceholderRole, "placeholder"},       {SelectedChoiceRole, "selectedChoice"},
            {OpenEndedTextRole, "openEndedText"}};
}

QVariant SharingSurveyQuestionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_questions.size()) return {};
    const SharingSurveyQuestion& question = m_questions.at(index.row());
    switch (role) {
    case QuestionIdRole: return question.id;
    case QuestionTextRole: return question.text;
    // A question without multiple choice gives an empty list even when it still holds choices, so
    // the view draws no choice rows.
    case ChoicesRole: return question.allowMultipleChoice ? question.choices : QStringList();
    case AllowOpenEndedRole: return question.allowOpenEnded;
    case PlaceholderRole: return SharingSurveyOverlayModel::placeholder(question);
    case SelectedChoiceRole: return m_owner->selectedChoice(question.id);
    case OpenEndedTextRole: return m_owner->openEndedText(question.id);
    default: return {};
    }
}

void SharingSurveyQuestionListModel::setQuestions(const QList<SharingSurveyQuestion>& questions) {
    // A reset makes views rebuild their rows, so an unchanged list must not cause one.
    if (questions == m_questions) return;
    beginResetModel();
    m_questions = questions;
    endResetModel();
}

// Runs on through the whole list after a match, because ids may repeat: with ids a, b, a, a change
// to "a" announces rows 0 and 2. An unknown id announces nothing.
void SharingSurveyQuestionListModel::answerChanged(const QString& questionId) {
    for (qsizetype row = 0; row < m_questions.size(); ++row) {
        if (m_questions.at(row).id != questionId) continue;
        const QModelIndex at = index(int(row));
        Q_EMIT dataChanged(at, at, {SelectedChoiceRole, OpenEndedTextRole});
    }
}

// --- the overlay --------------------------------------------------------------------

SharingSurveyOverlayModel::SharingSurveyOverlayModel(QObject* parent)
    : QObject(parent), m_questionList(new SharingSurveyQuestionListModel(this)) {}

SharingSurveyOverlayModel::~SharingSurveyOverlayModel() = default;

BoothViewModel* SharingSurveyOverlayModel::viewModel() const {
    return m_viewModel.data();
}

void SharingSurveyOverlayModel::setViewModel(BoothViewModel* viewModel) {
    if (viewModel == m_viewModel) return;
    // Without this the previous settings object would keep driving this overlay's title and
    // questions.
    for (const QMetaObject::Connection& c : std::as_const(m_settingsConnections)) disconnect(c);
    m_settingsConnections.clear();
    m_viewModel = viewModel;
    if (viewModel && viewModel->settings()) {
        BoothSettings* settings = viewModel->settings();
        m_settingsConnections << connect(settings, &BoothSettings::sharingSurveyTitleChanged, this,
                                         &SharingSurveyOverlayModel::titleChanged)
                              << connect(settings, &BoothSettings::sharingSurveyQuestionsChanged, this,
                                         &SharingSurveyOverlayModel::refreshQuestions);
    }
    // Sent only after the pointer is replaced, since listeners read the title through it. Stored
    // answers are left untouched by the switch.
    Q_EMIT viewModelChanged();
    Q_EMIT titleChanged();
    refreshQuestions();
}

void SharingSurveyOverlayModel::refreshQuestions() {
    // Without a view model or settings the list becomes empty.
    m_questionList->setQuestions(m_viewModel && m_viewModel->settings() ? m_viewModel->settings()->sharingSurveyQuestions()
                                                                        : QList<SharingSurveyQuestion>());
}

QString SharingSurveyOverlayModel::padTitle() const {
    return padTitle(m_viewModel && m_viewModel->settings() ? m_viewModel->settings()->sharingSurveyTitle()
                                                           : std::nullopt);
}

QString SharingSurveyOverlayModel::padTitle(const std::optional<QString>& title) {
    if (title && !title->isEmpty()) return *title;
    return tr("Quick survey");
}

QString SharingSurveyOverlayModel::placeholder(const SharingSurveyQuestion& question) {
    return question.allowMultipleChoice ? tr("Or write your own answer") : tr("Your answer");
}

void SharingSurveyOverlayModel::selectChoice(const QString& questionId, const QString& choice) {
    const auto existing = m_selectedChoices.constFind(questionId);
    // Setting the same value again stops here, so a field that writes back what it was just given
    // starts no signal loop. An id not yet in the map goes on, even with an empty value.
    if (existing != m_selectedChoices.constEnd() && *existing == choice) return;
    m_selectedChoices.insert(questionId, choice);
    m_questionList->answerChanged(questionId);
}

void SharingSurveyOverlayModel::setOpenEnded(const QString& questionId, const QString& text) {
    const auto existing = m_openEndedAnswers.constFind(questionId);
    if (existing != m_openEndedAnswers.constEnd() && *existing == text) return;
    m_openEndedAnswers.insert(questionId, text);
    m_questionList->answerChanged(questionId);
}

QList<SharingSurveyAnswer> SharingSurveyOverlayModel::answers(const QList<SharingSurveyQuestion>& questions,
                                                              const QHash<QString, QString>& selectedChoices,
                                                              const QHash<QString, QString>& openEndedAnswers) {
    QList<SharingSurveyAnswer> out;
    out.reserve(questions.size());
    for (const SharingSurveyQuestion& question : questions) {
        // Both parts start unset, so an unanswered question still yields an entry with its id.
        SharingSurveyAnswer answer{question.id, std::nullopt, std::nullopt};
        if (const auto choice = selectedChoices.constFind(question.id); choice != selectedChoices.constEnd())
            answer.choice = *choice;
        // Trimming only decides whether there is an answer; the text itself is kept as typed. "
        // " stays unset, while " yes " is passed on with its spaces.
        if (const auto typed = openEndedAnswers.constFind(question.id);
            typed != openEndedAnswers.constEnd() && !typed->trimmed().isEmpty())
            answer.openEnded = *typed;
        out.append(answer);
    }
    return out;
}

// Asks the settings for the questions anew, so answers to questions since removed are left out.
// With answers stored for q1 and q2 and settings now holding q2 and q3, it hands over q2 answered
// and q3 blank. Without a view model or settings it does nothing.
void SharingSurveyOverlayModel::submitAnswers() {
    if (!m_viewModel || !m_viewModel->settings()) return;
    m_viewModel->continuePastSharingSurvey(
        answers(m_viewModel->settings()->sharingSurveyQuestions(), m_selectedChoices, m_openEndedAnswers));
}

void SharingSurveyOverlayModel::setViewSize(QSizeF size) {
    // One signal covers the size and every measure derived from it, so an unchanged size spares
    // all those bindings. 800 × 600 counts as landscape and gives a head size of 54; a square
    // counts as portrait and gives 50.
    if (size == m_viewSize) return;
    m_viewSize = size;
    Q_EMIT layoutChanged();
}
