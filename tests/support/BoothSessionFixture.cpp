/*
 * Brings a booth session into the state a JSON description asks for. apply() writes settings and
 * templates first, creates the view model over them once, and only then drives mode, stage,
 * frames, capture and stickers through it. Settings are written by name through Qt's property
 * system, with explicit wrapping for the types a plain JSON value cannot fill. viewModel()
 * dereferences a pointer that stays null until apply() has got past the settings and templates, so
 * it must not be called earlier.
 */
#include "BoothSessionFixture.h"

#include "ScriptedDSLRCamera.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Model/BoothSettings.h"
#include "Model/CaptureMode.h"
#include "Model/RemoteStickerSetData.h"
#include "Model/RemoteSurveyField.h"
#include "Model/RemoteTemplate.h"
#include "Model/SharingSurveyData.h"
#include "Platform/CameraDeviceMonitor.h"

#include <QJsonArray>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPainter>

namespace {

// Accepts exactly two positive whole numbers: [1920, 1280] becomes 1920 x 1280, while [1920] or
// [0, 1280] gives nullopt. A missing key also ends there, because toArray() turns it into an empty
// array.
std::optional<QSize> sizeFromJson(const QJsonValue& value) {
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2 || pair.at(0).toInt() <= 0 || pair.at(1).toInt() <= 0) return std::nullopt;
    return QSize(pair.at(0).toInt(), pair.at(1).toInt());
}

// Matches the enumerator's exact spelling, including case. The ok flag decides, since the returned
// number alone does not tell a match from a miss.
std::optional<BoothStage> stageNamed(const QString& name) {
    const QMetaEnum stages = QMetaEnum::fromType<BoothStage>();
    bool ok = false;
    const int value = stages.keyToValue(name.toLatin1().constData(), &ok);
    if (!ok) return std::nullopt;
    return BoothStage(value);
}

// A value that is not an array gives an empty list. Whatever Record::fromJson throws is left to
// the caller, so calls belong inside writeBoothSetting's try block.
template <typename Record>
QList<Record> sessionRecordList(const QJsonValue& value) {
    QList<Record> out;
    for (const QJsonValue& item : value.toArray()) out.append(Record::fromJson(item.toObject()));
    return out;
}

// Writes a live setting by property name; an optional text takes a plain one,
// survey fields, sharing-survey questions and the sticker set take their JSON
// documents (null: no sticker set).
bool writeBoothSetting(BoothSettings& settings, const QString& name, const QJsonValue& value) {
    const QMetaObject* meta = settings.metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index < 0) return false;
    const QMetaProperty property = meta->property(index);
    // toVariant() would deliver a plain string here, not the std::optional<QString> the property
    // holds, so the value is wrapped by hand. Null clears the text; a number or flag is refused.
    if (property.metaType() == QMetaType::fromType<std::optional<QString>>()) {
        if (!value.isString() && !value.isNull()) return false;
        const std::optional<QString> text = value.isNull() ? std::nullopt : std::optional(value.toString());
        return property.write(&settings, QVariant::fromValue(text));
    }
    // The fromJson readers report a bad document by throwing; the catch below turns that into
    // false, so apply() can name the setting.
    try {
        if (property.metaType() == QMetaType::fromType<QList<RemoteSurveyField>>())
            return property.write(&settings, QVariant::fromValue(sessionRecordList<RemoteSurveyField>(value)));
        if (property.metaType() == QMetaType::fromType<QList<SharingSurveyQuestion>>())
            return property.write(&settings, QVariant::fromValue(sessionRecordList<SharingSurveyQuestion>(value)));
        if (property.metaType() == QMetaType::fromType<std::optional<RemoteStickerSetData>>()) {
            const std::optional<RemoteStickerSetData> set =
                value.isNull() ? std::nullopt : std::optional(RemoteStickerSetData::fromJson(value.toObject()));
            return property.write(&settings, QVariant::fromValue(set));
        }
    } catch (const std::exception&) {
        return false;
    }
    // Numbers, flags and texts rely on the conversion QMetaProperty::write attempts itself; it
    // returns false when the value does not fit the property's type.
    return property.write(&settings, value.toVariant());
}

}  // namespace

// The view model is left out here because apply() creates it after the settings have been written.
BoothSessionFixture::BoothSessionFixture()
    : m_settings(std::make_unique<BoothSettings>()),
      m_camera(std::make_unique<CameraController>(std::make_shared<FixedCameraDeviceMonitor>(QList<CameraDevice>{
                   CameraDeviceMonitor::demoVideoDevice(QSize(1280, 720), 30, QStringLiteral("smpte"))}))),
               m_dslr(std::make_unique<ScriptedDSLRCamera>()) {}

// The view model was given raw pointers to the settings, camera and DSLR, so it has to go before
// them. The members left over are then destroyed in reverse order of declaration, the settings
// last.
BoothSessionFixture::~BoothSessionFixture() {
    m_viewModel.reset();
    m_camera.reset();
}

// Stops at the first failure without undoing the steps before it. A second call works on the same
// view model and adds to its state.
bool BoothSessionFixture::apply(const QJsonObject& description, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QJsonObject settings = description.value(QStringLiteral("settings")).toObject();
    // QJsonObject iterates in sorted key order, not in the order the document was written, so a
    // setting cannot count on being applied after one listed above it.
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (!writeBoothSetting(*m_settings, it.key(), it.value()))
            return fail(QStringLiteral("setting %1 cannot be written").arg(it.key()));
    }
    // A missing key keeps the templates as they are, while an empty list replaces them with none.
    // The whole list is read before it is stored, so one unreadable entry changes nothing.
    if (description.contains(QStringLiteral("templates"))) {
        QList<RemoteTemplate> templates;
        try {
            for (const QJsonValue& entry : description.value(QStringLiteral("templates")).toArray())
                templates.append(RemoteTemplate::fromJson(entry.toObject()));
        } catch (const std::exception& failure) {
            return fail(QStringLiteral("unreadable template: ") + QString::fromUtf8(failure.what()));
        }
        m_settings->setRemoteTemplates(templates);
    }
    if (!m_viewModel)
        m_viewModel = std::make_unique<BoothViewModel>(
            m_settings.get(), m_camera.get(),
            BoothViewModel::Options{.dslr = m_dslr.get(), .clock = {}, .client = nullptr});
    // These two flags only switch on: false has the same effect as leaving the key out, even on a
    // later call.
    if (description.value(QStringLiteral("gestureHintShown")).toBool()) m_viewModel->setHasShownGestureHint(true);
    if (description.value(QStringLiteral("dslrReady")).toBool()) m_dslr->setReady(true);

    // The session has to be started before the stage step below, which moves on from wherever
    // start() left it.
    if (description.contains(QStringLiteral("mode"))) {
        const std::optional<CaptureMode> mode =
            fromRaw<CaptureMode>(description.value(QStringLiteral("mode")).toString());
        if (!mode) return fail(QStringLiteral("unknown capture mode"));
        m_viewModel->start(*mode, true);
    }
    if (description.contains(QStringLiteral("stage"))) {
        const std::optional<BoothStage> stage = stageNamed(description.value(QStringLiteral("stage")).toString());
        if (!stage) return fail(QStringLiteral("unknown stage"));
        if (*stage == BoothStage::countdown) {
            m_viewModel->confirmReadyToStart();
        } else {
            m_viewModel->setStage(*stage);
        }
    }
    // A malformed size is treated like a missing one for "dslrFrame" and "shot": the step is
    // skipped and no error is set.
    if (const std::optional<QSize> size = sizeFromJson(description.value(QStringLiteral("dslrFrame"))))
        m_dslr->publishFrame(testPicture(*size, QColor(40, 120, 220)));
    if (const std::optional<QSize> size = sizeFromJson(description.value(QStringLiteral("shot"))))
        m_viewModel->setJustCapturedPreview(testPicture(*size, QColor(230, 120, 40)));
    if (description.contains(QStringLiteral("capture"))) {
        const QJsonObject capture = description.value(QStringLiteral("capture")).toObject();
        // Unlike the two sizes above, an absent or unusable one here falls back to 1200 x 1800, so
        // a capture is still made.
        const QSize size = sizeFromJson(capture.value(QStringLiteral("size"))).value_or(QSize(1200, 1800));
        const QImage picture = testPicture(size, QColor(60, 160, 110));
        const QString kind = capture.value(QStringLiteral("kind")).toString(QStringLiteral("photo"));
        if (kind == QLatin1String("photo")) {
            m_viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(picture), QDateTime::currentDateTimeUtc()));
        } else if (kind == QLatin1String("gif")) {
            // The GIF's byte array is empty; the test picture is the only image content it
            // carries.
            m_viewModel->setCapturedMedia(
                CapturedMedia(MediaKind::gif(QByteArray(), picture), QDateTime::currentDateTimeUtc()));
        } else {
            return fail(QStringLiteral("unknown capture kind"));
        }
    }
    // Runs after the capture is set. Each entry is a toggle, so an id listed twice is toggled
    // twice.
    for (const QJsonValue& id : description.value(QStringLiteral("stickers")).toArray())
        m_viewModel->toggleSticker(id.toString());
    return true;
}

QImage BoothSessionFixture::testPicture(QSize size, QColor tint) {
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sweep(0, 0, size.width(), size.height());
    sweep.setColorAt(0, tint.darker(300));
    sweep.setColorAt(1, tint.lighter(140));
    painter.fillRect(picture.rect(), sweep);
    painter.setPen(QPen(QColor(255, 255, 255, 70), 2));
    // An eighth of the shorter side: 1200 x 1800 gives 150, so vertical lines stand at 0, 150 and
    // on to 1050. The minimum of 1 matters for sides under 8, where the division gives 0 and the
    // loops would never end.
    const int step = std::max(1, std::min(size.width(), size.height()) / 8);
    for (int x = 0; x < size.width(); x += step) painter.drawLine(x, 0, x, size.height());
    for (int y = 0; y < size.height(); y += step) painter.drawLine(0, y, size.width(), y);
    painter.setRenderHint(QPainter::Antialiasing);
    // For 1200 x 1800 the radius is 596 and the ring's pen 14.9 wide, so its outer half reaches
    // the left and right edges and even a slight crop of that side shows.
    const double radius = std::min(size.width(), size.height()) / 2.0 - 4;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    painter.setPen(QPen(Qt::white, std::max(4.0, radius / 40)));
    painter.drawEllipse(centre, radius, radius);
    // The brush is set only after the ring is drawn; earlier it would fill the ring and cover the
    // grid.
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius / 12, radius / 12);
    return picture;
}
