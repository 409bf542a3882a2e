#pragma once

#include "Core/Published.h"
#include "Printing/PrintPicture.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// The print panel: a picture that has no printer of its own waits here
// until the operator picks one of the CUPS server's queues (or cancels).
// Pictures that arrive while one is shown wait their turn. One shared
// instance (also QML's singleton); GUI thread.
class PrintPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VQ_PUBLISHED(bool, isPresented, setIsPresented, false)
    VQ_PUBLISHED(QStringList, printerNames, setPrinterNames)
    VQ_PUBLISHED(int, selectedIndex, setSelectedIndex, -1)
    VQ_PUBLISHED(QString, paperText, setPaperText)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(bool canPrint READ canPrint NOTIFY canPrintChanged)
public:
    // Not default-constructible, so QML takes the shared instance from create()
    // (with a default constructor it would make a second, unseen one).
    explicit PrintPanelModel(QObject* parent);
    static PrintPanelModel& shared();
    static PrintPanelModel* create(QQmlEngine*, QJSEngine*);

    static QString title() { return QStringLiteral("Print"); }
    static QString emptyText() { return QStringLiteral("No printers are set up on this computer."); }
    bool canPrint() const;

    struct Request {
        PrintPicture picture;
        QSizeF paper;   // points
    };
    // Queues a picture and shows the panel (reading the queue list afresh).
    void present(const PrintPicture& picture, QSizeF paper);
    int waiting() const { return int(m_requests.size()); }

    // Prints the shown picture on the selected queue, then shows the next.
    Q_INVOKABLE void printSelected();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void reloadPrinters();

signals:
    // Whenever the panel shows or hides, or the queues or the choice change.
    void canPrintChanged();

private:
    void showNext();
    QList<Request> m_requests;
};
