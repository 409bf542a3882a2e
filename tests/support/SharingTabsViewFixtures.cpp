/*
 * Builds the models behind the sharing and live gallery settings tabs, for views shown without a
 * service. Both public makers first call one helper that sets up a store, an event and an editor,
 * then add the tab's own model under "model". The helper clears the fixture's properties, so it
 * has to run before anything else is inserted.
 */
#include "SharingTabsViewFixtures.h"

#include "ViewFixtures.h"

#include "Service/EventStore.h"
#include "Settings/EventLiveGallerySettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/EventSharingSettingsTabModel.h"
#include "Settings/SettingsTabController.h"

namespace SharingTabsViewFixtures {

namespace {

EventSettingsViewModel* makeEditorForSharingTabs(ViewFixture& f, const QString& boothType, SettingsTab tab,
                                                 SettingsTabKind kind, const QVariantMap& edits) {
    auto store = std::make_unique<EventStore>();
    BoothEvent event = store->addEvent(QStringLiteral("Summer Gala"));
    // addEvent() returned into a local copy, so these changes reach the store only through
    // update().
    event.boothType = boothType;
    event.serverID.reset();
    store->update(event);
    auto* editor = new EventSettingsViewModel(store.get());
    editor->open(store.get(), event, {});
    editor->selectTab(tab);
    SettingsTabController* controller = editor->controller(kind);
    // The edits go in before show() and before the tab's model exists, so that model is built on
    // an editor already holding them.
    for (auto it = edits.begin(); it != edits.end(); ++it) controller->setField(it.key(), it.value());
    controller->show();
    f.properties.clear();
    f.properties.insert(QStringLiteral("editorModel"), QVariant::fromValue<QObject*>(editor));
    // Moving the smart pointer does not move the store itself, so the address the editor was given
    // stays valid while the fixture holds it.
    f.screenModel = std::move(store);
    return editor;
}

}  // namespace

void makeSharingTab(ViewFixture& f, const QString& boothType, const QString& sub, const QVariantMap& edits,
                    const std::optional<SharingSurveyData>& survey) {
    EventSettingsViewModel* editor =
        makeEditorForSharingTabs(f, boothType, SettingsTab::sharing, SettingsTabKind::sharing, edits);
    auto* model = new EventSharingSettingsTabModel(editor);
    model->setEditor(editor);
    model->setLoadedSurvey(survey);
    model->select(sub);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
}

void makeLiveGalleryTab(ViewFixture& f, const QString& sub, const QVariantMap& edits) {
    EventSettingsViewModel* editor =
        makeEditorForSharingTabs(f, QStringLiteral("iPad"), SettingsTab::liveGallery, SettingsTabKind::liveGallery, edits);
    auto* model = new EventLiveGallerySettingsTabModel(editor);
    model->setEditor(editor);
    model->select(sub);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
}

// With a count of 4, Q1 to Q3 take the listed texts and Q4 falls back to "Question 4". Only Q3 is
// open-ended and single-choice, and it still has the Yes and No choices. A count of 0 gives an
// enabled survey with a title and no questions.
SharingSurveyData demoSurvey(int count) {
    SharingSurveyData survey;
    survey.enabled = true;
    survey.title = QStringLiteral("After the party");
    const QStringList texts{QStringLiteral("How did you hear about us?"), QStringLiteral("Would you book a booth?"),
                            QStringLiteral("Anything else?")};
    for (int i = 0; i < count; ++i) {
        SharingSurveyQuestion question;
        question.id = QStringLiteral("Q%1").arg(i + 1);
        question.text = texts.value(i, QStringLiteral("Question %1").arg(i + 1));
        question.allowMultipleChoice = i != 2;
        question.choices = i == 0 ? QStringList{QStringLiteral("Instagram"), QStringLiteral("A friend")}
                                  : QStringList{QStringLiteral("Yes"), QStringLiteral("No")};
        question.allowOpenEnded = i == 2;
        survey.questions.append(question);
    }
    return survey;
}

}  // namespace SharingTabsViewFixtures
