#include "ModesViewFixtures.h"

#include "Fixtures.h"
#include "LibraryPickerFixtures.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Model/ModesSettingsUpdate.h"
#include "Model/RemoteEvent.h"
#include "Service/EventStore.h"
#include "Settings/EventModesSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTabController.h"

namespace ModesViewFixtures {

bool makeModesTab(ViewFixture& f, const QString& boothType, const QString& sub, const QVariantMap& edits,
                  const std::function<void(EventModesSettingsTabModel&)>& then) {
    auto store = std::make_unique<EventStore>();
    BoothEvent event = store->addEvent(QStringLiteral("Summer Gala"));
    event.boothType = boothType;
    event.serverID = QStringLiteral("evt_summer_gala");
    store->update(event);
    auto* editor = new EventSettingsViewModel(store.get());
    editor->open(store.get(), event, {});
    editor->selectTab(SettingsTab::modes);
    editor->setModesSub(sub);
    SettingsTabController* tab = editor->controller(SettingsTabKind::modes);
    auto* form = tab ? dynamic_cast<ModesSettingsForm*>(tab->form()) : nullptr;
    if (!form) return false;
    tab->show();
    if (!waitUntil([tab] { return !tab->loading(); }, 5000)) return false;
    tab->setError(std::nullopt);

    RemoteEvent remote = RemoteEvent::fromJson(Fixtures::eventDocument());
    // The template cards draw their pictures: served here, not fetched from outside.
    LibraryPickerFixtures::serveTemplatePictures(f, editor, remote.templates);
    ModesSettingsUpdate loaded = ModesSettingsUpdate::fromRemote(remote);
    LibraryPickerFixtures::serveTemplatePictures(f, editor, loaded.selectedTemplates);
    form->setLoadedValue(loaded);
    tab->setAiCaptureExpanded(!remote.aiPrompts.isEmpty());
    for (auto it = edits.begin(); it != edits.end(); ++it) tab->setField(it.key(), it.value());

    QList<RemoteAiPrompt> prompts = remote.aiPrompts;
    RemoteAiPrompt local;
    local.id = QStringLiteral("ai_local_file");
    local.name = QStringLiteral("Local file preview");
    local.previewImageUrl = QStringLiteral("file:///etc/passwd");
    prompts.append(local);
    auto* model = new EventModesSettingsTabModel(editor);
    model->setEditor(editor);
    model->setAccountLists(remote.templates, prompts);
    if (then) {
        then(*model);
        // An action that saves at once fails here (no token): its banner goes.
        if (!waitUntil([tab] { return !tab->saving(); }, 5000)) return false;
        tab->setError(std::nullopt);
    }

    f.properties.clear();
    f.properties.insert(QStringLiteral("editorModel"), QVariant::fromValue<QObject*>(editor));
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    f.screenModel = std::move(store);
    return true;
}

bool makeModesSection(ViewFixture& f, const QString& boothType, const QString& sub) {
    // Clips on hosts that do not exist here would make their tiles warn.
    QVariantMap noClips;
    for (const char* key : {"slowMoIntroVideoUrl", "slowMoOutroVideoUrl", "slowMoSoundtrackUrl", "videoIntroUrl",
                            "videoOutroUrl"})
        noClips.insert(QString::fromLatin1(key), QVariant());
    if (!makeModesTab(f, boothType, sub, noClips)) return false;
    auto* model = qobject_cast<EventModesSettingsTabModel*>(f.properties.value(QStringLiteral("model")).value<QObject*>());
    if (!model || !model->controller()) return false;
    f.properties.clear();
    f.properties.insert(QStringLiteral("tabModel"), QVariant::fromValue<QObject*>(model));
    f.properties.insert(QStringLiteral("values"), model->controller()->form()->values());
    return true;
}

bool makeTimelineTab(ViewFixture& f, int preset) {
    return makeModesTab(
        f, QStringLiteral("360"), QStringLiteral("video360"),
        {{QStringLiteral("slowMoRecordingSeconds"), 8.0},
         {QStringLiteral("slowMoReverseBoomerang"), true},
         {QStringLiteral("slowMoIntroVideoUrl"), QVariant()},
         {QStringLiteral("slowMoOutroVideoUrl"), QVariant()}},
        [preset](EventModesSettingsTabModel& tab) { tab.applyPresetAt(preset); });
}

}  // namespace ModesViewFixtures
