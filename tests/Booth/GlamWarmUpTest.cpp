// A session whose print template uses the glam retouch warms the face model
// up when it starts, even before the open check; other sessions leave it be.

#include "BoothModelFixture.h"

#include "Platform/FaceDetector.h"

#include <QThreadPool>

namespace {

struct GlamWarmUpCase {
    const char* name;
    bool templatePresent;
    // Counts only when templatePresent is true; without a template the loop never reads it.
    bool templateGlam;
    bool glamAllowed;
    bool boothOpen;
    bool warms;
};

}  // namespace

TEST_F(BoothModelTest, AStartWarmsTheGlamUpOnlyWhenItsTemplateWillUseIt) {
    const GlamWarmUpCase cases[] = {
        {"glam template, allowed", true, true, true, true, true},
        {"glam template, booth closed", true, true, true, false, true},
        {"glam template, glam not allowed", true, true, false, true, false},
        {"template without glam", true, false, true, true, false},
        {"no template", false, false, true, true, false},
    };
    for (const GlamWarmUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings->setGlamFilterEnabled(c.glamAllowed);
        if (c.templatePresent) {
            RemoteTemplate printTemplate;
            printTemplate.id = QStringLiteral("glam-warm-up");
            printTemplate.glamEnabled = c.templateGlam;
            printTemplate.glamIntensity = 60;
            settings->setRemoteTemplate(printTemplate);
        } else {
            // The settings outlive each turn of the loop, so the template of the case before has
            // to be cleared here, or "no template" would run with one.
            settings->setRemoteTemplate(std::nullopt);
        }
        BoothViewModel& m = makeModel();
        m.setBoothOpenManually(c.boothOpen);
        // Work already queued on the global pool finishes first, so a detection it makes falls
        // into `before` and is not taken for a warm-up by the start.
        QThreadPool::globalInstance()->waitForDone();
        // The count is static and carries over from case to case, so only its growth tells
        // anything.
        const quint64 before = FaceDetector::detectionCount();

        m.start(CaptureMode::photo, true);
        // A warm-up still running on the pool would otherwise be missed by the check below.
        QThreadPool::globalInstance()->waitForDone();

        EXPECT_EQ(FaceDetector::detectionCount() > before, c.warms);
    }
}
