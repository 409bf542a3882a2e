#pragma once

#include "Content/TemplateEditorSnapshot.h"
#include "Content/TemplateElementListModel.h"
#include "Content/TemplateGuideLines.h"
#include "Content/TemplateLayoutMode.h"
#include "Content/TemplateOutputTarget.h"
#include "Core/Published.h"
#include "Model/EventStoreContentRecords.h"
#include "Model/RemoteCustomFont.h"
#include "Model/RemoteTemplate.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>

class EventStore;
class FontLibrary;
class QTimer;

// What tests replace; the defaults are the production values.
struct TemplateEditorOptions {
    // Starts one wait of the autosave delay and calls `done` on the GUI
    // thread when it is over, unless `context` is gone by then. Empty: a
    // single-shot timer.
    std::function<void(std::chrono::milliseconds, QObject* context, std::function<void()> done)> delay;
    // Where uploaded fonts are loaded and registered; nullptr: FontLibrary::shared().
    FontLibrary* fonts = nullptr;
};

// The editing model of one template: the canvas shown (one of the nine
// layout modes), the canvases set aside, undo and redo, the element
// operations and snapping, the account's uploaded fonts, and the autosave
// that sends the whole template 0.7 s after the last change.
//
// Views change the template only through the operations here, or by writing
// a canvas field and then calling scheduleAutosave(). Elements reach views
// through `elementList`, which follows `elements` row by row.
//
// Saves run one at a time, in the order they became due; each reads the
// canvas as it is when its turn comes. Leaving a variant whose autosave is
// pending sends that variant at once (after any save in flight).
//
// GUI thread only. The store is shared, not owned. The owner ends its use
// with release(): the model then deletes itself at once, or after its
// pending autosave and every save have ended.
class TemplateEditorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The template editor screen makes its model.")

public:
    using Options = TemplateEditorOptions;
    using FontNames = QSet<QString>;
    using Snapshot = TemplateEditorSnapshot;

    static constexpr std::chrono::milliseconds autosaveDelay{700};
    static constexpr qsizetype historyLimit = 50;

    VQ_PUBLISHED(bool, isLoading, setIsLoading, true)
    VQ_PUBLISHED(std::optional<QString>, loadError, setLoadError)
    VQ_PUBLISHED(std::optional<QString>, saveError, setSaveError)
    VQ_PUBLISHED(bool, isSaving, setIsSaving, false)
    // The template as loaded, replaced by the service's answer after each
    // successful save ("template" is a reserved word in C++).
    VQ_PUBLISHED(std::optional<RemoteTemplate>, templ, setTempl)
    // Setting another mode puts the canvas shown aside and shows that mode's.
    VQ_PUBLISHED_CUSTOM(TemplateLayoutModes::TemplateLayoutMode, layoutMode, setLayoutMode, TemplateLayoutMode::normal)
    // Writing the list brings `elementList` to it row by row.
    VQ_PUBLISHED_CUSTOM(QList<RemoteTemplateElement>, elements, setElements)
    VQ_PUBLISHED(qint64, canvasWidth, setCanvasWidth, 1200)
    VQ_PUBLISHED(qint64, canvasHeight, setCanvasHeight, 1800)
    VQ_PUBLISHED(QString, backgroundColor, setBackgroundColor, QStringLiteral("#FFFFFF"))
    VQ_PUBLISHED(std::optional<QString>, backgroundImageUrl, setBackgroundImageUrl)
    VQ_PUBLISHED(std::optional<QString>, selectedElementID, setSelectedElementID)
    VQ_PUBLISHED(TemplateGuideLines, guideLines, setGuideLines)
    VQ_PUBLISHED(QList<RemoteCustomFont>, customFonts, setCustomFonts)
    VQ_PUBLISHED(QList<TemplateOutputEvent>, outputEvents, setOutputEvents)
    VQ_PUBLISHED(FontNames, registeredFontNames, setRegisteredFontNames)

    Q_PROPERTY(TemplateElementListModel* elementList READ elementList CONSTANT)
    // Whether Undo and Redo have anything to take (never the steps themselves).
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY historyChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY historyChanged)
    Q_PROPERTY(bool isCurrentVariantDesigned READ isCurrentVariantDesigned NOTIFY designedChanged)

public:
    TemplateEditorViewModel(EventStore* store, QString templateID, Options options = {}, QObject* parent = nullptr);
    ~TemplateEditorViewModel() override;

    EventStore* store() const;
    const QString& templateID() const { return m_templateID; }
    TemplateElementListModel* elementList() const { return m_elementList; }

    // The first element whose id is `selectedElementID`; none when nothing
    // is selected or no element has that id.
    std::optional<RemoteTemplateElement> selectedElement() const;

    // The owner is done with the model: it deletes itself now when nothing
    // is pending, else once the pending autosave and every save have ended.
    Q_INVOKABLE void release();

    // --- Loading and saving.
    // Fetches the template, then the output sizes of the events that use it,
    // then the account's fonts, and registers those fonts. Shown again in a
    // variant, it first lets a pending or running save end, then shows that
    // variant's canvas from the reloaded template. A newer load or
    // `cancelLoad()` makes a running one end without applying anything more.
    QCoro::Task<> load();
    // The load running now, if any, applies nothing more (its template, its
    // error, the output sizes and the fonts are all dropped).
    Q_INVOKABLE void cancelLoad();
    // Writes the canvas shown into a copy of the template and sends it, after
    // the saves before it; nothing when no template has been loaded.
    QCoro::Task<> save();
    // Restarts the autosave delay.
    Q_INVOKABLE void scheduleAutosave();
    // Writes one element in place (a drag step): one row changes.
    void writeElement(qsizetype index, const RemoteTemplateElement& element);
    // An inspector's edit: writes one field of the element selected now
    // (the first with that id) in place and restarts the autosave delay,
    // with no undo step. W and H are raised to 20, a radius to 0; numbers
    // must be finite, flags booleans and texts strings. False, and nothing
    // written, when nothing is selected, the id names no element, or the
    // field or value is not one an inspector writes. Fields: "x", "y", "w",
    // "h", "rotation", "opacity", "locked", "shape", "radius", "flipH",
    // "flipV", "text", "fontFamily", "fontSize", "color", "align", "fit",
    // "qrKind", "url".
    Q_INVOKABLE bool setSelectedElementField(const QString& field, const QVariant& value);

    // --- Layout modes and canvas size.
    bool isCurrentVariantDesigned() const;
    Q_INVOKABLE void clearCurrentVariant();
    std::optional<TemplateOutputTarget> outputTarget(const QString& kind, bool landscape) const;
    Q_INVOKABLE void resizeCanvas(qint64 width, qint64 height);
    Q_INVOKABLE void applyGifOutputSize(const QString& key);

    // --- Undo history.
    bool canUndo() const { return !m_history.isEmpty(); }
    bool canRedo() const { return !m_future.isEmpty(); }
    Q_INVOKABLE void pushHistory();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();

    // --- Element operations and snapping.
    void addElement(const RemoteTemplateElement& element);
    Q_INVOKABLE void removeSelected();
    Q_INVOKABLE void duplicateSelected();
    Q_INVOKABLE void nudgeSelected(double dx, double dy);
    Q_INVOKABLE void bringToFront();
    Q_INVOKABLE void sendToBack();
    Q_INVOKABLE void moveForward();
    Q_INVOKABLE void moveBackward();
    TemplateSnap computeSnap(const QString& id, double x, double y, double w, double h, double scale);

    // --- Uploaded fonts.
    QCoro::Task<> uploadFont(QByteArray data, QString filename);
    QCoro::Task<> deleteFont(RemoteCustomFont font);

Q_SIGNALS:
    void historyChanged();
    void designedChanged();
    // A save's turn has ended (queued), so the next one may start.
    void saveTurnEnded();

private:
    // A variant's canvas fixed when it was left, sent in place of the canvas shown.
    struct VariantWrite {
        TemplateLayoutMode mode;
        RemoteAiTemplateLayout layout;
    };

    Snapshot snapshotNow() const;
    void apply(const Snapshot& snapshot);
    void showCanvas(const Snapshot& snapshot);
    void switchLayoutMode(TemplateLayoutMode from, TemplateLayoutMode to);
    void clearHistory();
    void cancelAutosave();
    void autosaveDue(quint64 generation);
    QCoro::Task<> runSave(std::optional<VariantWrite> fixed);
    bool busy() const;
    void settleIfReleased();
    qsizetype selectedIndex() const;
    void registerFont(const RemoteCustomFont& font);
    FontLibrary& fonts() const;
    static RemoteAiTemplateLayout layoutOf(const Snapshot& snapshot);
    static Snapshot snapshotOf(const RemoteAiTemplateLayout& layout);

    // Not owned; a model released with a save pending may outlive it.
    QPointer<EventStore> m_store;
    const QString m_templateID;
    Options m_options;
    TemplateElementListModel* m_elementList;
    QTimer* m_autosaveTimer;  // the delay when none is given

    QList<Snapshot> m_history;
    QList<Snapshot> m_future;
    std::map<TemplateLayoutMode, Snapshot> m_stashes;
    std::set<TemplateLayoutMode> m_designed;

    quint64 m_autosaveGeneration = 0;
    bool m_autosavePending = false;
    quint64 m_nextSaveTicket = 0;     // the ticket the next save takes
    quint64 m_servingSaveTicket = 0;  // the ticket whose turn it is
    bool m_loadWaiting = false;
    quint64 m_loadGeneration = 0;  // the load whose answers still apply
    bool m_released = false;
};
