#include "TemplatesManagerFixtures.h"

#include "ViewFixtures.h"

#include "Content/TemplatesManagerViewModel.h"

namespace TemplatesManagerFixtures {

namespace {

RemoteTemplate cardTemplate(const char* id, const QString& name, qint64 width, qint64 height,
                    QList<RemoteTemplateElement> elements, std::optional<QString> overlayType = std::nullopt) {
    RemoteTemplate templ;
    templ.id = QLatin1String(id);
    templ.name = name;
    templ.width = width;
    templ.height = height;
    templ.elements = std::move(elements);
    templ.overlayType = std::move(overlayType);
    return templ;
}

QList<RemoteTemplateElement> strip(qint64 width, qint64 height, int count) {
    QList<RemoteTemplateElement> elements;
    const double gap = width * 0.05;
    const double h = (height - gap * (count + 2)) / count;
    for (int i = 0; i < count; ++i)
        elements.append(RemoteTemplateElement::newPhotoSlot(gap, gap + i * (h + gap), width - 2 * gap, h, i));
    RemoteTemplateElement caption = RemoteTemplateElement::newText(gap, height - 2 * gap, width - 2 * gap, gap);
    caption.text = QStringLiteral("Summer Gala");
    elements.append(caption);
    return elements;
}

}  // namespace

bool make(ViewFixture& f, State state) {
    auto model = std::make_unique<TemplatesManagerViewModel>();
    switch (state) {
    case State::listed:
        model->templates()->setTemplates({
            cardTemplate("t1", QStringLiteral("Summer Gala 4x6"), 1200, 1800, strip(1200, 1800, 3)),
            cardTemplate("t2", QStringLiteral("Wedding landscape"), 1800, 1200,
                 {RemoteTemplateElement::newPhotoSlot(90, 90, 780, 1020, 0),
                  RemoteTemplateElement::newPhotoSlot(930, 90, 780, 1020, 1)}),
            cardTemplate("t3", QStringLiteral("A very long template name that cannot fit on one line of the card <b>x</b>"),
                 600, 1800, strip(600, 1800, 4)),
            cardTemplate("t4", QStringLiteral("Blank canvas"), 1200, 1200, {}),
            cardTemplate("t5", QStringLiteral("Zero height"), 600, 0, {RemoteTemplateElement::newPhotoSlot(0, 0, 600, 1, 0)}),
        });
        model->overlayFrames()->setTemplates({
            cardTemplate("f1", QStringLiteral("GIF frame"), 1280, 720,
                 {RemoteTemplateElement::newPhotoSlot(80, 80, 1120, 560, 0)}, QStringLiteral("gif")),
        });
        break;
    case State::deleting:
        model->templates()->setTemplates({cardTemplate("t1", QStringLiteral("Summer Gala 4x6"), 1200, 1800,
                                                       strip(1200, 1800, 3))});
        model->requestDelete(QStringLiteral("t1"));
        break;
    case State::empty: break;
    case State::error:
        model->setLoadError(QStringLiteral("The booth service could not be reached. Check the connection."));
        break;
    }
    model->setIsLoading(false);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
    f.screenModel = std::move(model);
    return true;
}

bool card(ViewFixture& f) {
    const RemoteTemplate templ =
        cardTemplate("t1", QStringLiteral("Summer Gala 4x6"), 1200, 1800, strip(1200, 1800, 3));
    f.properties.insert(QStringLiteral("templateId"), templ.id);
    f.properties.insert(QStringLiteral("name"), templ.name);
    f.properties.insert(QStringLiteral("sizeText"), TemplateCardListModel::sizeText(templ.width, templ.height));
    f.properties.insert(QStringLiteral("templateValue"), QVariant::fromValue(templ));
    f.properties.insert(QStringLiteral("hasElements"), true);
    f.properties.insert(QStringLiteral("thumbnailSize"), TemplateCardListModel::thumbnailSize(templ.width, templ.height));
    f.screenModel = std::make_unique<QObject>();   // the card takes no session
    return true;
}

}  // namespace TemplatesManagerFixtures
