#pragma once

#include "Model/EventReportBodies.h"
#include "Model/SharingSurveyData.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class BoothViewModel;
class SharingSurveyOverlayModel;
Q_MOC_INCLUDE("Booth/BoothViewModel.h")

// The sharing survey's questions in settings order. Roles: questionId,
// questionText, choices (the rows shown: none unless the question offers
// multiple choice), allowOpenEnded, placeholder, selectedChoice ("" when
// none) and openEndedText. Questions that share an id share their answers.
class SharingSurveyQuestionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sharing survey's model makes its questions.")
public:
    enum Role {
        QuestionIdRole = Qt::UserRole + 1,
        QuestionTextRole,
        ChoicesRole,
        AllowOpenEndedRole,
        PlaceholderRole,
        SelectedChoiceRole,
        OpenEndedTextRole,
    };

    explicit SharingSurveyQuestionListModel(SharingSurveyOverlayModel* owner);
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_questions.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setQuestions(const QList<SharingSurveyQuestion>& questions);
    void answerChanged(const QString& questionId);

private:
    SharingSurveyOverlayModel* m_owner;
    QList<SharingSurveyQuestion> m_questions;
};

// The sharing survey overlay (SharingSurveyOverlay): the title and
// questions of the live settings, the guest's choice and typed answer per
// question id (kept only while the overlay lives), the hand-over on
// "Continue", and the layout choice for the view's size. "Continue" is
// always enabled. GUI thread only.
class SharingSurveyOverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(SharingSurveyQuestionListModel* questions READ questionList CONSTANT)
    Q_PROPERTY(QString padTitle READ padTitle NOTIFY titleChanged)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY layoutChanged)
    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY layoutChanged)
    Q_PROPERTY(double headSize READ headSize NOTIFY layoutChanged)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY layoutChanged)
    Q_PROPERTY(double pillWidth READ pillWidth NOTIFY layoutChanged)

public:
    explicit SharingSurveyOverlayModel(QObject* parent = nullptr);
    ~SharingSurveyOverlayModel() override;

    BoothViewModel* viewModel() const;
    void setViewModel(BoothViewModel* viewModel);
    SharingSurveyQuestionListModel* questionList() const { return m_questionList; }

    // The settings' title when present and not empty (spaces included), else
    // "Quick survey".
    QString padTitle() const;
    static QString padTitle(const std::optional<QString>& title);
    QString subtitle() const { return tr("It takes ten seconds."); }
    static QString placeholder(const SharingSurveyQuestion& question);

    QString selectedChoice(const QString& questionId) const { return m_selectedChoices.value(questionId); }
    QString openEndedText(const QString& questionId) const { return m_openEndedAnswers.value(questionId); }
    Q_INVOKABLE void selectChoice(const QString& questionId, const QString& choice);
    Q_INVOKABLE void setOpenEnded(const QString& questionId, const QString& text);

    // One answer per question of `questions`, in order, from the two maps.
    static QList<SharingSurveyAnswer> answers(const QList<SharingSurveyQuestion>& questions,
                                              const QHash<QString, QString>& selectedChoices,
                                              const QHash<QString, QString>& openEndedAnswers);
    // "Continue": the answers to the questions the settings hold now, to the
    // session controller.
    Q_INVOKABLE void submitAnswers();

    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size);
    bool isLandscape() const { return m_viewSize.height() < m_viewSize.width(); }
    double headSize() const { return isLandscape() ? 54 : 50; }
    double columnWidth() const { return isLandscape() ? 520 : 640; }
    double pillWidth() const { return isLandscape() ? 300 : 340; }

Q_SIGNALS:
    void viewModelChanged();
    void titleChanged();
    void layoutChanged();

private:
    void refreshQuestions();

    QPointer<BoothViewModel> m_viewModel;
    SharingSurveyQuestionListModel* m_questionList;
    QHash<QString, QString> m_selectedChoices;
    QHash<QString, QString> m_openEndedAnswers;
    QSizeF m_viewSize;
    QList<QMetaObject::Connection> m_settingsConnections;
};
