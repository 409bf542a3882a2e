// One keystroke into the text of question 150 of a 300-question sharing
// survey on the sharing tab, offscreen: the model's edit (the survey copied
// and compared, the question list told one changed row) and the view's
// update through its next polish. The peer replaces the whole survey with
// another of 300 questions, which resets the list (every question editor
// made anew). Targets: a median keystroke of at most 2 ms GUI time, and at
// most 0.1 of the replacement.

#include "BenchTable.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"

#include "Model/BoothEvent.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/EventSharingSettingsTabModel.h"
#include "UI/Font.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <vector>

namespace survey_question_typing_bench {

constexpr int questionCount = 300;

SharingSurveyData surveyOf(const QString& idPrefix) {
    SharingSurveyData survey;
    survey.enabled = true;
    survey.title = QStringLiteral("After the party");
    for (int i = 0; i < questionCount; ++i) {
        SharingSurveyQuestion question;
        question.id = idPrefix + QString::number(i);
        question.text = QStringLiteral("Question %1").arg(i + 1);
        question.allowMultipleChoice = i % 2 == 0;
        question.choices = {QStringLiteral("Choice 1"), QStringLiteral("Choice 2")};
        question.allowOpenEnded = i % 3 == 0;
        survey.questions.append(question);
    }
    return survey;
}

// The editor, the tab's model with a loaded survey, and the tab on screen.
struct SurveyTab {
    EventSettingsViewModel editor;
    EventSharingSettingsTabModel model;
    QmlViewLoader loader;
    bool loaded = false;

    SurveyTab() {
        BoothEvent event = BoothEvent::make(QStringLiteral("Bench Gala"));
        event.boothType = QStringLiteral("iPad");
        editor.open(nullptr, event, {});
        editor.selectTab(SettingsTab::sharing);
        editor.setSharingSub(SharingSubSection::survey);
        model.setEditor(&editor);
        model.setLoadedSurvey(surveyOf(QStringLiteral("A")));
        QString error;
        loaded = loader.load(QStringLiteral("EventSharingSettingsTab"),
                             {{QStringLiteral("editorModel"), QVariant::fromValue<QObject*>(&editor)},
                              {QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}},
                             1100, 900, &error);
        QCoreApplication::processEvents();
    }
    // Lets the view take the change in: bindings ran already; the polish
    // and the scene graph sync of the next frame follow.
    void settle() {
        QCoreApplication::processEvents();
        loader.window()->contentItem()->polish();
        QCoreApplication::processEvents();
    }
};

void report(benchmark::State& state, std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
}

void TypeIntoQuestion150(benchmark::State& state) {
    SurveyTab tab;
    if (!tab.loaded || !tab.loader.item(QStringLiteral("question_150"))) {
        state.SkipWithError("the survey editor did not load its questions");
        return;
    }
    const QString id = QStringLiteral("A149");
    QString text = QStringLiteral("Question 150");
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < 200; ++i) {
            text += QLatin1Char(char('a' + i % 26));
            QElapsedTimer timer;
            timer.start();
            tab.model.setQuestionText(id, text);
            tab.settle();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    report(state, times);
    if (tab.model.survey()->questions.at(149).text != text) state.SkipWithError("the question was not written");
}

void ReplaceWholeSurvey(benchmark::State& state) {
    SurveyTab tab;
    if (!tab.loaded) {
        state.SkipWithError("the survey editor did not load");
        return;
    }
    std::vector<double> times;
    int n = 0;
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < 5; ++i) {
            const SharingSurveyData other = surveyOf(QStringLiteral("R%1-").arg(++n));
            QElapsedTimer timer;
            timer.start();
            tab.model.setLoadedSurvey(other);
            tab.settle();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    report(state, times);
    if (!tab.loader.item(QStringLiteral("question_300"))) state.SkipWithError("the questions were not remade");
}

}  // namespace survey_question_typing_bench

using namespace survey_question_typing_bench;

BENCHMARK(TypeIntoQuestion150)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReplaceWholeSurvey)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    Font::registerApplicationFaces();
    using namespace BenchTable;
    const int result = run(
        argc, argv,
        {
            {"sharing survey, a keystroke into question 150 of 300 (median of 200)",
             Figure("TypeIntoQuestion150", "median_ms"), std::nullopt, "", "ms", atMost(2)},
            {"sharing survey keystroke against replacing the whole survey (median of 5)",
             Figure("TypeIntoQuestion150", "median_ms"), Figure("ReplaceWholeSurvey", "median_ms"),
             "the whole survey replaced (a list reset)", "ms", ratioAtMost(0.1)},
        });
    TestEnvironment::tearDown();
    return result;
}
