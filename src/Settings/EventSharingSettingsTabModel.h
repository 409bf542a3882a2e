#pragma once

#include "Model/SharingSettingsUpdate.h"
#include "Model/SharingSurveyData.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTabController.h"
#include "Settings/SharingSubSection.h"
#include "Settings/SurveyQuestionEditorListModel.h"
#include "UI/MacNavItem.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

// What the sharing tab shows and does, for EventSharingSettingsTab. It edits
// the editor's sharing body through the editor's sharing controller (which
// loads it, autosaves it 1.2 s after the last edit and saves it) and keeps
// the selected section in the editor (`sharingSub`), so both outlive the
// tab's view. The event's sharing survey is this model's own: it is loaded
// when the model gets its editor and saved apart.
//
// Sections: a "Virtual" event offers Email alone, without a switch, and its
// e-mail rows are always editable; every other booth type offers Email,
// Text, AirDrop, QR Code and Survey. The switches of Email, Text, AirDrop
// and QR Code add or remove "email", "sms", "airDrop" or "qrCode" in the
// body's set (other members, such as "print", stay) and save at once; the
// edit also arms the autosave, which saves again. Survey's switch shows once
// the survey has loaded and writes only its `enabled`.
//
// Text rows write an emptied field as absent; the saved body then sends that
// key as null when the event held it (the controller's clearing rule).
//
// The survey: edits change the record as a whole and arm its own autosave
// (1.2 s after the last edit; a load arms nothing); one PUT at a time, and a
// save whose edit was overtaken by a newer one never writes its answer back.
// A failed save leaves the edits in place and shows "Couldn't save changes.
// Try again." on the tab (a refusal with "EVENT_PAST": the service's
// message); the next successful survey save takes that sentence away. An
// edit still waiting when the model goes is sent at once.
//
// Main thread only.
class EventSharingSettingsTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventSettingsViewModel* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(SettingsTabController* controller READ controller NOTIFY editorChanged)
    Q_PROPERTY(QString boothType READ boothType NOTIFY editorChanged)
    Q_PROPERTY(QStringList subSections READ subSectionTitles NOTIFY editorChanged)
    Q_PROPERTY(QQmlListProperty<MacNavItem> navItems READ navItems NOTIFY editorChanged)
    Q_PROPERTY(QString activeSub READ activeSubTitle NOTIFY activeSubChanged)
    Q_PROPERTY(QString description READ description NOTIFY activeSubChanged)
    // The case name of the active section: email, sms, airDrop, qrCode, survey.
    Q_PROPERTY(QString content READ content NOTIFY activeSubChanged)
    Q_PROPERTY(bool hasHeaderToggle READ hasHeaderToggle NOTIFY togglesChanged)
    Q_PROPERTY(bool headerToggleOn READ headerToggleOn NOTIFY togglesChanged)

    Q_PROPERTY(bool emailOn READ emailOn NOTIFY formChanged)
    Q_PROPERTY(bool smsOn READ smsOn NOTIFY formChanged)
    Q_PROPERTY(QString subjectPlaceholder READ subjectPlaceholder NOTIFY editorChanged)
    Q_PROPERTY(QString smsPlaceholder READ smsPlaceholder NOTIFY editorChanged)

    Q_PROPERTY(bool loadingSurvey READ loadingSurvey NOTIFY surveyChanged)
    Q_PROPERTY(bool hasSurvey READ hasSurvey NOTIFY surveyChanged)
    Q_PROPERTY(bool surveyEnabled READ surveyEnabled NOTIFY surveyChanged)
    Q_PROPERTY(QString surveyTitle READ surveyTitle NOTIFY surveyChanged)
    Q_PROPERTY(QString surveyTitleCounter READ surveyTitleCounter NOTIFY surveyChanged)
    Q_PROPERTY(SurveyQuestionEditorListModel* questions READ questions CONSTANT)

public:
    explicit EventSharingSettingsTabModel(QObject* parent = nullptr);
    ~EventSharingSettingsTabModel() override;

    // Most characters, as the user sees them, a typed survey title keeps.
    static constexpr int surveyTitleLimit = 25;
    // The first `limit` grapheme clusters of `text` (emoji with their joiners
    // and letters with their combining marks stay whole).
    static QString firstGraphemes(const QString& text, int limit);
    static int graphemeCount(const QString& text);
    // The survey editor's colours by role ("counter", "buttonFill",
    // "buttonInk") in the light or dark palette.
    Q_INVOKABLE static QColor surveyColor(const QString& role, bool light);

    EventSettingsViewModel* editor() const { return m_editor; }
    void setEditor(EventSettingsViewModel* editor);
    SettingsTabController* controller() const;
    QString boothType() const;
    // The survey's wait after its last edit (tests shorten it).
    void setSurveyPause(std::chrono::milliseconds pause) { m_surveyPause.setInterval(pause); }

    QList<SharingSubSection> subSections() const;
    QStringList subSectionTitles() const;
    QQmlListProperty<MacNavItem> navItems();
    const QList<MacNavItem*>& navItemList() const { return m_navItems; }
    SharingSubSection activeSub() const;
    QString activeSubTitle() const { return rawValue(activeSub()); }
    static QString macDescription(SharingSubSection sub);
    QString description() const { return macDescription(activeSub()); }
    QString content() const;
    // A navigation row was chosen: the offered section of that exact title
    // becomes the editor's selection; any other text changes nothing.
    Q_INVOKABLE void select(const QString& id);

    // A section's switch: none for "Virtual", none for Survey until the
    // survey has loaded.
    bool hasToggle(SharingSubSection sub) const;
    bool toggleOn(SharingSubSection sub) const;
    void setToggle(SharingSubSection sub, bool on);
    bool hasHeaderToggle() const { return hasToggle(activeSub()); }
    bool headerToggleOn() const { return toggleOn(activeSub()); }
    Q_INVOKABLE void setHeaderToggle(bool on) { setToggle(activeSub(), on); }

    bool emailOn() const;
    bool smsOn() const;
    QString subjectPlaceholder() const;
    QString smsPlaceholder() const;
    // One of the optional texts: an empty text clears it, any other is
    // stored as typed.
    Q_INVOKABLE void setOptionalText(const QString& field, const QString& text);
    Q_INVOKABLE void setEmailMessagingEnabled(bool on);

    // The survey.
    bool loadingSurvey() const { return m_loadingSurvey; }
    bool hasSurvey() const { return m_survey.has_value(); }
    const std::optional<SharingSurveyData>& survey() const { return m_survey; }
    bool surveyEnabled() const { return m_survey && m_survey->enabled; }
    QString surveyTitle() const { return m_survey ? m_survey->title.value_or(QString()) : QString(); }
    QString surveyTitleCounter() const;
    SurveyQuestionEditorListModel* questions() const { return m_questions; }
    bool surveyAutosaveArmed() const { return m_surveyPause.isActive(); }

    QCoro::Task<void> loadSurvey();
    // A survey as a load gives it (arms no autosave): previews and fixtures.
    void setLoadedSurvey(const std::optional<SharingSurveyData>& survey) { setSurvey(survey); }
    void scheduleSurveyAutosave();
    QCoro::Task<void> saveSurvey();

    Q_INVOKABLE void setSurveyTitle(const QString& text);
    Q_INVOKABLE void addSurveyQuestion();
    Q_INVOKABLE void setQuestionText(const QString& id, const QString& text);
    Q_INVOKABLE void removeQuestion(const QString& id);
    Q_INVOKABLE void setMultipleChoice(const QString& id, bool on);
    Q_INVOKABLE void setOpenEnded(const QString& id, bool on);
    // Choices by position from 0.
    Q_INVOKABLE void setChoice(const QString& id, int index, const QString& text);
    Q_INVOKABLE void removeChoice(const QString& id, int index);
    Q_INVOKABLE void addChoice(const QString& id);

Q_SIGNALS:
    void editorChanged();
    void activeSubChanged();
    void togglesChanged();
    void formChanged();
    void surveyChanged();
    // A survey request has come back.
    void surveyRequestEnded();

private:
    using SurveyEdit = std::function<void(SharingSurveyData&)>;
    using QuestionEdit = std::function<void(SharingSurveyQuestion&)>;
    SharingSettingsForm* form() const;
    void followForm();
    void bodyChanged();
    void rebuildNavItems();
    void refreshToggles();
    // A change of the survey by the operator (or a save's answer): set and,
    // when it differs, arm the autosave.
    void changeSurvey(const SharingSurveyData& next);
    void editSurvey(const SurveyEdit& edit);
    void editQuestion(const QString& id, const QuestionEdit& edit);
    void setSurvey(const std::optional<SharingSurveyData>& survey);
    void showSurveyFailure(const QString& text);

    QPointer<EventSettingsViewModel> m_editor;
    QList<MacNavItem*> m_navItems;
    QString m_navBoothType;
    SurveyQuestionEditorListModel* m_questions = nullptr;
    std::optional<SharingSurveyData> m_survey;
    bool m_loadingSurvey = false;
    bool m_surveyLoadStarted = false;
    QTimer m_surveyPause;
    // Bumped by every scheduling: a save of an older ticket was overtaken.
    quint64 m_surveyTicket = 0;
    bool m_surveyRequestInFlight = false;
    // The sentence a failed survey save put on the tab, until a save succeeds.
    std::optional<QString> m_surveyFailureShown;
};
