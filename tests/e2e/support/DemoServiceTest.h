#pragma once
// Base of the end-to-end tests: the real service with its demo company runs for the whole
// test case (skipped when the service is not part of the build), and every test function gets
// a fresh client (ClientEnv) whose request channel talks to it.  A test class derives from it,
// adds its test functions as private slots, and may override clientReady() for its own
// per-test set-up; the four set-up slots below are run by QtTest for the derived class too.
#include "tests/client/support/ClientEnv.h"
#include "tests/common/ServiceLauncher.h"

#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"

#include <QObject>
#include <QTest>

#include <memory>

class DemoServiceTest : public QObject {
    Q_OBJECT
protected:
    std::unique_ptr<ServiceLauncher> svc;
    ClientEnv* env = nullptr;

    TLoginDB* db() { return Windows::loginDB(); }
    TLoginUS* us() { return Windows::loginUS(); }
    // Called at the end of init(), once the client reaches the service.
    virtual void clientReady() {}

private slots:
    void initTestCase()
    {
        if (ServiceLauncher::executable().isEmpty())
            QSKIP("the service is not part of this build");
        ServiceLauncher::Options o;
        o.seedDemo = true;
        svc = std::make_unique<ServiceLauncher>(o);
        QVERIFY2(svc->start(), qPrintable(svc->log()));
    }
    void cleanupTestCase() { svc.reset(); }
    void init()
    {
        env = new ClientEnv;
        QVERIFY(db()->channel()->setBaseUrl(svc->baseUrl()));
        clientReady();
    }
    void cleanup()
    {
        delete env;
        env = nullptr;
    }
};
