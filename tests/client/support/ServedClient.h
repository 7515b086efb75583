#pragma once
// One test's client talking to a loopback server that the test scripts (server->respond):
// every window created (ClientEnv) and the request channel pointed at the server.
//
//   fx = std::make_unique<ServedClient>();   // in init()
//   QVERIFY(fx->start());
//   fx.reset();                              // in cleanup(): the server goes first, then the windows
#include "support/ClientEnv.h"
#include "support/LoopbackHttp.h"

#include "client/app/Windows.h"
#include "client/session/TLoginDB.h"

#include <memory>

struct ServedClient {
    ClientEnv env;
    std::unique_ptr<LoopbackHttp> server = std::make_unique<LoopbackHttp>();

    bool start() { return server->start() && Windows::loginDB()->channel()->setBaseUrl(server->baseUrl()); }
};
