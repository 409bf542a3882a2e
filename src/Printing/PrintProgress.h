#pragma once

#include "Core/Published.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
class QTimer;

// Drives the "Your photo is printing…" toast: show() makes it visible and
// (re)starts its hide timer, so several prints in a row keep it up until
// `hideDelayMs` after the last one. It says nothing about success. One
// shared instance (also QML's singleton); GUI thread.
class PrintProgress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VQ_PUBLISHED(bool, isVisible, setIsVisible, false)
    Q_PROPERTY(QString message READ message CONSTANT)
public:
    // Not default-constructible, so QML takes the shared instance from create()
    // (with a default constructor it would make a second, unseen one).
    explicit PrintProgress(int hideDelayMs, QObject* parent = nullptr);
    static PrintProgress& shared();
    static PrintProgress* create(QQmlEngine*, QJSEngine*);

    static QString message() { return QStringLiteral("Your photo is printing…"); }

    Q_INVOKABLE void show();
    int hideDelayMs() const { return m_hideDelayMs; }
    void setHideDelayMs(int ms) { m_hideDelayMs = ms; }

private:
    int m_hideDelayMs;
    QTimer* m_hideTask;
};

// The last print failure as one plain sentence, for the printing settings
// to show ("Direct print failed") and clear. Successful prints never clear
// it; the last writer wins. One shared instance (also QML's singleton); GUI
// thread.
class PrintErrorReporter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VQ_PUBLISHED(std::optional<QString>, lastMessage, setLastMessage)
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY lastMessageChanged)
    Q_PROPERTY(QString messageText READ messageText NOTIFY lastMessageChanged)
public:
    // Not default-constructible, so QML takes the shared instance from create().
    explicit PrintErrorReporter(QObject* parent) : QObject(parent) {}
    static PrintErrorReporter& shared();
    static PrintErrorReporter* create(QQmlEngine*, QJSEngine*);

    static QString alertTitle() { return QStringLiteral("Direct print failed"); }
    bool hasMessage() const { return m_lastMessage.has_value(); }
    QString messageText() const { return m_lastMessage.value_or(QString()); }
    // The alert was acknowledged or dismissed.
    Q_INVOKABLE void clear() { setLastMessage(std::nullopt); }
};
