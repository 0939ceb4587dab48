// module_packer: packs code modules into the bundle "bytes/bytes_bundle" with the signed module
// manifest "bytes/module_manifest" beside it, and makes the key pair that signs manifests.
//
//   module_packer keygen PRIVATE_PEM PUBLIC_KEY
//       writes a new Ed25519 key pair (the public key as 64 hexadecimal digits); an existing pair
//       is kept.
//   module_packer pack PRIVATE_PEM OUT_DIR [--suffix SUFFIX] NAME=FILE...
//       writes OUT_DIR/bytes/bytes_bundle<SUFFIX> holding one text asset NAME per module, in the
//       order given, and OUT_DIR/bytes/module_manifest listing each NAME with the SHA-256 of FILE.
//
// The private key signs; keep it out of the repository (the build makes a development pair in its
// own folder).
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/bundle_packer.h"
#include "platform/modules/module_manifest.h"

namespace fs = std::filesystem;

namespace {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const fs::path& path, const std::string& bytes, bool secret) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        if (secret) ::chmod(tmp.c_str(), 0600);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    fs::rename(tmp, path, ec);
    return !ec;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "module_packer: %s\n", message.c_str());
    return 1;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: module_packer keygen PRIVATE_PEM PUBLIC_KEY\n"
                 "       module_packer pack PRIVATE_PEM OUT_DIR [--suffix SUFFIX] NAME=FILE...\n");
    return 2;
}

int KeyGen(const std::string& privatePath, const std::string& publicPath) {
    std::string pem, pub, error;
    if (fs::exists(privatePath)) {
        if (fs::exists(publicPath)) return 0;  // the pair made before stays
        return Fail(publicPath + " is missing while " + privatePath + " exists; remove both to make a new pair");
    }
    if (!modules::GenerateModuleKeyPair(pem, pub, error)) return Fail(error);
    if (!WriteFile(privatePath, pem, true)) return Fail("can't write " + privatePath);
    if (!WriteFile(publicPath, pub + "\n", false)) return Fail("can't write " + publicPath);
    return 0;
}

int Pack(const std::string& privatePath, const std::string& outDir, const std::vector<std::string>& args) {
    std::string pem;
    if (!ReadFile(privatePath, pem)) return Fail("can't read " + privatePath);
    std::string suffix;
    engine::PackBundle bundle;
    modules::ModuleManifest manifest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--suffix" && i + 1 < args.size()) {
            suffix = args[++i];
            continue;
        }
        const std::size_t eq = args[i].find('=');
        if (eq == std::string::npos) return Usage();
        const std::string name = args[i].substr(0, eq), file = args[i].substr(eq + 1);
        if (!modules::IsPlainModuleName(name)) return Fail("\"" + name + "\" is not a plain module name");
        std::string bytes;
        if (!ReadFile(file, bytes)) return Fail("can't read " + file);
        manifest.entries.push_back(modules::ModuleManifestEntry{name, modules::Sha256Hex(bytes)});
        bundle.assets.push_back(engine::PackAsset::Text(name, std::move(bytes)));
    }
    if (bundle.assets.empty()) return Usage();
    std::string text, error;
    if (!manifest.WriteSigned(pem, text, error)) return Fail(error);
    bundle.name = "bytes/bytes_bundle" + suffix;
    if (!engine::BundlePacker::WriteBundle(bundle, outDir, error)) return Fail(error);
    if (!WriteFile(fs::path(outDir) / "bytes" / "module_manifest", text, false))
        return Fail("can't write the module manifest in " + outDir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "keygen") return KeyGen(args[1], args[2]);
    if (args.size() >= 4 && args[0] == "pack")
        return Pack(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    return Usage();
}
