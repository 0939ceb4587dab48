// ContentServer: the content server of the tests and the demo, Debian's nginx on 127.0.0.1.
//
// Everything of one server lives in its own temporary folder: the generated configuration, the
// pid, error and access logs, nginx's temporary folders and the served root ("root/"). nginx runs
// in the foreground ("daemon off") as a child of this process, started with "-p" (the folder) and
// "-e" (its error log), so nothing reaches the system's folders; under root its workers run as the
// caller, who owns the folder. The port is a free one the helper picks, picked again when nginx
// reports it taken. Stop() (and the destructor) ends that nginx by its process id and waits for it;
// should this process die first, nginx is told to stop too (the parent-death signal).
//
// Locations:
//   /<file>          the root: Range (206, and 416 past the end), ETag, gzip of text types
//   /rate/<file>     the same files at RateBytesPerSecond()
//   /status/404      return 404
//   /status/500      return 500
// The access log has one line a request: METHOD URI STATUS BODY_BYTES "RANGE HEADER".
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace content {

class ContentServer {
public:
    struct AccessLine {
        std::string method, uri, range;
        int status = 0;
        long long bytes = 0;
    };

    explicit ContentServer(long rateBytesPerSecond = 256 * 1024) : rate_(rateBytesPerSecond) {
        static std::atomic<int> serial{0};
        const char* tmp = std::getenv("TMPDIR");
        dir_ = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
               ("qn_content_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "root");
        std::filesystem::create_directories(dir_ / "temp");
    }
    ~ContentServer() {
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Starts nginx; false with `error` when it can't (nginx missing, every port tried refused).
    bool Start(std::string* error = nullptr) {
        std::string why;
        for (int attempt = 0; attempt < 8; ++attempt) {
            port_ = attempt == 0 && firstPort_ > 0 ? firstPort_ : FreePort();
            if (port_ <= 0) {
                why = "no free port on 127.0.0.1";
                continue;
            }
            WriteConfig();
            if (Launch(why)) return true;
            if (why.find("Address already in use") == std::string::npos) break;  // anything else: give up
        }
        if (error) *error = why;
        return false;
    }

    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 500; ++i) {  // 5 s, then it is killed
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Whether the nginx started here still runs (reaps it when it ended).
    bool Running() {
        if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }
    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    long RateBytesPerSecond() const { return rate_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    const std::filesystem::path& Folder() const { return dir_; }
    std::filesystem::path Root() const { return root_.empty() ? dir_ / "root" : root_; }
    // The port to try first (then free ones), e.g. to see a taken port picked again.
    void SetFirstPort(int port) { firstPort_ = port; }
    // Serves `folder` instead of the server's own root (before Start).
    void SetRoot(std::filesystem::path folder) { root_ = std::filesystem::absolute(folder); }

    // Writes a served file (folders made as needed).
    void Put(const std::string& relPath, const std::string& bytes) const {
        const std::filesystem::path p = Root() / relPath;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

    std::vector<AccessLine> AccessLog() const {
        std::vector<AccessLine> lines;
        std::ifstream in(dir_ / "access.log");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ss(line);
            AccessLine a;
            ss >> a.method >> a.uri >> a.status >> a.bytes;
            const auto q1 = line.find('"'), q2 = line.rfind('"');
            if (q1 != std::string::npos && q2 > q1) a.range = line.substr(q1 + 1, q2 - q1 - 1);
            if (a.range == "-") a.range.clear();
            lines.push_back(a);
        }
        return lines;
    }
    std::vector<AccessLine> AccessLogFor(const std::string& uri) const {
        std::vector<AccessLine> out;
        for (const AccessLine& a : AccessLog())
            if (a.uri == uri) out.push_back(a);
        return out;
    }
    std::string ErrorLog() const { return Read(dir_ / "error.log"); }

private:
    static int FreePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) return -1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        int port = -1;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(s);
        return port;
    }

    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    static bool Accepts(int port) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }

    void WriteConfig() const {
        const std::string d = dir_.string();
        std::ostringstream c;
        c << "daemon off;\n"
          << "master_process on;\n"
          << "worker_processes 1;\n"
          << "pid " << d << "/nginx.pid;\n"
          << "error_log " << d << "/error.log notice;\n";
        if (::geteuid() == 0) {  // workers as the caller, who owns the folder
            const passwd* pw = ::getpwuid(::geteuid());
            const group* gr = ::getgrgid(::getegid());
            c << "user " << (pw ? pw->pw_name : "root") << " " << (gr ? gr->gr_name : "root") << ";\n";
        }
        c << "events { worker_connections 512; }\n"
          << "http {\n"
          << "  log_format qn '$request_method $uri $status $body_bytes_sent \"$http_range\"';\n"
          << "  access_log " << d << "/access.log qn;\n"
          << "  client_body_temp_path " << d << "/temp/body;\n"
          << "  proxy_temp_path " << d << "/temp/proxy;\n"
          << "  fastcgi_temp_path " << d << "/temp/fastcgi;\n"
          << "  uwsgi_temp_path " << d << "/temp/uwsgi;\n"
          << "  scgi_temp_path " << d << "/temp/scgi;\n"
          << "  types { text/plain txt; application/json json; application/octet-stream bin; }\n"
          << "  default_type application/octet-stream;\n"
          << "  sendfile on;\n"
          << "  tcp_nopush on;\n"
          << "  keepalive_timeout 30;\n"
          << "  keepalive_requests 100000;\n"
          << "  etag on;\n"
          << "  gzip on;\n"
          << "  gzip_min_length 1;\n"
          << "  gzip_types text/plain application/json;\n"
          << "  server {\n"
          << "    listen 127.0.0.1:" << port_ << ";\n"
          << "    server_name localhost;\n"
          << "    root " << Root().string() << ";\n"
          << "    location /rate/ { alias " << Root().string() << "/; limit_rate " << rate_ << "; }\n"
          << "    location = /status/404 { return 404; }\n"
          << "    location = /status/500 { return 500; }\n"
          << "  }\n"
          << "}\n";
        std::ofstream(dir_ / "nginx.conf") << c.str();
    }

    bool Launch(std::string& why) {
        const std::string d = dir_.string(), conf = d + "/nginx.conf", err = d + "/error.log";
        std::error_code ec;
        std::filesystem::remove(err, ec);
        std::filesystem::remove(dir_ / "nginx.pid", ec);
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid < 0) {
            why = "fork failed";
            return false;
        }
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(127);
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            // No descriptor of this process (its listening sockets above all) lives on in nginx.
            if (::close_range(3, ~0U, 0) != 0)
                for (int fd = 3; fd < 4096; ++fd) ::close(fd);
            const char* candidates[] = {"/usr/sbin/nginx", "nginx"};
            for (const char* exe : candidates)
                ::execlp(exe, exe, "-p", d.c_str(), "-e", err.c_str(), "-c", conf.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        pid_ = pid;
        for (int i = 0; i < 1000; ++i) {  // 10 s
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                why = ErrorLog();
                if (why.empty()) why = "nginx could not be started (is nginx-light installed? make deps)";
                return false;
            }
            // The pid file comes after the listening socket is bound: then the port is nginx's.
            if (Read(dir_ / "nginx.pid").find(std::to_string(pid_)) == 0 && Accepts(port_)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        why = "nginx did not listen on port " + std::to_string(port_);
        Stop();
        return false;
    }

    std::filesystem::path dir_, root_;
    long rate_;
    int port_ = 0, firstPort_ = 0;
    pid_t pid_ = -1;
};

}  // namespace content
