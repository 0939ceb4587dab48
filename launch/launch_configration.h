// The launch configuration: a package of settings objects (SDK, network, resources, remote
// packages) that the launch scene carries. Each object is a data asset found in the package by its
// key (its asset name) or by its class.
//
// Stored form (the package asset's JSON):
//   {"configrations":[{"type":"SDKConfigration","name":"kest_sdk","value":{"domain":"...",...}}, null, ...]}
// "type" names a settings class (only classes derived from LaunchConfigrationObject and described
// with QN_TYPE are made), "name" is the object's asset name, "value" its fields by name (members
// not named keep their defaults). A null entry stays an empty entry of the list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/type_of.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"

class ILaunchConfigration {
public:
    virtual ~ILaunchConfigration() = default;
    virtual std::string Key() const = 0;
};

// Base of every settings object: a data asset whose key is its asset name.
class LaunchConfigrationObject : public engine::ScriptableObject, public ILaunchConfigration {
public:
    std::string Key() const override { return Name(); }
    // The fields, by the class's description, from a JSON object; false for other text.
    bool FromJson(const std::string& json) override;
    // The most derived described class of this object.
    const core::TypeInfo& RuntimeType() const;
};
QN_TYPE(LaunchConfigrationObject, engine::ScriptableObject)

// Placed on settings classes (read by no code at run time).
struct LaunchConfigrationAttribute {
    explicit LaunchConfigrationAttribute(std::string name, std::string key = "")
        : DisplayName(std::move(name)), Key(std::move(key)) {}
    std::string DisplayName;
    std::string Key;
};

// ---- SDK settings ----
struct ChannelArgs {
    std::string appkey;
};
struct TaConfig {
    std::string appId;
    std::string url;
    bool enableLog = false;
    bool appShow = true;
    bool appHide = true;
};
struct WxPayConfig {
    bool sandbox = true;
    std::string iosPayAppID;
    std::string iosPayURL;
    std::string wxPayZoneID;
    std::string wxPayOfferID;
};
struct Oreyun {
    bool enable = false;
    std::string appkey;
};
struct TxGdtAD {
    bool enable = false;
    std::string url;
    std::string token;
};
QN_STRUCT(ChannelArgs, QN_FIELD(appkey))
QN_STRUCT(TaConfig, QN_FIELD(appId), QN_FIELD(url), QN_FIELD(enableLog), QN_FIELD(appShow), QN_FIELD(appHide))
QN_STRUCT(WxPayConfig, QN_FIELD(sandbox), QN_FIELD(iosPayAppID), QN_FIELD(iosPayURL), QN_FIELD(wxPayZoneID),
          QN_FIELD(wxPayOfferID))
QN_STRUCT(Oreyun, QN_FIELD(enable), QN_FIELD(appkey))
QN_STRUCT(TxGdtAD, QN_FIELD(enable), QN_FIELD(url), QN_FIELD(token))

class SDKConfigration : public LaunchConfigrationObject {
public:
    std::string domain;      // copied into the SDK settings at launch
    std::string roleDomain;
    std::string channelId;   // copied into the SDK settings at launch
    bool isLandscape = false;
    bool inHouse = false;    // also the launcher's hosted flag
    bool logEnable = false;  // the SDK's debug switch
    std::string gameVersion;
    std::string wxAppID;
    WxPayConfig wxPayConfig;
    TaConfig taConfig;
    ChannelArgs channelArgs;
    Oreyun oreyun;
    TxGdtAD txGdtAD;
};
QN_TYPE(SDKConfigration, LaunchConfigrationObject, QN_TYPE_MARKER(LaunchConfigrationAttribute("kest sdk", "kest_sdk")),
        QN_FIELD(domain), QN_FIELD(roleDomain), QN_FIELD(channelId), QN_FIELD(isLandscape), QN_FIELD(inHouse),
        QN_FIELD(logEnable), QN_FIELD(gameVersion), QN_FIELD(wxAppID), QN_FIELD(wxPayConfig), QN_FIELD(taConfig),
        QN_FIELD(channelArgs), QN_FIELD(oreyun), QN_FIELD(txGdtAD))

// ---- network ----
class NetConfigration : public LaunchConfigrationObject {
public:
    bool isNormalTcp = false;
    bool isNormalHttp = true;
    bool connectDebug = false;
    bool showPbMsg = false;
};
QN_TYPE(NetConfigration, LaunchConfigrationObject, QN_TYPE_MARKER(LaunchConfigrationAttribute("网络", "net")),
        QN_FIELD(isNormalTcp), QN_FIELD(isNormalHttp), QN_FIELD(connectDebug), QN_FIELD(showPbMsg))

// ---- resource loading ----
enum class ResLoadEnum { Resource = 0, AssetBundle = 1 };
enum class AbLoadEnum { None = 0, Local = 1, Sdk = 2 };
QN_ENUM(ResLoadEnum, Resource, AssetBundle)
QN_ENUM(AbLoadEnum, None, Local, Sdk)

class ResConfigration : public LaunchConfigrationObject {
public:
    ResLoadEnum loadType = ResLoadEnum::Resource;
    AbLoadEnum abLoadType = AbLoadEnum::None;
    float loadDelay = 0;
    bool asyncInitResourceManager = false;
    bool showResourceLog = false;
    uint64_t assetBundleOffset = 0;
};
QN_TYPE(ResConfigration, LaunchConfigrationObject, QN_TYPE_MARKER(LaunchConfigrationAttribute("资源管理", "res")),
        QN_FIELD(loadType), QN_FIELD(abLoadType), QN_FIELD(loadDelay), QN_FIELD(asyncInitResourceManager),
        QN_FIELD(showResourceLog), QN_FIELD(assetBundleOffset))

// ---- remote packages ----
class RemotePackageConfigration : public LaunchConfigrationObject {
public:
    bool Enable = false;
    bool SaveToDisk = false;
    bool UseWWWRequest = false;
    bool UseRemoteConfig = false;
    bool UseRemoteManifest = false;
    bool CacheVersionFiles = true;
    std::string RemoteUrl;      // address of the remote package server
    std::string RemoteVersion;  // remote resource version

    std::string ToString() const;
};
QN_TYPE(RemotePackageConfigration, LaunchConfigrationObject,
        QN_TYPE_MARKER(LaunchConfigrationAttribute("远程资源加载", "remote_package")), QN_FIELD(Enable),
        QN_FIELD(SaveToDisk), QN_FIELD(UseWWWRequest), QN_FIELD(UseRemoteConfig), QN_FIELD(UseRemoteManifest),
        QN_FIELD(CacheVersionFiles), QN_FIELD(RemoteUrl), QN_FIELD(RemoteVersion))

// A marker component that templates may carry; no fields, no behaviour.
class ShowDownloadSpeed : public engine::Behaviour {};

// The package: its objects in asset order (empty entries allowed), found by key and by class once
// the look-up maps are built on first use. Objects added to the list after that are not found.
class LaunchConfigrationPakcage : public engine::ScriptableObject {
public:
    // The settings-asset type name under which bundles hold it.
    static constexpr const char* kTypeName = "LaunchConfigrationPakcage";
    // Makes the engine build this class for assets of kTypeName (idempotent).
    static void Register();

    bool init = false;
    std::vector<std::shared_ptr<LaunchConfigrationObject>> configrations;

    ILaunchConfigration* GetConfigration(const std::string& key);
    template <class T>
    T* GetConfigration(const std::string& key) {
        return dynamic_cast<T*>(GetConfigration(key));
    }
    // The first object of class T (by simple class name), or none.
    template <class T>
    T* GetConfigration() {
        CheckInit();
        auto it = configrationTypeMap.find(core::TypeOf<T>().Name());
        return it == configrationTypeMap.end() ? nullptr : dynamic_cast<T*>(it->second);
    }
    bool ContainsConfigration(const std::string& key);
    // Builds both maps once. Of two objects with one key the first is kept and a warning logged.
    void CheckInit();

    // The objects from the stored form described at the top of this file; false (nothing
    // changed) for text of another form or an entry naming no settings class.
    bool FromJson(const std::string& json) override;

private:
    std::unordered_map<std::string, LaunchConfigrationObject*> configrationMap;
    std::unordered_map<std::string, LaunchConfigrationObject*> configrationTypeMap;
};
