#pragma once

#include "Content/TemplateOutputTarget.h"
#include "Model/RemoteTemplateElement.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class TemplateEditorViewModel;
class TemplateFontPickerModel;

// What the editor's inspector column shows and writes: the element
// inspector while an element is selected (its title, kind panel and
// geometry fields), else the canvas inspector (canvas size, output size
// check, background). Values are read from the editing model and shown as
// the panels show them (absent fields as their defaults, numbers in the
// current locale); every write goes through the model: element fields
// through setSelectedElementField, canvas fields in place followed by
// scheduleAutosave(), presets and the resize through the model's
// operations (which take an undo step).
//
// A number field's text that does not read as a number writes nothing; the
// view then shows the value text again. A change of the selected element
// notifies only the shown values it alters (a drag step: X and Y), so the
// panels' other bindings stay as they are. GUI thread only; the model is not
// owned.
class TemplateEditorInspectorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Content/TemplateEditorViewModel.h")
    Q_MOC_INCLUDE("Content/TemplateFontPickerModel.h")
    Q_PROPERTY(TemplateEditorViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)

    // --- The selected element; each value notifies only its own change.
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY hasSelectionChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    // "photoSlot", "text", "image", "qr", or empty for kinds without a panel.
    Q_PROPERTY(QString panel READ panel NOTIFY panelChanged)
    Q_PROPERTY(QString xText READ xText NOTIFY xTextChanged)
    Q_PROPERTY(QString yText READ yText NOTIFY yTextChanged)
    Q_PROPERTY(QString wText READ wText NOTIFY wTextChanged)
    Q_PROPERTY(QString hText READ hText NOTIFY hTextChanged)
    Q_PROPERTY(QString rotationText READ rotationText NOTIFY rotationTextChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY opacityChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(QString shape READ shape NOTIFY shapeChanged)
    Q_PROPERTY(bool showsRadius READ showsRadius NOTIFY showsRadiusChanged)
    Q_PROPERTY(QString radiusText READ radiusText NOTIFY radiusTextChanged)
    Q_PROPERTY(bool flipH READ flipH NOTIFY flipHChanged)
    Q_PROPERTY(bool flipV READ flipV NOTIFY flipVChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(QString fontSizeText READ fontSizeText NOTIFY fontSizeTextChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY textColorChanged)
    Q_PROPERTY(QString align READ align NOTIFY alignChanged)
    Q_PROPERTY(QString fit READ fit NOTIFY fitChanged)
    Q_PROPERTY(QString qrKind READ qrKind NOTIFY qrKindChanged)
    Q_PROPERTY(bool showsUrl READ showsUrl NOTIFY showsUrlChanged)
    Q_PROPERTY(QString url READ url NOTIFY urlChanged)
    // The account's uploaded fonts' names, for the font picker and the fonts panel.
    Q_PROPERTY(QStringList customFontNames READ customFontNames NOTIFY customFontsChanged)
    // The text panel's font picker entries: the selected text's family and
    // the account's font names, kept in step here.
    Q_PROPERTY(TemplateFontPickerModel* fontPicker READ fontPicker CONSTANT)

    // --- The canvas (all change with `canvasChanged`).
    Q_PROPERTY(QString canvasWidthText READ canvasWidthText NOTIFY canvasChanged)
    Q_PROPERTY(QString canvasHeightText READ canvasHeightText NOTIFY canvasChanged)
    // The output size block and the overlay background items show.
    Q_PROPERTY(bool showsOverlaySections READ showsOverlaySections NOTIFY canvasChanged)
    Q_PROPERTY(QString presetLabel READ presetLabel NOTIFY canvasChanged)
    Q_PROPERTY(QStringList presetLabels READ presetLabels CONSTANT)
    Q_PROPERTY(OutputCheck outputCheck READ outputCheck NOTIFY canvasChanged)
    Q_PROPERTY(bool outputMatches READ outputMatches NOTIFY canvasChanged)
    Q_PROPERTY(QString outputStatusText READ outputStatusText NOTIFY canvasChanged)
    Q_PROPERTY(QString resizeText READ resizeText NOTIFY canvasChanged)
    Q_PROPERTY(QString assignText READ assignText NOTIFY canvasChanged)
    Q_PROPERTY(bool hasBackgroundVideo READ hasBackgroundVideo NOTIFY canvasChanged)
    Q_PROPERTY(QString videoButtonText READ videoButtonText NOTIFY canvasChanged)
    Q_PROPERTY(bool hasBackgroundImage READ hasBackgroundImage NOTIFY canvasChanged)
    Q_PROPERTY(bool isTransparent READ isTransparent NOTIFY canvasChanged)
    Q_PROPERTY(QColor backgroundPickerColor READ backgroundPickerColor NOTIFY canvasChanged)

public:
    // What the output size block shows under its menu.
    enum class OutputCheck { Status, Assign, Nothing };
    Q_ENUM(OutputCheck)

    // The largest canvas side the Width and Height fields take.
    static constexpr qint64 maximumCanvasSide = 20000;

    explicit TemplateEditorInspectorModel(QObject* parent = nullptr);

    TemplateEditorViewModel* viewModel() const;
    void setViewModel(TemplateEditorViewModel* model);

    bool hasSelection() const { return m_element.has_value(); }
    QString title() const;
    QString panel() const;
    QString xText() const;
    QString yText() const;
    QString wText() const;
    QString hText() const;
    QString rotationText() const;
    double opacity() const;
    bool locked() const;
    QString shape() const;
    bool showsRadius() const;
    QString radiusText() const;
    bool flipH() const;
    bool flipV() const;
    QString text() const;
    QString fontFamily() const;
    QString fontSizeText() const;
    QColor textColor() const;
    QString align() const;
    QString fit() const;
    QString qrKind() const;
    bool showsUrl() const;
    QString url() const;
    QStringList customFontNames() const;
    TemplateFontPickerModel* fontPicker() const { return m_fontPicker; }

    QString canvasWidthText() const;
    QString canvasHeightText() const;
    bool showsOverlaySections() const;
    QString presetLabel() const;
    QStringList presetLabels() const;
    OutputCheck outputCheck() const;
    bool outputMatches() const;
    QString outputStatusText() const;
    QString resizeText() const;
    QString assignText() const;
    bool hasBackgroundVideo() const;
    QString videoButtonText() const;
    bool hasBackgroundImage() const;
    bool isTransparent() const;
    QColor backgroundPickerColor() const;

    // --- Element writes (to the element selected at the time of the call).
    // A number field's text: read in the current locale and written to
    // `field` ("x", "y", "w", "h", "rotation", "radius", "fontSize"); false
    // when it does not read as a finite number.
    Q_INVOKABLE bool commitNumber(const QString& field, const QString& text);
    Q_INVOKABLE bool setField(const QString& field, const QVariant& value);
    // The text colour from the colour dialog, opacity dropped.
    Q_INVOKABLE void pickTextColor(const QColor& color);
    Q_INVOKABLE void deleteElement();

    // --- Canvas writes.
    // A whole number from 1 to maximumCanvasSide written in place, without
    // scaling the elements or an undo step; false for anything else. The
    // autosave runs only when the value changes.
    Q_INVOKABLE bool commitCanvasWidth(const QString& text);
    Q_INVOKABLE bool commitCanvasHeight(const QString& text);
    Q_INVOKABLE void choosePreset(int row);
    Q_INVOKABLE void resizeToTarget();
    Q_INVOKABLE void chooseTransparent();
    Q_INVOKABLE void pickBackgroundColor(const QColor& color);
    Q_INVOKABLE void removeBackgroundImage();

Q_SIGNALS:
    void viewModelChanged();
    void hasSelectionChanged();
    void titleChanged();
    void panelChanged();
    void xTextChanged();
    void yTextChanged();
    void wTextChanged();
    void hTextChanged();
    void rotationTextChanged();
    void opacityChanged();
    void lockedChanged();
    void shapeChanged();
    void showsRadiusChanged();
    void radiusTextChanged();
    void flipHChanged();
    void flipVChanged();
    void textChanged();
    void fontFamilyChanged();
    void fontSizeTextChanged();
    void textColorChanged();
    void alignChanged();
    void fitChanged();
    void qrKindChanged();
    void showsUrlChanged();
    void urlChanged();
    void canvasChanged();
    void customFontsChanged();

private:
    // Reads the selected element again and notifies the shown values that
    // differ; `all` notifies every one.
    void refreshElement(bool all = false);
    bool commitCanvasSide(const QString& text, bool width);
    QString modeKind() const;
    std::optional<TemplateOutputTarget> target() const;

    QPointer<TemplateEditorViewModel> m_viewModel;
    TemplateFontPickerModel* m_fontPicker;  // a child
    // The selected element as last read; none when nothing is selected.
    std::optional<RemoteTemplateElement> m_element;
};
