/*
 * Keeps waiting pictures in order and shows the first. present() appends, showNext() fills the
 * panel for the head of the list, and printSelected() or cancel() removes that head and calls
 * showNext() again, which hides the panel once the list is empty. The shown request stays in
 * m_requests, so waiting() counts it too.
 */
#include "PrintPanelModel.h"

#include "Core/DebugLog.h"
#include "Media/PhotoExporter.h"
#include "Platform/SystemPrinters.h"
#include "Printing/PrintService.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QtConcurrent/QtConcurrentRun>

PrintPanelModel::PrintPanelModel(QObject* parent) : QObject(parent) {
    // The panel is filled before it shows, so a choice made then must reach
    // the Print button once it is on screen.
    connect(this, &PrintPanelModel::isPresentedChanged, this, &PrintPanelModel::canPrintChanged);
    connect(this, &PrintPanelModel::selectedIndexChanged, this, &PrintPanelModel::canPrintChanged);
    connect(this, &PrintPanelModel::printerNamesChanged, this, &PrintPanelModel::canPrintChanged);
}

PrintPanelModel& PrintPanelModel::shared() {
    // The application object is the parent and deletes the model, so it must exist before the
    // first call.
    static PrintPanelModel* model = new PrintPanelModel(QCoreApplication::instance());
    return *model;
}

PrintPanelModel* PrintPanelModel::create(QQmlEngine*, QJSEngine*) {
    // Without this the QML engine would own the object and delete it while C++ still uses it.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

bool PrintPanelModel::canPrint() const {
    return m_isPresented && m_selectedIndex >= 0 && m_selectedIndex < m_printerNames.size();
}

void PrintPanelModel::present(const PrintPicture& picture, QSizeF paper) {
    m_requests.append({picture, paper});
    if (!m_isPresented) showNext();
}

void PrintPanelModel::reloadPrinters() {
    const QStringList names = SystemPrinters::printerNames();
    setPrinterNames(names);
    // Keeps the choice within the new list: with three queues, -1 becomes 0 and 5 becomes 2. With
    // none it is -1, which turns canPrint() off.
    setSelectedIndex(names.isEmpty() ? -1 : std::clamp(m_selectedIndex, 0, int(names.size()) - 1));
}

void PrintPanelModel::showNext() {
    if (m_requests.isEmpty()) {
        setIsPresented(false);
        return;
    }
    const QSizeF paper = m_requests.first().paper;
    // 72 points make an inch, so 288 × 432 reads "4 × 6 in" and 252 × 360 reads "3.5 × 5 in".
    setPaperText(QStringLiteral("%1 × %2 in").arg(paper.width() / 72, 0, 'g', 3).arg(paper.height() / 72, 0, 'g', 3));
    reloadPrinters();
    setIsPresented(true);
}

void PrintPanelModel::printSelected() {
    if (!canPrint() || m_requests.isEmpty()) return;
    // Queue and request are copied out first, since showNext() reloads the names and moves to
    // another request.
    const QString queue = m_printerNames.at(m_selectedIndex);
    const Request request = m_requests.takeFirst();
    SystemPrinters::JobOptions options{
        {QStringLiteral("media"), QStringLiteral("Custom.%1x%2")
                                      .arg(qRound64(request.paper.width()))
                                      .arg(qRound64(request.paper.height()))},
        {QStringLiteral("print-scaling"), QStringLiteral("fit")}};
    const int timeoutMs = PrintService::timing().systemPrintTimeoutMs;
    // The operator's choice goes out in the background; the panel moves on.
    (void)QtConcurrent::run([queue, picture = request.picture, options, timeoutMs] {
        // Runs on a pool thread with its own copies and does not touch the model. A failed
        // encoding skips the print call and is logged as failed.
        const std::optional<QByteArray> jpeg = PhotoExporter::jpegData(picture.image, 0.95);
        const bool sent = jpeg && SystemPrinters::printJpeg(queue, *jpeg, QString::fromLatin1(PrintService::jobName),
                                                            options, timeoutMs);
        DebugLog::log(QStringLiteral("DEBUG: Print panel job on %1 %2")
                          .arg(queue, sent ? QStringLiteral("sent") : QStringLiteral("failed")));
    });
    showNext();
}

void PrintPanelModel::cancel() {
    if (!m_requests.isEmpty()) m_requests.removeFirst();
    showNext();
}
