#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>

// The template fonts of the application, shared by every screen that draws
// template texts.
//
// For now it keeps the families that templates asked for; fetching and
// registering them arrives with the template font support.
class FontLibrary : public QObject {
    Q_OBJECT

public:
    explicit FontLibrary(QObject* parent = nullptr);
    static FontLibrary& shared();

    // Gets the named template font families ready. Absent, empty and
    // "system" names need nothing.
    QCoro::Task<> prepareTemplateFonts(QStringList families);

    // Families asked for that are not ready yet, in the order first asked.
    const QStringList& pendingFamilies() const { return m_pendingFamilies; }

Q_SIGNALS:
    void pendingFamiliesChanged();

private:
    QStringList m_pendingFamilies;
};
