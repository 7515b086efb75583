#pragma once
// A service process started by a bench with fork/exec, outside Qt's event
// loop, so that the bench's own measuring threads are the only ones it runs.

#include <sys/types.h>

#include <string>
#include <vector>

struct SpawnedService {
    pid_t pid = -1;
    int port = 0;
};

// Starts exe with args (which should ask for "--listen 127.0.0.1:0") and
// reads the port it listens on from its first line of output. Its standard
// error goes to logFile unless that is empty. Exits the bench when the
// service does not start within timeoutSeconds.
SpawnedService spawnService(const std::string& exe, const std::vector<std::string>& args, const std::string& logFile,
                            int timeoutSeconds);
