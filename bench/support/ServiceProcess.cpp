/*
 * Starts a service with fork and execv and learns its port from the first line the service prints.
 * The child sends its standard output into a pipe, and its standard error into a log file when one
 * is named. The parent reads that pipe one byte at a time until a newline, end of file or the
 * deadline.
 */
#include "bench/support/ServiceProcess.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

SpawnedService spawnService(const std::string& exe, const std::vector<std::string>& args, const std::string& logFile,
                            int timeoutSeconds)
{
    int out[2];
    if (pipe(out) != 0) {
        perror("pipe");
        std::exit(1);
    }
    SpawnedService s;
    s.pid = fork();
    if (s.pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (!logFile.empty())
            if (FILE* log = fopen(logFile.c_str(), "w"))
                dup2(fileno(log), 2);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        perror("exec");
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline && read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    const size_t at = line.find("127.0.0.1:");
    if (at == std::string::npos) {
        fprintf(stderr, "service did not start: %s\n", line.c_str());
        std::exit(1);
    }
    s.port = std::atoi(line.c_str() + at + 10);
    return s;
}
