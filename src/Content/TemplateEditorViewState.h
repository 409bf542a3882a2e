#pragma once

#include "Content/TemplateLayoutMode.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class EventStore;
class TemplateEditorViewModel;

// The template editor screen's state beside its editing model: it makes
// the model for `store` and `templateID` (or takes one given, already
// filled), runs the model's load each time the screen is shown (and drops
// it when the screen is hidden or goes), keeps the
// three file chooser flags and the two uploads, and turns the model's
// fields into what the toolbar, canvas, layers panel and keys need.
//
// Uploads read the chosen file off the GUI thread (nothing over 100 MiB)
// and apply their answer only while the layout mode they started in is
// still shown; every failure ends silently with nothing changed.
//
// GUI thread only. The model it made is released (not deleted) when the
// state goes, so a pending autosave still runs.
class TemplateEditorViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Content/TemplateEditorViewModel.h")
    Q_MOC_INCLUDE("Service/EventStore.h")
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString templateID READ templateID WRITE setTemplateID NOTIFY templateIDChanged)
    Q_PROPERTY(TemplateEditorViewModel* viewModel READ viewModel NOTIFY viewModelChanged)
    // The screen is on show: the load runs once each time this turns true,
    // and a load still running when it turns false (or the state goes)
    // applies nothing.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool isUploadingFont MEMBER m_isUploadingFont NOTIFY uploadingChanged)
    Q_PROPERTY(bool isUploadingImage MEMBER m_isUploadingImage NOTIFY uploadingChanged)
    Q_PROPERTY(bool isUploadingOverlayVideo MEMBER m_isUploadingOverlayVideo NOTIFY uploadingChanged)

    // Read from the model for the view; they change with it.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY modelStateChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY modelStateChanged)
    Q_PROPERTY(bool hasLoadError READ hasLoadError NOTIFY modelStateChanged)
    Q_PROPERTY(QString title READ title NOTIFY modelStateChanged)
    Q_PROPERTY(bool isOverlayFrame READ isOverlayFrame NOTIFY modelStateChanged)
    Q_PROPERTY(QString overlayBadge READ overlayBadge NOTIFY modelStateChanged)
    Q_PROPERTY(bool isNormalMode READ isNormalMode NOTIFY modelStateChanged)
    Q_PROPERTY(QString modeTitle READ modeTitle NOTIFY modelStateChanged)
    Q_PROPERTY(QString orientationTitle READ orientationTitle NOTIFY modelStateChanged)
    Q_PROPERTY(bool offersSlotsAndCodes READ offersSlotsAndCodes NOTIFY modelStateChanged)
    Q_PROPERTY(SaveState saveState READ saveState NOTIFY modelStateChanged)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY modelStateChanged)
    Q_PROPERTY(Background background READ background NOTIFY modelStateChanged)
    // The background address (http and https only; empty otherwise).
    Q_PROPERTY(QString backgroundUrl READ backgroundUrlText NOTIFY modelStateChanged)
    // The canvas size in template pixels.
    Q_PROPERTY(double canvasWidth READ canvasWidth NOTIFY modelStateChanged)
    Q_PROPERTY(double canvasHeight READ canvasHeight NOTIFY modelStateChanged)
    Q_PROPERTY(QColor backgroundColour READ backgroundColour NOTIFY modelStateChanged)
    // The snap guides change on their own signal: they come and go many
    // times in one drag, and nothing else on the screen follows them.
    Q_PROPERTY(QList<double> guidesV READ guidesV NOTIFY guidesChanged)
    Q_PROPERTY(QList<double> guidesH READ guidesH NOTIFY guidesChanged)

public:
    enum class SaveState { Saving, Failed, Saved };
    Q_ENUM(SaveState)
    enum class Background { Video, Picture, Checkerboard, Colour };
    Q_ENUM(Background)

    // The largest file an upload reads.
    static constexpr qint64 uploadLimitBytes = qint64(100) * 1024 * 1024;

    explicit TemplateEditorViewState(QObject* parent = nullptr);
    // A state over a model made elsewhere (previews): it loads nothing.
    explicit TemplateEditorViewState(TemplateEditorViewModel* model, QObject* parent = nullptr);
    ~TemplateEditorViewState() override;

    EventStore* store() const;
    void setStore(EventStore* store);
    const QString& templateID() const { return m_templateID; }
    void setTemplateID(const QString& id);
    TemplateEditorViewModel* viewModel() const;
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    bool isLoading() const;
    QString loadError() const;
    bool hasLoadError() const;
    QString title() const;
    bool isOverlayFrame() const;
    QString overlayBadge() const;
    bool isNormalMode() const;
    QString modeTitle() const;
    QString orientationTitle() const;
    bool offersSlotsAndCodes() const;
    SaveState saveState() const;
    QString selectedId() const;
    Background background() const;
    QUrl backgroundUrl() const;
    QString backgroundUrlText() const { return backgroundUrl().toString(); }
    double canvasWidth() const;
    double canvasHeight() const;
    QColor backgroundColour() const;
    QList<double> guidesV() const;
    QList<double> guidesH() const;

    // Canvas points per template pixel for a canvas in a column; 0 when the
    // canvas cannot be drawn there.
    Q_INVOKABLE static double fitScale(double columnWidth, double columnHeight, double canvasWidth,
                                       double canvasHeight);
    // A layer row's name and symbol (roles of the element list).
    Q_INVOKABLE static QString label(const QString& kind, const QVariant& slotIndex, const QVariant& text);
    Q_INVOKABLE static QString icon(const QString& kind);
    Q_INVOKABLE static QStringList imageNameFilters();
    Q_INVOKABLE static QStringList videoNameFilters();
    Q_INVOKABLE static QStringList fontNameFilters();
    Q_INVOKABLE static int layerDropDestination(int row, double dy, double rowHeight, int count);

    // Toolbar.
    Q_INVOKABLE void chooseModeKind(const QString& kind);
    Q_INVOKABLE void chooseOrientation(bool landscape);
    Q_INVOKABLE void addPhotoSlot();
    Q_INVOKABLE void addText();
    Q_INVOKABLE void addQRCode();
    // Canvas and layers.
    Q_INVOKABLE void select(const QString& id);
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void moveLayers(const QList<int>& rows, int destination);
    // A key press on the screen; true when it is consumed. Nothing while a
    // text input has the focus.
    bool handleKey(int key, int modifiers, bool autoRepeat, bool textInputFocused);
    // The same with the window's focus item: a text entry there keeps its keys.
    Q_INVOKABLE bool handleKeyWithFocus(int key, int modifiers, bool autoRepeat, QObject* focusItem);

    // Uploads of a chosen local file.
    QCoro::Task<> uploadImageElement(QUrl file);
    QCoro::Task<> uploadOverlayVideo(QUrl file);
    Q_INVOKABLE void startImageUpload(const QUrl& file);
    Q_INVOKABLE void startOverlayVideoUpload(const QUrl& file);
    // A chosen font file (nothing over the font library's file limit) sent
    // under its own file name; failures land in the model's saveError.
    QCoro::Task<> uploadFontFile(QUrl file);
    Q_INVOKABLE void startFontUpload(const QUrl& file);
    // The uploaded font of a fonts panel row deleted, with no confirmation.
    Q_INVOKABLE void deleteFont(int row);

Q_SIGNALS:
    void storeChanged();
    void templateIDChanged();
    void viewModelChanged();
    void shownChanged();
    void uploadingChanged();
    void modelStateChanged();
    void guidesChanged();

private:
    void makeModel();
    void adopt(TemplateEditorViewModel* model);
    void startLoad();
    // The file's bytes, read off the GUI thread; empty when unreadable,
    // empty or too big.
    static QCoro::Task<QByteArray> readUpload(QUrl file, qint64 limit = uploadLimitBytes);

    QPointer<EventStore> m_store;
    QString m_templateID;
    QPointer<TemplateEditorViewModel> m_viewModel;
    bool m_ownsModel = false;
    bool m_loads = true;
    bool m_shown = false;
    quint64 m_showing = 0;   // which showing a load belongs to
    bool m_isUploadingFont = false;
    bool m_isUploadingImage = false;
    bool m_isUploadingOverlayVideo = false;
};
