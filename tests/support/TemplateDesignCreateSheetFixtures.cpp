#include "TemplateDesignCreateSheetFixtures.h"

#include "ViewFixtures.h"

#include "Content/TemplateDesignCreateSheetModel.h"

namespace TemplateDesignCreateSheetFixtures {

void make(ViewFixture& f, State state) {
    auto model = std::make_unique<TemplateDesignCreateSheetModel>();
    switch (state) {
    case State::root: break;
    case State::aspectPortrait: model->chooseSingle(QStringLiteral("portrait")); break;
    case State::layout2x6: model->chooseMulti(QStringLiteral("2x6")); break;
    case State::layout4x6: model->chooseMulti(QStringLiteral("4x6")); break;
    case State::overlayGif: model->showOverlay(QStringLiteral("gif")); break;
    case State::error:
        // A typed size whose creation failed: the button is ready again.
        model->setCustomWidth(QStringLiteral("600"));
        model->setCustomHeight(QStringLiteral("1800"));
        model->createCustom();
        f.properties.insert(QStringLiteral("scrolledToEnd"), true);
        break;
    }
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
    f.screenModel = std::move(model);
}

}  // namespace TemplateDesignCreateSheetFixtures
