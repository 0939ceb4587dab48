// demo_server of this build folder run as a child process on a free loopback port, which its first
// line names; stopped (SIGTERM, then waited for) when the object goes. For tests and benchmarks.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

extern char** environ;

class DemoServerProcess {
public:
    // Throws std::runtime_error when the server cannot start or says something else first.
    explicit DemoServerProcess(const std::string& buildDir = QN_BINARY_DIR) {
        const std::string path = buildDir + "/apps/demo_server/demo_server";
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("0"), nullptr};
        const int spawned = posix_spawn(&pid_, path.c_str(), &fa, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start " + path);
        }
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        const auto colon = line.rfind(':');
        if (line.rfind("demo_server listening on 127.0.0.1:", 0) != 0 || colon == std::string::npos) {
            Stop();
            throw std::runtime_error("demo_server said: " + line);
        }
        port_ = std::stoi(line.substr(colon + 1));
    }
    ~DemoServerProcess() { Stop(); }
    DemoServerProcess(const DemoServerProcess&) = delete;
    DemoServerProcess& operator=(const DemoServerProcess&) = delete;

    int Port() const { return port_; }

private:
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int port_ = 0;
};
