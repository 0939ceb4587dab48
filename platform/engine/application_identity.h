// The application's identity as the device knows it: its package identifier and its product name.
#pragma once

#include <string>

namespace engine {

class ApplicationIdentity {
public:
    // "com.qn.client" unless set.
    static const std::string& Identifier() { return Id().identifier; }
    static void SetIdentifier(std::string identifier) { Id().identifier = std::move(identifier); }
    // "qnclient" unless set.
    static const std::string& ProductName() { return Id().productName; }
    static void SetProductName(std::string name) { Id().productName = std::move(name); }
    static void Reset() { Id() = Identity{}; }  // both back to their defaults

private:
    struct Identity {
        std::string identifier = "com.qn.client";
        std::string productName = "qnclient";
    };
    static Identity& Id() {
        static Identity id;
        return id;
    }
};

}  // namespace engine
