#pragma once

#include "Model/SharingSurveyData.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The questions of the sharing survey editor, one row per question in list
// order, keyed by the question's id: setQuestions() brings the rows to a new
// list with row-level signals only (an edited question is one dataChanged,
// an added one one insert), so the delegate being typed into stays and
// keeps its focus. Ids listed twice are two rows. A list that keeps none of
// the current ids (another survey) resets the model.
//
// Roles: questionId, text, allowMultipleChoice, choices (a string list),
// allowOpenEnded, and number: the position of the first question with the
// row's id, plus one (what the editor labels "Question N").
//
// Main thread only.
class SurveyQuestionEditorListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sharing tab's model holds the question list.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { QuestionIdRole = Qt::UserRole + 1, TextRole, AllowMultipleChoiceRole, ChoicesRole, AllowOpenEndedRole, NumberRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    void setQuestions(const QList<SharingSurveyQuestion>& questions);

Q_SIGNALS:
    void countChanged();

private:
    struct Row {
        QString id;
        SharingSurveyQuestion question;
        int number = 1;
        bool operator==(const Row&) const = default;
    };
    QList<Row> m_rows;
};
