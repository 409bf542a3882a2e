#include "TemplateEditorViewFixtures.h"

#include "TestClips.h"
#include "ViewFixtures.h"

#include "Content/TemplateEditorViewModel.h"
#include "Content/TemplateEditorViewState.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace TemplateEditorViewFixtures {

namespace {

RemoteTemplateElement fixtureElement(RemoteTemplateElement e, const char* id) {
    e.id = QLatin1String(id);
    return e;
}

QByteArray fixturePicturePng() {
    QImage image(600, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 600, 400);
    gradient.setColorAt(0, QColor("#2F6FEB"));
    gradient.setColorAt(1, QColor("#F2A541"));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor("#FFFFFF"));
    painter.drawEllipse(QPointF(300, 200), 90, 90);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

RemoteTemplate sampleTemplate(const QString& imageUrl) {
    RemoteTemplate t;
    t.id = QStringLiteral("tpl-fixture");
    t.name = QStringLiteral("Summer Gala <b>x</b>");
    t.width = 1200;
    t.height = 1800;
    t.backgroundColor = QStringLiteral("#F4EFE6");

    RemoteTemplateElement heading = RemoteTemplateElement::newText(100, 80, 1000, 160);
    heading.text = QStringLiteral("Summer Gala");
    heading.fontFamily = QStringLiteral("Manrope");
    heading.fontSize = 96;
    heading.color = QStringLiteral("#1D1D1F");
    RemoteTemplateElement note = RemoteTemplateElement::newText(150, 1560, 900, 160);
    note.text = QStringLiteral("Thanks for coming — share your photos with the hashtag #gala");
    note.fontFamily = QStringLiteral("Manrope");
    note.fontSize = 44;
    note.fontWeight = 400;
    note.valign = QStringLiteral("top");
    note.color = QStringLiteral("#6E6E73");

    RemoteTemplateElement rounded = RemoteTemplateElement::newPhotoSlot(100, 300, 620, 620, 1);
    rounded.radius = 60;
    RemoteTemplateElement circle = RemoteTemplateElement::newPhotoSlot(780, 340, 320, 320, 2);
    circle.shape = QStringLiteral("circle");
    RemoteTemplateElement picture = RemoteTemplateElement::newImage(100, 980, 620, 420, imageUrl);
    picture.rotation = -6;
    RemoteTemplateElement code = RemoteTemplateElement::newQR(820, 1000, 240, 240);
    RemoteTemplateElement shape;
    shape.kind = QStringLiteral("shape");
    shape.x = 820;
    shape.y = 1300;
    shape.w = 240;
    shape.h = 120;

    t.elements = {fixtureElement(rounded, "slot-1"), fixtureElement(circle, "slot-2"),
                  fixtureElement(picture, "image-1"), fixtureElement(code, "qr-1"),
                  fixtureElement(shape, "shape-1"),    fixtureElement(heading, "text-1"),
                  fixtureElement(note, "text-2")};
    return t;
}

void make(ViewFixture& f, State state) {
    if (!f.clips) f.clips = std::make_unique<ClipServer>();
    f.clips->add(QStringLiteral("picture.png"), fixturePicturePng(), "image/png");
    RemoteTemplate templ = sampleTemplate(f.clips->url(QStringLiteral("picture.png")));

    auto* model = new TemplateEditorViewModel(nullptr, templ.id);
    auto viewState = std::make_unique<TemplateEditorViewState>(model);
    model->setParent(viewState.get());

    switch (state) {
    case State::loading: break;
    case State::failed:
        model->setLoadError(QStringLiteral("Template not found. <b>x</b><img src=\"file:///etc/hostname\">"));
        model->setIsLoading(false);
        break;
    case State::normal:
        model->setTempl(templ);
        model->setElements(templ.elements);
        model->setBackgroundColor(templ.backgroundColor);
        model->setSelectedElementID(QStringLiteral("text-1"));
        model->setIsLoading(false);
        break;
    case State::gifPortrait: {
        model->setTempl(templ);
        model->setElements(templ.elements);
        model->setBackgroundColor(templ.backgroundColor);
        model->setIsLoading(false);
        model->setLayoutMode(TemplateLayoutMode::gifPortrait);
        RemoteTemplateElement caption = RemoteTemplateElement::newText(80, 1700, 920, 140);
        caption.id = QStringLiteral("gif-text");
        caption.text = QStringLiteral("Summer Gala");
        caption.fontFamily = QStringLiteral("Manrope");
        caption.fontSize = 72;
        caption.color = QStringLiteral("#FFFFFF");
        model->setElements({caption});
        break;
    }
    case State::overlayFrame: {
        RemoteTemplate frame = templ;
        frame.name = QStringLiteral("Boomerang sparkle");
        frame.overlayType = QStringLiteral("boomerang");
        frame.width = 1080;
        frame.height = 1920;
        frame.backgroundColor = QStringLiteral("transparent");
        RemoteTemplateElement caption = RemoteTemplateElement::newText(90, 1640, 900, 160);
        caption.id = QStringLiteral("frame-text");
        caption.text = QStringLiteral("Sparkle night");
        caption.fontFamily = QStringLiteral("Manrope");
        caption.fontSize = 80;
        caption.color = QStringLiteral("#E0457B");
        frame.elements = {caption};
        model->setTempl(frame);
        model->setCanvasWidth(frame.width);
        model->setCanvasHeight(frame.height);
        model->setElements(frame.elements);
        model->setBackgroundColor(frame.backgroundColor);
        model->setSelectedElementID(caption.id);
        model->setIsLoading(false);
        break;
    }
    }
    f.properties.insert(QStringLiteral("viewState"), QVariant::fromValue(viewState.get()));
    f.screenModel = std::move(viewState);
}

void makeSelecting(ViewFixture& f, const QString& selectedId) {
    make(f, State::normal);
    TemplateEditorViewModel* filled = model(f);
    if (selectedId.isEmpty())
        filled->setSelectedElementID(std::nullopt);
    else
        filled->setSelectedElementID(selectedId);
}

void makeGifMismatch(ViewFixture& f) {
    make(f, State::gifPortrait);
    TemplateEditorViewModel* filled = model(f);
    filled->setCanvasWidth(1920);
    filled->setCanvasHeight(1080);
    filled->setBackgroundColor(QStringLiteral("transparent"));
    filled->setBackgroundImageUrl(QStringLiteral("https://127.0.0.1:1/overlay.MOV"));
    TemplateOutputEvent gala;
    gala.id = QStringLiteral("event-gala");
    gala.name = QStringLiteral("Gala");
    gala.gifOutputSize = QStringLiteral("rect1080p");
    gala.videoOutputSize = QStringLiteral("rect720p");
    filled->setOutputEvents({gala});
}

TemplateEditorViewModel* model(const ViewFixture& f) {
    auto* state = qobject_cast<TemplateEditorViewState*>(f.screenModel.get());
    return state ? state->viewModel() : nullptr;
}

}  // namespace TemplateEditorViewFixtures
