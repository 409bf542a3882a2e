/*
 * Keeps the survey editor's rows in step with the question list while disturbing the view as
 * little as possible. setQuestions() builds the wanted rows with their numbers, then either resets
 * the model or lets syncKeyedRows() turn the old rows into the new ones. The Changes adapter
 * passes each of those steps on as the matching model signal.
 */
#include "SurveyQuestionEditorListModel.h"

#include "Core/KeyedRowSync.h"

#include <QHash>

int SurveyQuestionEditorListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SurveyQuestionEditorListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case QuestionIdRole: return row.question.id;
    case Qt::DisplayRole:
    // Plain views asking for the display role get the question text too.
    case TextRole: return row.question.text;
    case AllowMultipleChoiceRole: return row.question.allowMultipleChoice;
    case ChoicesRole: return row.question.choices;
    case AllowOpenEndedRole: return row.question.allowOpenEnded;
    case NumberRole: return row.number;
    default: return {};
    }
}

QHash<int, QByteArray> SurveyQuestionEditorListModel::roleNames() const {
    return {{QuestionIdRole, QByteArrayLiteral("questionId")},
            {TextRole, QByteArrayLiteral("text")},
            {AllowMultipleChoiceRole, QByteArrayLiteral("allowMultipleChoice")},
            {ChoicesRole, QByteArrayLiteral("choices")},
            {AllowOpenEndedRole, QByteArrayLiteral("allowOpenEnded")},
            {NumberRole, QByteArrayLiteral("number")}};
}

void SurveyQuestionEditorListModel::setQuestions(const QList<SharingSurveyQuestion>& questions) {
    QHash<QString, int> firstNumber;
    firstNumber.reserve(questions.size());
    QList<Row> target;
    target.reserve(questions.size());
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const SharingSurveyQuestion& question = questions.at(i);
        auto found = firstNumber.constFind(question.id);
        // The first position of an id is kept for its repeats: ids A, B, A give the numbers 1, 2,
        // 1.
        if (found == firstNumber.cend()) found = firstNumber.insert(question.id, int(i) + 1);
        const int number = *found;
        target.append({question.id, question, number});
    }

    struct Changes {
        SurveyQuestionEditorListModel* model;
        void beginRemove(int first, int last) { model->beginRemoveRows({}, first, last); }
        void endRemove() { model->endRemoveRows(); }
        // Qt counts the destination as it stands before the move and puts the row in front of it.
        // Moving row 0 behind row 1 therefore needs to = 2, not 1.
        void beginMove(int from, int to) { model->beginMoveRows({}, from, from, {}, to); }
        void endMove() { model->endMoveRows(); }
        void beginInsert(int at) { model->beginInsertRows({}, at, at); }
        void endInsert() { model->endInsertRows(); }
        void changed(int row) { Q_EMIT model->dataChanged(model->index(row), model->index(row)); }
    };
    const int before = count();
    // A whole other survey (no question kept): one reset instead of a
    // removal and an insertion per row.
    bool keepsAny = false;
    // One shared id is enough to keep the row-level path: from A, B to B, C the row of B survives.
    for (const Row& row : m_rows) {
        if (firstNumber.contains(row.id)) {
            keepsAny = true;
            break;
        }
    }
    // Clearing a filled list also lands here, as nothing is kept. An empty model skips the reset
    // and receives its first questions as insertions.
    if (!keepsAny && !m_rows.isEmpty()) {
        beginResetModel();
        m_rows = std::move(target);
        endResetModel();
    } else {
        syncKeyedRows(m_rows, target, Changes{this});
    }
    // Signalled after the rows have settled, and only when their number differs, so editing a
    // question's text leaves count alone.
    if (count() != before) Q_EMIT countChanged();
}
