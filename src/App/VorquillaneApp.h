#pragma once

#include <QObject>

class QGuiApplication;

class VorquillaneApp : public QObject {
    Q_OBJECT
public:
    explicit VorquillaneApp(QObject* parent = nullptr);
    static int run(QGuiApplication& application);
};
