#pragma once

#include "BoothServiceProcess.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh stand-in service per test, with the demo account and a device
// signed in to it (tests change what the service stores).
class DemoServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<BoothServiceProcess>(BoothServiceProcess::Options{.demo = true, .seedAfresh = true});
        ASSERT_TRUE(service->isRunning());
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
};
