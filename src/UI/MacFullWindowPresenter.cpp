/*
 * Keeps the one component shown over the window and signals when it is replaced, dismissed or
 * destroyed by its owner.
 */
#include "UI/MacFullWindowPresenter.h"

#include "UI/KitSingleton.h"

#include <QQmlComponent>

MacFullWindowPresenter::MacFullWindowPresenter(QObject* parent) : QObject(parent) {}

MacFullWindowPresenter& MacFullWindowPresenter::shared() { return kitSingletonInstance<MacFullWindowPresenter>(); }
MacFullWindowPresenter* MacFullWindowPresenter::create(QQmlEngine*, QJSEngine*) {
    return kitSingletonForQml<MacFullWindowPresenter>();
}

void MacFullWindowPresenter::present(QQmlComponent* content) {
    if (m_content == content) return;
    // Otherwise the replaced component's later destruction would still announce a change of
    // content.
    if (m_content) disconnect(m_content, nullptr, this, nullptr);
    m_content = content;
    if (content) connect(content, &QObject::destroyed, this, &MacFullWindowPresenter::contentChanged);
    Q_EMIT contentChanged();
}

void MacFullWindowPresenter::dismiss() { present(nullptr); }
