/*
 * Keeps the list of connections and finds, makes, closes and ticks them. A request enters at
 * getConnect, tries checkInstance and on a miss goes to CreateConnect, which calls the virtual
 * openConnect so that a subclass chooses the kind of connection. The walks that unlist entries run
 * over a copy of connectArray, so a removal cannot disturb the iteration and the connection in
 * hand stays alive.
 */
#include "net/connect_factory.h"

#include <algorithm>

#include "net/erl_connect.h"
#include "net/net_log.h"

namespace {

// Neither live nor on its way there: a connect still outstanding is left alone.
bool IsDead(const Connect& c) { return !c.Active() && !c.IsConnecting(); }

}  // namespace

// The walk ends at the match, so older dead entries stay listed until a later look-up reaches
// them. An ErlConnect that is listed but not yet opened is neither active nor connecting, so a
// look-up made before its open() disposes and unlists it.
std::shared_ptr<Connect> ConnectFactory::checkInstance(const std::string& localAddress, int localPort) {
    const auto snapshot = connectArray;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        const auto& c = *it;
        if (c->Active()) {
            if (c->LocalAddress() == localAddress && c->LocalPort() == localPort) return c;
        } else if (IsDead(*c)) {
            NetLog::Write(NetLog::Warning, {"CheckInstance >>> LocalAddress: ", c->LocalAddress()});
            c->Dispose();
            removeConnect(c);
        }
    }
    return nullptr;
}

std::shared_ptr<Connect> ConnectFactory::checkInstance(int sign) {
    const auto snapshot = connectArray;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        const auto& c = *it;
        if (c->Active()) {
            if (c->ConnetSign.load() == sign) return c;
        } else if (IsDead(*c)) {
            NetLog::Write(NetLog::Warning, {"CheckInstance >>> LocalAddress: ", c->LocalAddress()});
            removeConnect(c);
        }
    }
    return nullptr;
}

std::shared_ptr<Connect> ConnectFactory::getConnect(const std::string& localAddress, int localPort) {
    if (auto c = checkInstance(localAddress, localPort)) return c;
    return CreateConnect(localAddress, localPort);
}

std::shared_ptr<Connect> ConnectFactory::CreateConnect(const std::string& localAddress, int localPort) {
    NetLog::Write(NetLog::Warning, {"CreateConnect >>> ", localAddress, "   ", std::to_string(localPort)});
    auto c = openConnect(localAddress, localPort);
    // ErlConnectFactory::openConnect has already listed its connection and the base version has
    // not. Without the search the former would be listed twice and drained twice per tick.
    if (c && std::find(connectArray.begin(), connectArray.end(), c) == connectArray.end()) connectArray.push_back(c);
    return c;
}

std::shared_ptr<Connect> ConnectFactory::openConnect(const std::string& localAddress, int localPort) {
    auto c = std::make_shared<Connect>(localAddress, localPort);
    // A name that fails to resolve still yields a non-null result, so callers must ask Active() or
    // IsConnecting().
    c->open(localAddress, localPort);
    return c;
}

void ConnectFactory::removeConnect(const std::shared_ptr<Connect>& connect) {
    auto it = std::find(connectArray.begin(), connectArray.end(), connect);
    if (it != connectArray.end()) connectArray.erase(it);
}

// Walks the whole list, so several live matches are all closed. A match that is still connecting
// is neither closed nor unlisted.
void ConnectFactory::closeConnect(const std::string& localAddress, int localPort) {
    const auto snapshot = connectArray;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        const auto& c = *it;
        if (c->Active()) {
            if (c->LocalAddress() == localAddress && c->LocalPort() == localPort) {
                c->CloseConnect();
                removeConnect(c);
            }
        } else if (IsDead(*c)) {
            removeConnect(c);
        }
    }
}

void ConnectFactory::closeAllConnects() {
    const auto snapshot = connectArray;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) (*it)->CloseConnect();
    connectArray.clear();
}

void ConnectFactory::run() {
    // The list is read again at every step: a handler may close, open or remove connections. An
    // index that a handler has moved past the end is skipped rather than ending the pass.
    for (size_t i = connectArray.size(); i-- > 0;) {
        if (i >= connectArray.size()) continue;
        const std::shared_ptr<Connect> c = connectArray[i];   // kept alive while it delivers
        c->Receive();
    }
}

std::shared_ptr<ErlConnectFactory> ErlConnectFactory::GetInstance() {
    static const std::shared_ptr<ErlConnectFactory> instance = std::make_shared<ErlConnectFactory>();
    return instance;
}

std::shared_ptr<Connect> ErlConnectFactory::openConnect(const std::string& localAddress, int localPort) {
    // Must come before the push_back below: the new connection is not open yet, counts as dead,
    // and would be unlisted by this walk.
    closeConnect(localAddress, localPort);
    auto c = std::make_shared<ErlConnect>(localAddress, localPort);
    c->SetSettings(settings);
    // Assigning port later does not reach a connection made earlier, and one without a handler
    // discards its messages in Deliver.
    c->SetPortHandler(port);
    connectArray.push_back(c);
    return c;
}
