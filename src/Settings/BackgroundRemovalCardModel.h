#pragma once

#include "Model/RemoteTemplate.h"
#include "Settings/EffectCardHost.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace BackgroundRemovalCard {
// The picture bytes to upload and their type, told from the bytes: a PNG
// as "image/png", a JPEG as "image/jpeg", any other picture Qt decodes
// re-encoded as a JPEG; nothing for bytes that are no picture.
std::optional<std::pair<QByteArray, QString>> uploadablePicture(const QByteArray& bytes);
}  // namespace BackgroundRemovalCard

// What the background removal card shows and does. Background removal lives
// on the event's templates: the card shows the first template's six
// settings, writes every change into all its templates and the host's form
// (`selectedTemplates`), and sends the first template's settings to the
// service. Slider and radio changes are sent after a pause
// (`EffectCardHost::backgroundSaveDelay`), the switch and every change of
// the backgrounds at once; a newer change cancels a send still waiting.
// Every send builds its body from the first template as it stands when it
// is sent, so no earlier snapshot can undo a later change. A failed send
// shows "Couldn't save changes. Try again." in the host's banner and keeps
// the values.
//
// The templates come from the host's form, else from the event document;
// while there are none the card has nothing to switch. Pictures are
// uploaded as event assets (see uploadablePicture); "Replace" names its
// background when the picture is picked.
//
// Main thread only.
class BackgroundRemovalCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the hosting tab.")
    Q_PROPERTY(bool hasTemplates READ hasTemplates NOTIFY templatesChanged)
    Q_PROPERTY(bool removalOn READ removalOn NOTIFY templatesChanged)
    Q_PROPERTY(QString mode READ mode NOTIFY templatesChanged)
    Q_PROPERTY(QString modeNote READ modeNote NOTIFY templatesChanged)
    Q_PROPERTY(bool showsSliders READ showsSliders NOTIFY templatesChanged)
    Q_PROPERTY(int smoothness READ smoothness NOTIFY templatesChanged)
    Q_PROPERTY(int sensitivity READ sensitivity NOTIFY templatesChanged)
    Q_PROPERTY(QString selectionMode READ selectionMode NOTIFY templatesChanged)
    Q_PROPERTY(bool showsSelection READ showsSelection NOTIFY templatesChanged)
    // One map per background: "backgroundId", "label" ("Background 1"…) and
    // "thumbnail" (an http(s) address, else "" for a plain fill).
    Q_PROPERTY(QVariantList backgroundRows READ backgroundRows NOTIFY templatesChanged)
    Q_PROPERTY(bool uploadingBackground READ uploadingBackground NOTIFY uploadingChanged)
    Q_PROPERTY(QString addButtonTitle READ addButtonTitle NOTIFY uploadingChanged)
    Q_PROPERTY(QVariantList modeOptions READ modeOptions CONSTANT)
    Q_PROPERTY(QVariantList selectionOptions READ selectionOptions CONSTANT)
    // Where the photo picker opens: the user's Pictures folder.
    Q_PROPERTY(QUrl picturesFolder READ picturesFolder CONSTANT)
public:
    explicit BackgroundRemovalCardModel(EffectCardHost host, QObject* parent = nullptr);

    const QList<RemoteTemplate>& templates() const { return m_templates; }
    bool hasTemplates() const { return !m_templates.isEmpty(); }
    bool removalOn() const { return hasTemplates() && first().backgroundRemovalEnabled; }
    QString mode() const { return hasTemplates() ? first().backgroundRemovalMode : QString(); }
    QString modeNote() const;
    bool showsSliders() const { return mode() == QLatin1String("greenScreen"); }
    int smoothness() const { return hasTemplates() ? int(first().backgroundRemovalSmoothness) : 0; }
    int sensitivity() const { return hasTemplates() ? int(first().backgroundRemovalSensitivity) : 0; }
    QString selectionMode() const { return hasTemplates() ? first().backgroundSelectionMode : QString(); }
    bool showsSelection() const { return hasTemplates() && first().backgrounds.size() >= 2; }
    QVariantList backgroundRows() const;
    bool uploadingBackground() const { return m_uploadingBackground; }
    QString addButtonTitle() const;
    static QVariantList modeOptions();
    static QVariantList selectionOptions();
    static QUrl picturesFolder();
    const std::optional<QString>& replacingBackgroundId() const { return m_replacingBackgroundId; }
    bool saveWaiting() const { return m_pause.isActive(); }

    Q_INVOKABLE void start() { load(); }
    QCoro::Task<void> load();
    // The host's form changed: its templates are taken when the card has
    // none yet or their switches differ.
    void followForm();

    Q_INVOKABLE void setBackgroundRemoval(bool enabled);
    Q_INVOKABLE void setMode(const QString& mode);
    Q_INVOKABLE void setSelectionMode(const QString& mode);
    // Slider values, cut to whole numbers within 0 to 20.
    Q_INVOKABLE void setSmoothness(double value);
    Q_INVOKABLE void setSensitivity(double value);
    Q_INVOKABLE void removeBackground(const QString& id);
    // Before the picker opens: the next picture replaces `id` / is added.
    Q_INVOKABLE void beginReplace(const QString& id) { m_replacingBackgroundId = id; }
    Q_INVOKABLE void beginAdd() { m_replacingBackgroundId.reset(); }
    // A picked picture (the bytes as read from the file).
    Q_INVOKABLE void pickBackground(const QByteArray& data) { uploadBackground(data); }
    QCoro::Task<void> uploadBackground(QByteArray data);

Q_SIGNALS:
    void templatesChanged();
    void uploadingChanged();
    // A template request has come back (tests).
    void saveEnded(bool ok);

private:
    const RemoteTemplate& first() const { return m_templates.first(); }
    // Writes `change` into every template and the form, then sends.
    void applyToAllTemplates(const std::function<void(RemoteTemplate&)>& change, bool immediate);
    void sendNow();
    QCoro::Task<void> send(quint64 ticket);
    void setTemplates(const QList<RemoteTemplate>& templates);
    static QList<bool> switches(const QList<RemoteTemplate>& templates);

    EffectCardHost m_host;
    QList<RemoteTemplate> m_templates;
    QTimer m_pause;
    quint64 m_saveTicket = 0;
    bool m_uploadingBackground = false;
    std::optional<QString> m_replacingBackgroundId;
    QList<bool> m_formSwitches;
};
