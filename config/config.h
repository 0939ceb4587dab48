// Config: the base of every configuration row, its field markers and the interfaces rows may implement.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/varying_extension.h"

namespace QuarnCore {

// A row of a configuration table, identified by a 64-bit id. Rows are built by the store on first
// look-up and handed out shared; `Assets` collects the asset names that the row's asset fields and
// the rows it references name. The asset set belongs to no table format.
class Config {
public:
    Config() = default;
    explicit Config(int64_t id_) : id(id_) {}
    virtual ~Config() = default;

    std::set<std::string>& Assets() { return _assets; }
    const std::set<std::string>& Assets() const { return _assets; }

    int64_t id = 0;                        // readonly: set only through the field table
    std::optional<std::string> describe;   // readonly

private:
    std::set<std::string> _assets;
};

using ConfigPtr = std::shared_ptr<Config>;

// Field markers, attached to fields in their type declaration.
struct ConfigCommentAttribute {
    std::string comment;   // what the exporter writes into the comment line for the field
};
struct ConfigAssetAttribute {};   // the field's text values are asset names (only on "string" column types)
struct ConfigPathAttribute {};    // declared for table classes; the store does not read it

// A row built for an extension is given it before its fields are filled.
class IVaryingExtensionRef {
public:
    virtual ~IVaryingExtensionRef() = default;
    virtual VaryingExtensionPtr VaryingExtension() const = 0;
    virtual void SetVaryingExtension(VaryingExtensionPtr ex) = 0;
};

// When the list exists, every row that one of this row's fields references is appended to it,
// followed by that row's own list when it has one.
class IConfigRef {
public:
    virtual ~IConfigRef() = default;
    virtual std::vector<ConfigPtr>* ConfigRef() = 0;   // none when the row keeps no list
};

// Declared for users of rows; the store does not call them.
template <class T>
class IConfigurable {
public:
    virtual ~IConfigurable() = default;
    virtual std::shared_ptr<T> Config() const = 0;
    virtual void SetConfig(std::shared_ptr<T> config) = 0;
};

template <class T>
class IParsableConfig {
public:
    virtual ~IParsableConfig() = default;
    virtual std::shared_ptr<T> GetObject() = 0;
};

}  // namespace QuarnCore

#include "core/value.h"

namespace QuarnCore {
QN_TYPE(Config, void, QN_FIELD(id).ReadOnly(), QN_FIELD(describe).ReadOnly())
}  // namespace QuarnCore
