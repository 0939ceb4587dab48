// The SDK database file: any bytes as KestGameDB/kestDB.db. The stores open it (or set it aside as
// kestDB.db.damaged with one warning naming it, and start afresh), read what is there, write a row
// each, read the rows back, and find them again after a restart; nothing is written outside
// KestGameDB/, and nothing in it but the file and what was set aside.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "update/kest_game_download_db.h"
#include "update/kest_hot_update_db_utl.h"
#include "update/kest_prefs.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fault(const std::string& what) { fuzzing::Mismatch(what.c_str(), "", ""); }

void WriteAndReadBack() {
    KestPrefs& p = KestPrefs::Instance();
    KestGameDownloadDB& d = KestGameDownloadDB::Instance();
    KestHotUpdateDBUtl& h = KestHotUpdateDBUtl::Instance();
    // whatever the file held reads without a fault
    for (const KestGameDownloadBean& b : d.QueryAll()) (void)b.ToString();
    for (const auto& [name, b] : h.QueryAll()) (void)b.ToString();
    (void)p.GetInt("fuzz'int", 0);
    (void)p.GetFloat("fuzz'float", 0);

    p.SetString("fuzz'key", "value\"1");
    p.SetInt("fuzz'int", -5);
    d.Insert("fuzz'name", "md5", 42, "/fuzz'dir/", "extra");
    d.Insert("fuzz'name", "md5b", 43, "/fuzz'dir/", "extra2");
    h.Insert("fuzz'patch", "md5", 7, "");
    if (p.GetString("fuzz'key", "") != "value\"1") Fault("a preference");
    if (p.GetInt("fuzz'int", 0) != -5) Fault("an integer preference");
    if (d.Query("fuzz'name", "/fuzz'dir/") != KestGameDownloadBean("fuzz'name", "md5b", 43, "/fuzz'dir/", "extra2"))
        Fault("a download record");
    if (!h.HasName("fuzz'patch") || h.Query("fuzz'patch")->size != 7) Fault("a patch record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    static const fs::path root = fuzzing::Scratch() / "sdk_db";
    static const bool folder = [] {
        engine::Application::SetPersistentDataPath(root.string());
        return true;
    }();
    (void)folder;
    KestDBBase::Close();
    const fs::path dbDir = root / "KestGameDB";
    fs::remove_all(dbDir);
    const std::string path = KestDBBase::DatabasePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    // the warnings of this run only, kept and not printed
    engine::Console::SetEnabled(true);
    engine::Console::SetFilter(engine::LogType::Warning);
    engine::Console::Clear();
    WriteAndReadBack();
    KestDBBase::Close();  // a restart
    if (KestPrefs::Instance().GetString("fuzz'key", "") != "value\"1" ||
        !KestGameDownloadDB::Instance().Has("fuzz'name", "/fuzz'dir/"))
        Fault("the rows after a restart");
    KestDBBase::Close();

    const bool setAside = fs::exists(fs::symlink_status(path + ".damaged"));
    int warnings = 0, naming = 0;
    for (const auto& e : engine::Console::Entries()) {
        warnings += e.type == engine::LogType::Warning;
        naming += e.type == engine::LogType::Warning && e.text.find(path) != std::string::npos;
    }
    engine::Console::SetEnabled(false);
    if (warnings != (setAside ? 1 : 0) || naming != warnings) Fault("the warning of a set-aside file");

    for (const auto& e : fs::directory_iterator(root))
        if (e.path().filename() != "KestGameDB") Fault("a file outside KestGameDB/: " + e.path().string());
    static const std::set<std::string> allowed = {"kestDB.db", "kestDB.db.damaged", "kestDB.db.damaged-journal",
                                                  "kestDB.db.damaged-wal", "kestDB.db.damaged-shm"};
    for (const auto& e : fs::directory_iterator(dbDir))
        if (!allowed.count(e.path().filename().string())) Fault("a stray file " + e.path().string());
    return 0;
}
