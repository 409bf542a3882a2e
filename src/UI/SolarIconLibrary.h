#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// One filled sub-path of a SolarIcon: its path data, its opacity (0 to 1,
// applied to the icon colour) and whether it fills with the even-odd rule
// (else non-zero). QML passes the same as {d, opacity, evenOdd} objects.
struct SolarIconPath {
    QString d;
    double opacity = 1;
    bool evenOdd = false;

    bool operator==(const SolarIconPath&) const = default;
};

// Named drawings of the public Solar icon set (by 480 Design, CC BY 4.0; see
// NOTICE) on its 24-unit grid, made once and kept. Eleven are outline
// drawings for SolarLinearIcon (one path string per sub-path); menuDotsBold
// is filled, for SolarIcon. sharingOptionIcons lists the device preview's
// five sharing options in order: letter, chat, share, QR code, printer.
// QML reads the same constants as properties of the singleton.
class SolarIconLibrary : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList galleryWideLinear READ galleryWideLinear CONSTANT)
    Q_PROPERTY(QVariantList menuDotsBold READ menuDotsBoldForQml CONSTANT)
    Q_PROPERTY(QStringList tabletLinear READ tabletLinear CONSTANT)
    Q_PROPERTY(QStringList shieldCheckLinear READ shieldCheckLinear CONSTANT)
    Q_PROPERTY(QStringList caseRoundMinimalisticLinear READ caseRoundMinimalisticLinear CONSTANT)
    Q_PROPERTY(QStringList logout3Linear READ logout3Linear CONSTANT)
    Q_PROPERTY(QStringList letterLinear READ letterLinear CONSTANT)
    Q_PROPERTY(QStringList chatRoundDotsLinear READ chatRoundDotsLinear CONSTANT)
    Q_PROPERTY(QStringList shareLinear READ shareLinear CONSTANT)
    Q_PROPERTY(QStringList qrCodeLinear READ qrCodeLinear CONSTANT)
    Q_PROPERTY(QStringList printerLinear READ printerLinear CONSTANT)
    Q_PROPERTY(QVariantList sharingOptionIcons READ sharingOptionIconsForQml CONSTANT)
public:
    explicit SolarIconLibrary(QObject* parent) : QObject(parent) {}
    static SolarIconLibrary& shared();
    static SolarIconLibrary* create(QQmlEngine*, QJSEngine*);

    static const QStringList& galleryWideLinear();
    static const QList<SolarIconPath>& menuDotsBold();
    static const QStringList& tabletLinear();
    static const QStringList& shieldCheckLinear();
    static const QStringList& caseRoundMinimalisticLinear();
    static const QStringList& logout3Linear();
    static const QStringList& letterLinear();
    static const QStringList& chatRoundDotsLinear();
    static const QStringList& shareLinear();
    static const QStringList& qrCodeLinear();
    static const QStringList& printerLinear();
    static const QList<QStringList>& sharingOptionIcons();

    // M{cx−r} {cy}A{r} {r} 0 1 0 {cx+r} {cy}A{r} {r} 0 1 0 {cx−r} {cy}Z.
    static QString circle(double cx, double cy, double r);

    // SolarIconPath values as QML objects {d, opacity, evenOdd}.
    static QVariantList pathsForQml(const QList<SolarIconPath>& paths);

private:
    static QVariantList menuDotsBoldForQml() { return pathsForQml(menuDotsBold()); }
    static QVariantList sharingOptionIconsForQml();
};
