#pragma once

#include "Media/FontLibrary.h"
#include "UI/FontFamilyListModel.h"

#include <QCoro/QCoroTask>
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlParserStatus>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// The font library as a property type of the views; made in C++ only.
struct FontLibraryForeign {
    Q_GADGET
    QML_FOREIGN(FontLibrary)
    QML_ANONYMOUS
};

// FontFamilyRow's decisions: the field's name and face, the open list's rows
// (the library's options grouped by first appearance), the open state, where
// the list stands, and the fonts the row asks the library to prepare.
//
// The row keeps no copy of the value it edits: `selection` is bound to the
// caller's font key, and a choice in the list is announced by `chosen(value)`
// (before the list closes); the caller writes it back, or not.
//
// Preparing: once the row is complete (it came on screen) it refreshes the
// account's uploaded fonts and then prepares the key the selection holds by
// then, unless the row went meanwhile; every later change of `selection`
// prepares the new key, to the end even when the row goes; each opening of
// the list prepares every key of the list, in list order. The library skips
// keys that need nothing (system designs, unknown keys, registered or loading
// faces), so none of this downloads a font twice.
//
// GUI thread only.
class FontFamilyRowModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The library the row reads and asks; the shared one unless replaced.
    Q_PROPERTY(FontLibrary* fonts READ fonts WRITE setFonts NOTIFY fontsChanged)
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    // 10 while the list is open, else 0.
    Q_PROPERTY(int zOrder READ zOrder NOTIFY isOpenChanged)
    // label(for: selection), in the selection's face at 15 points.
    Q_PROPERTY(QString fieldLabel READ fieldLabel NOTIFY fieldChanged)
    Q_PROPERTY(QFont fieldFont READ fieldFont NOTIFY fieldChanged)
    Q_PROPERTY(FontFamilyListModel* list READ list CONSTANT)
    // The first entry row of the selection in `list`; -1 when no entry has it.
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)
    Q_PROPERTY(QSizeF listSize READ listSize CONSTANT)
    Q_PROPERTY(double fieldHeight READ fieldHeightValue CONSTANT)

public:
    static constexpr double listWidth = 340;
    static constexpr double listHeight = 340;
    static constexpr double fieldHeight = 54;
    // The list's bottom edge stands this far above the field's bottom edge.
    static constexpr double listLift = 62;

    explicit FontFamilyRowModel(QObject* parent = nullptr);
    ~FontFamilyRowModel() override;

    // The sections of the list: group names in the order they first appear
    // in `options`, each with its options in their order; a group that comes
    // back later in `options` gathers into its first section.
    static QList<FontFamilyGroup> groups(const QList<FontLibraryOption>& options);

    static QSizeF listSize() { return {listWidth, listHeight}; }
    static double fieldHeightValue() { return fieldHeight; }
    FontLibrary* fonts() const { return m_fonts; }
    void setFonts(FontLibrary* fonts);
    const QString& selection() const { return m_selection; }
    void setSelection(const QString& selection);
    bool isOpen() const { return m_isOpen; }
    int zOrder() const { return m_isOpen ? 10 : 0; }
    QString fieldLabel() const;
    QFont fieldFont() const;
    FontFamilyListModel* list() { return &m_list; }
    int selectedRow() const { return m_list.rowOf(m_selection); }

    // A click on the field: opens a closed list, closes an open one.
    Q_INVOKABLE void toggle();
    // A click on the entry at `row` of `list`: announces its key, then closes.
    // Headings and rows out of range do nothing.
    Q_INVOKABLE void choose(int row);
    // The list's top-left corner for a field whose frame is `field` (in the
    // list's parent): its bottom-left corner on the field's, then lifted 62,
    // so the list ends 8 above a 54-high field.
    Q_INVOKABLE static QPointF listOrigin(const QRectF& field);

    // The row came on screen: the refresh-then-prepare task. The view calls
    // it through componentComplete().
    void appear();

    void classBegin() override {}
    void componentComplete() override { appear(); }

Q_SIGNALS:
    void fontsChanged();
    void selectionChanged();
    void isOpenChanged();
    void fieldChanged();
    void selectedRowChanged();
    void chosen(const QString& value);

private:
    QCoro::Task<> appearTask();
    void setOpen(bool open);
    void rebuildList();

    QPointer<FontLibrary> m_fonts;
    QString m_selection;
    bool m_isOpen = false;
    bool m_appeared = false;
    FontFamilyListModel m_list;
    QMetaObject::Connection m_revision;
    QMetaObject::Connection m_options;
};
