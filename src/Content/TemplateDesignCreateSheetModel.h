#pragma once

#include "Content/TemplateDesignRowsModel.h"
#include "Content/TemplateLayouts.h"
#include "Model/EventStoreContentRecords.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EventStore;

// The state of the new-design sheet: which screen shows (the root screen,
// the aspect options of a single-capture orientation, the layouts of a
// print size, or the sizes of an overlay frame), the typed custom size and
// its validation, the lists each screen shows, and the one creation of a
// template on the service at a time.
//
// create() is ignored while a creation runs; it sets `isCreating` and
// clears `createError` in the caller's turn, so two quick taps send one
// request. A success emits created(id) and leaves `isCreating` set (the
// presenter closes the sheet); any failure shows one sentence and clears
// `isCreating`. A creation holds the model weakly: one that ends after the
// model is gone reports nothing. reset() starts a new presentation afresh
// (root screen, empty fields, no error), keeping `isCreating` only while a
// creation is still on its way: that one still reports its success, and
// its failure only clears `isCreating`.
//
// GUI thread only; the store is not owned.
class TemplateDesignCreateSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/EventStore.h")

public:
    enum class Screen { Aspect, Layout, Overlay, Root };
    Q_ENUM(Screen)

private:
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
    // The screen's payload: the key's text on the aspect and layout screens,
    // the overlay type on the overlay screen, "" on the root screen.
    Q_PROPERTY(QString screenKey READ screenKey NOTIFY screenChanged)
    // 560 on a layout screen, 420 on every other.
    Q_PROPERTY(int sheetWidth READ sheetWidth NOTIFY screenChanged)
    // The overlay screen's title ("GIF overlay frame", …).
    Q_PROPERTY(QString overlayTitle READ overlayTitle NOTIFY screenChanged)
    Q_PROPERTY(QString customWidth READ customWidth WRITE setCustomWidth NOTIFY customSizeChanged)
    Q_PROPERTY(QString customHeight READ customHeight WRITE setCustomHeight NOTIFY customSizeChanged)
    Q_PROPERTY(bool customValid READ customValid NOTIFY customSizeChanged)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY creatingChanged)
    // The last failure's sentence; "" when there is none.
    Q_PROPERTY(QString createError READ createError NOTIFY creatingChanged)
    // "Create", or "Creating…" while a creation runs.
    Q_PROPERTY(QString createLabel READ createLabel NOTIFY creatingChanged)
    // The Custom Size subtitle.
    Q_PROPERTY(QString boundsText READ boundsText CONSTANT)
    Q_PROPERTY(TemplateDesignRowsModel* singleRows READ singleRows CONSTANT)
    Q_PROPERTY(TemplateDesignRowsModel* multiRows READ multiRows CONSTANT)
    // The rows of the aspect screen shown, the tiles of the layout screen
    // shown, the size rows of the overlay screen.
    Q_PROPERTY(TemplateDesignRowsModel* aspectRows READ aspectRows CONSTANT)
    Q_PROPERTY(TemplateDesignRowsModel* layoutTiles READ layoutTiles CONSTANT)
    Q_PROPERTY(TemplateDesignRowsModel* overlayRows READ overlayRows CONSTANT)

public:
    static constexpr qint64 minimumSide = 40;
    static constexpr qint64 maximumSide = 8000;
    static constexpr int sheetWidthNarrow = 420;
    static constexpr int sheetWidthWide = 560;

    // One size of the overlay screen: an output size key and its label.
    struct OverlaySize {
        QString preset;
        QString label;
    };
    static const QList<OverlaySize>& overlaySizes();

    explicit TemplateDesignCreateSheetModel(QObject* parent = nullptr);
    explicit TemplateDesignCreateSheetModel(EventStore* store, QObject* parent = nullptr);
    ~TemplateDesignCreateSheetModel() override;

    EventStore* store() const;
    void setStore(EventStore* store);

    Screen screen() const { return m_screen; }
    const QString& screenKey() const { return m_screenKey; }
    int sheetWidth() const { return m_screen == Screen::Layout ? sheetWidthWide : sheetWidthNarrow; }
    QString overlayTitle() const { return m_screen == Screen::Overlay ? overlayTitle(m_screenKey) : QString(); }

    const QString& customWidth() const { return m_customWidth; }
    void setCustomWidth(const QString& text);
    const QString& customHeight() const { return m_customHeight; }
    void setCustomHeight(const QString& text);
    bool customValid() const { return customSizeValid(m_customWidth, m_customHeight); }

    bool isCreating() const { return m_isCreating; }
    const QString& createError() const { return m_createError; }
    QString createLabel() const;
    QString boundsText() const;

    TemplateDesignRowsModel* singleRows() const { return m_singleRows; }
    TemplateDesignRowsModel* multiRows() const { return m_multiRows; }
    TemplateDesignRowsModel* aspectRows() const { return m_aspectRows; }
    TemplateDesignRowsModel* layoutTiles() const { return m_layoutTiles; }
    TemplateDesignRowsModel* overlayRows() const { return m_overlayRows; }

    // --- Rules, for the model and its tests.
    // A base-10 integer: an optional "+" or "-", then one or more ASCII
    // digits, fitting 64 bits; none for anything else.
    static std::optional<qint64> readInteger(QStringView text);
    static bool customSizeValid(QStringView width, QStringView height);
    // "GIF overlay frame", "Boomerang overlay frame" or "Video overlay frame"
    // (any type other than "gif" and "boomerang").
    static QString overlayTitle(const QString& overlayType);
    // The body of a creation: its name, size, background and elements.
    static CreateTemplateRequest request(qint64 width, qint64 height,
                                         std::optional<QList<RemoteTemplateElement>> elements,
                                         std::optional<QString> overlayType);
    static QString failureText();

    // --- Navigation.
    // A Single Capture row: the aspect screen of portrait or landscape; the
    // square preset creates its design at once.
    Q_INVOKABLE void chooseSingle(const QString& key);
    // A Multi Capture row: the layout screen of that size.
    Q_INVOKABLE void chooseMulti(const QString& key);
    // The overlay screen of a type; no control of the sheet opens it.
    Q_INVOKABLE void showOverlay(const QString& overlayType);
    Q_INVOKABLE void back();
    // A new presentation.
    Q_INVOKABLE void reset();

    // --- Creations.
    Q_INVOKABLE void chooseAspect(int row);
    Q_INVOKABLE void chooseLayout(int row);
    Q_INVOKABLE void chooseOverlaySize(int row);
    // The Create button: the typed size, no elements; nothing while the
    // size is not valid.
    Q_INVOKABLE void createCustom();
    void create(qint64 width, qint64 height, std::optional<QList<RemoteTemplateElement>> elements,
                std::optional<QString> overlayType);

Q_SIGNALS:
    void storeChanged();
    void screenChanged();
    void customSizeChanged();
    void creatingChanged();
    // A design was made: the presenter closes the sheet and opens it.
    void created(const QString& id);

private:
    void show(Screen screen, const QString& key);
    QCoro::Task<> run(CreateTemplateRequest body);

    QPointer<EventStore> m_store;
    Screen m_screen = Screen::Root;
    QString m_screenKey;
    QString m_customWidth;
    QString m_customHeight;
    bool m_isCreating = false;
    bool m_inFlight = false;
    quint64 m_presentation = 0;
    QString m_createError;
    TemplateDesignRowsModel* m_singleRows;
    TemplateDesignRowsModel* m_multiRows;
    TemplateDesignRowsModel* m_aspectRows;
    TemplateDesignRowsModel* m_layoutTiles;
    TemplateDesignRowsModel* m_overlayRows;
};
