/*
 * Reaches the Fonts singleton, from C++ or QML, through shared helpers.
 */
#include "Fonts.h"

#include "UI/KitSingleton.h"

Fonts& Fonts::shared() { return kitSingletonInstance<Fonts>(); }
Fonts* Fonts::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<Fonts>(); }
