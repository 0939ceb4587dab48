// content_server: the content server (ContentServer, nginx on 127.0.0.1) as a program. It prints
// "listening on 127.0.0.1:PORT" and serves until SIGTERM or SIGINT, then prints nginx's access log,
// one line a request ("access METHOD URI STATUS BYTES"), and stops its nginx.
//
//   content_server [--root DIR] [--rate BYTES_PER_SECOND]
// --root: the folder to serve (default: an empty folder of its own, printed as "root DIR").
#include <csignal>
#include <iostream>
#include <string>

#include "apps/content_server/content_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    long rate = 256 * 1024;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--root" && i + 1 < argc) root = argv[++i];
        else if (a == "--rate" && i + 1 < argc) rate = std::stol(argv[++i]);
        else {
            std::cerr << "usage: content_server [--root DIR] [--rate BYTES_PER_SECOND]\n";
            return 2;
        }
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    content::ContentServer server(rate);
    if (!root.empty()) server.SetRoot(root);
    std::string error;
    if (!server.Start(&error)) {
        std::cerr << "content_server: " << error << "\n";
        return 1;
    }
    std::cout << "listening on 127.0.0.1:" << server.Port() << "\n"
              << "root " << server.Root().string() << std::endl;
    while (!g_stop && server.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto log = server.AccessLog();
    for (const auto& a : log) std::cout << "access " << a.method << " " << a.uri << " " << a.status << " " << a.bytes << "\n";
    std::cout << "served " << log.size() << " requests" << std::endl;
    return 0;
}
