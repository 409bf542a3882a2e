#pragma once

#include "Model/RemoteSurveyField.h"

#include <QAbstractListModel>
#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BoothViewModel;
class SurveyViewModel;
Q_MOC_INCLUDE("Booth/BoothViewModel.h")

// How one survey row is drawn, chosen by the field's exact, case-sensitive
// `type`; any type not listed is a plain text question.
namespace SurveyRowKindType {
Q_NAMESPACE
QML_NAMED_ELEMENT(SurveyRowKind)
enum class SurveyRowKind { sectionTitle, richText, checkbox, date, segment, password, email, plainText };
Q_ENUM_NS(SurveyRowKind)
}  // namespace SurveyRowKindType
using SurveyRowKindType::SurveyRowKind;

// The rows of the survey screen, one per field of the stage in list order.
// Roles: fieldId, rowKind (the case name), rowLabel (the label, with " *" on required
// question rows), placeholder, and the row's current value as its binding
// reads it: textValue, isOn, segmentSelection, dateText / dateYear /
// dateMonth (0–11) / dateDay. Rows that share a field id share one answer.
class SurveyFieldListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The survey screen's model makes its rows.")
public:
    enum Role {
        FieldIdRole = Qt::UserRole + 1,
        RowKindRole,
        RowLabelRole,
        PlaceholderRole,
        TextValueRole,
        IsOnRole,
        SegmentSelectionRole,
        DateTextRole,
        DateYearRole,
        DateMonthRole,
        DateDayRole,
    };

    explicit SurveyFieldListModel(SurveyViewModel* owner);
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_fields.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<RemoteSurveyField>& fields() const { return m_fields; }
    // Replaces the rows when the list differs (a settings refresh).
    void setFields(const QList<RemoteSurveyField>& fields);
    // The value roles of every row of `fieldId` changed.
    void answerChanged(const QString& fieldId);

private:
    SurveyViewModel* m_owner;
    QList<RemoteSurveyField> m_fields;
};

// The guest survey screen (SurveyView): the stage's fields, the guest's
// answers (text per field id, kept only while the screen lives), whether
// "Continue" is enabled, the hand-over to the session controller, and the
// layout choice for the view's size.
//
// Answers: a checkbox stores "true"/"false", a segment the option text, a
// date the picked calendar day as "YYYY-MM-DDT00:00:00Z" (read back as that
// UTC day, so the picker never shows a neighbouring day), every text field
// its text untrimmed. An untouched field has no answer; an emptied one keeps
// an empty answer. Answers are never written to the debug log.
//
// GUI thread only.
class SurveyViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(StageKind stageKind READ stageKind WRITE setStageKind NOTIFY stageKindChanged)
    // The stage kind as QML sets it: true for postCapture.
    Q_PROPERTY(bool isPostCapture READ isPostCapture WRITE setIsPostCapture NOTIFY stageKindChanged)
    Q_PROPERTY(SurveyFieldListModel* fields READ fieldList CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY stageKindChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY stageKindChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY canContinueChanged)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY layoutChanged)
    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY layoutChanged)
    Q_PROPERTY(double headSize READ headSize NOTIFY layoutChanged)
    Q_PROPERTY(double listWidth READ listWidth NOTIFY layoutChanged)
    Q_PROPERTY(double pillWidth READ pillWidth NOTIFY layoutChanged)

public:
    enum class StageKind { preSession, postCapture };
    Q_ENUM(StageKind)
    using Answers = QMap<QString, QString>;

    explicit SurveyViewModel(QObject* parent = nullptr);
    ~SurveyViewModel() override;

    BoothViewModel* viewModel() const;
    void setViewModel(BoothViewModel* viewModel);
    StageKind stageKind() const { return m_stageKind; }
    void setStageKind(StageKind kind);
    bool isPostCapture() const { return m_stageKind == StageKind::postCapture; }
    void setIsPostCapture(bool on) { setStageKind(on ? StageKind::postCapture : StageKind::preSession); }
    SurveyFieldListModel* fieldList() const { return m_fieldList; }

    // The settings' fields of this stage, as they stand now.
    QList<RemoteSurveyField> fields() const;
    QString title() const;
    QString subtitle() const;

    static SurveyRowKind rowKind(const QString& type);
    // The kind's case name ("checkbox", "plainText", …), as the rows give it.
    static QString rowKindName(SurveyRowKind kind);
    static bool isDisplayOnly(SurveyRowKind kind) {
        return kind == SurveyRowKind::sectionTitle || kind == SurveyRowKind::richText;
    }
    static QString rowLabel(const RemoteSurveyField& field);
    static QString placeholder(SurveyRowKind kind);
    // Every required question row holds an answer that is not blank.
    static bool canContinue(const QList<RemoteSurveyField>& fields, const Answers& answers);
    bool canContinue() const { return canContinue(fields(), m_answers); }

    // The date answer of a picked calendar day, and the day an answer names
    // (nothing when it does not parse).
    static QString dateAnswer(QDate day);
    static std::optional<QDate> dayOfAnswer(const QString& answer);

    // What each binding reads for a field id.
    QString textValue(const QString& fieldId) const { return m_answers.value(fieldId); }
    bool isOn(const QString& fieldId) const { return m_answers.value(fieldId) == QLatin1String("true"); }
    QString segmentSelection(const QString& fieldId) const;
    // The picked day, else today (local calendar).
    QDate shownDate(const QString& fieldId) const;
    // The picker's face text for a day ("16 Dec 2026").
    static QString dateText(QDate day);
    // The popup's heading for a month (0–11) of a year ("December 2026").
    Q_INVOKABLE static QString monthTitle(int year, int month);
    // The options of a segment row, in order.
    Q_INVOKABLE static QStringList segmentOptions() { return {QStringLiteral("Yes"), QStringLiteral("No")}; }

    // The bindings' writes.
    Q_INVOKABLE void setText(const QString& fieldId, const QString& text);
    Q_INVOKABLE void setOn(const QString& fieldId, bool on);
    Q_INVOKABLE void setSegment(const QString& fieldId, const QString& option);
    // A day picked in the popup: month 0–11 as the calendar grid gives it.
    Q_INVOKABLE void pickDate(const QString& fieldId, int year, int month, int day);

    const Answers& answers() const { return m_answers; }
    // "Continue": the whole answer map to the session controller; nothing
    // while Continue is disabled.
    Q_INVOKABLE void submit();

    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size);
    bool isLandscape() const { return m_viewSize.width() > m_viewSize.height(); }
    double headSize() const { return isLandscape() ? 54 : 50; }
    double listWidth() const { return isLandscape() ? 520 : 640; }
    double pillWidth() const { return isLandscape() ? 300 : 340; }

Q_SIGNALS:
    void viewModelChanged();
    void stageKindChanged();
    void canContinueChanged();
    void layoutChanged();

private:
    void setAnswer(const QString& fieldId, const QString& value);
    void refreshFields();

    QPointer<BoothViewModel> m_viewModel;
    StageKind m_stageKind = StageKind::preSession;
    SurveyFieldListModel* m_fieldList;
    Answers m_answers;
    QSizeF m_viewSize;
    bool m_lastCanContinue = true;
    QList<QMetaObject::Connection> m_settingsConnections;
};
