#pragma once

#include <QCoreApplication>
#include <QQmlEngine>

// The one process-wide instance of a UI-kit singleton, made on first use as
// a child of the application object, and handed to QML under C++ ownership
// (QML_SINGLETON's create() returns it, so C++ and every engine share it).
template <class T>
T& kitSingletonInstance() {
    static T* instance = new T(QCoreApplication::instance());
    return *instance;
}

template <class T>
T* kitSingletonForQml() {
    T& instance = T::shared();
    QQmlEngine::setObjectOwnership(&instance, QQmlEngine::CppOwnership);
    return &instance;
}
