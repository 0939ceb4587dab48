/*
 * Turns a game's start-up sources into up to four asset bundles: the hot version, the config
 * tables, the Lua scripts and the proto descriptors. Pack drives it: each builder fills a bundle
 * in memory, and the bundles are written only after the last one is built. The config step also
 * works through the process-wide ConfigManager and Log, loading the tables as text and then
 * converting them row by row. Failures come back as false with `error` set, and text that the
 * store logs as an error is turned into such a failure.
 */
#include "tools/bundle_packer/startup_bundles.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

#include "config/config_manager.h"
#include "config/config_utils.h"
#include "config/row_access.h"
#include "config/table_text.h"
#include "core/log.h"
#include "launch/main.h"
#include "launch/startup_tables.h"
#include "net/byte_buffer.h"

// POSIX leaves this declaration to the program. Run passes it on, so the child gets the same
// environment as this process.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace QuarnCore;

// An empty file is a success with empty text; false means that the file can't be opened or that
// the stream went bad while reading.
bool ReadFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Files with extension `ext` below `folder`, sorted by their path below it.
bool ListFiles(const std::string& folder, const std::string& ext, std::vector<fs::path>& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "\"" + folder + "\" is not a folder";
        return false;
    }
    // The error-code overloads keep the walk from throwing: an error ends the loop and is reported
    // just below. The extension must match exactly, case included, so "A.TXT" is not taken for
    // ".txt".
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ext) out.push_back(fs::relative(it->path(), folder, ec));
    if (ec) {
        error = "can't list \"" + folder + "\": " + ec.message();
        return false;
    }
    // Directory order is unspecified, so sorting keeps the asset order the same from run to run,
    // and LuaBundle's warning about the first script relies on it. Comparing whole strings differs
    // from comparing paths: "a-b.lua" comes before "a/b.lua" because '-' is less than '/', while
    // path comparison would put the folder "a" first.
    std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) { return a.generic_string() < b.generic_string(); });
    return true;
}

// The store's error lines while a table is written, so a bad cell fails the packing with its text;
// every line still reaches the output installed before.
class ErrorLines : public LoggerUtility {
public:
    explicit ErrorLines(std::shared_ptr<LoggerUtility> next) : next_(std::move(next)) {}
    void Debug(const std::string& m) override { if (next_) next_->Debug(m); }
    void Info(const std::string& m) override { if (next_) next_->Info(m); }
    void Warning(const std::string& m) override { if (next_) next_->Warning(m); }
    void Error(const std::string& m) override {
        // Keeps the first line only, so that a message with further lines still fits the one-line
        // `error`; without a newline, find gives npos and substr takes it all.
        lines.push_back(m.substr(0, m.find('\n')));
        if (next_) next_->Error(m);
    }
    std::vector<std::string> lines;
    std::shared_ptr<LoggerUtility> next_;
};

// Scope guard that puts an ErrorLines in front of the installed logger and restores both logger
// and level when it ends. Guards must end in reverse order of their creation, since each one
// reinstates the logger it found.
class CaptureErrors {
public:
    CaptureErrors() : lines_(std::make_shared<ErrorLines>(Log::Installed())), level_(Log::Level.load()) {
        Log::Init(lines_);
        // Levels combine as bits: adding Error to the current ones lets error lines reach the
        // collector even when the tool runs with errors switched off.
        Log::Level = static_cast<Log::LogLevel>(static_cast<unsigned>(level_) | static_cast<unsigned>(Log::LogLevel::Error));
    }
    ~CaptureErrors() {
        Log::Init(lines_->next_);
        Log::Level = level_;
    }
    // The lines so far, joined, and forgets them.
    std::string Take() {
        std::string out;
        for (const std::string& l : lines_->lines) out += (out.empty() ? "" : "; ") + l;
        lines_->lines.clear();
        return out;
    }

private:
    std::shared_ptr<ErrorLines> lines_;
    Log::LogLevel level_;
};

// Resets the store and keeps its mode flags (the packing leaves no rows behind, but the same modes).
void ResetStore() {
    // The flags are copied out before Reset, and the instance is fetched again afterwards, so
    // nothing is read through the old reference.
    ConfigManager& before = ConfigManager::Instance();
    const bool bundles = before.UsedAssetBundle, binary = before.AllowBinary, debug = before.DebugMode;
    ConfigManager::Reset();
    ConfigManager& after = ConfigManager::Instance();
    after.UsedAssetBundle = bundles;
    after.AllowBinary = binary;
    after.DebugMode = debug;
}

// Any route other than Binary counts as text, so ConfigBundle packs such a table's file unchanged
// and needs no row class for it.
bool KeptAsText(std::string_view name) { return StartupTables::BundleRoute(name) != StartupTables::Route::Binary; }

// Runs a program with arguments, without a shell; its exit status, or -1 when it can't be run.
int Run(const std::vector<std::string>& args) {
    // The pointers lead into the strings of `args`, which must stay alive and unchanged until the
    // spawn returns. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A child ended by a signal has no exit status and also yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// A source that is absent stays an empty string, which Pack takes as "not packed"; a folder with
// none of the four is therefore no error here.
StartupBundles::Sources StartupBundles::FromGameFolder(const std::string& gameFolder) {
    Sources s;
    std::error_code ec;
    const fs::path root(gameFolder);
    if (fs::is_regular_file(root / "hotversion.txt", ec)) s.hotversion = (root / "hotversion.txt").string();
    if (fs::is_directory(root / "Config", ec)) s.config = (root / "Config").string();
    if (fs::is_directory(root / "Lua", ec)) s.lua = (root / "Lua").string();
    if (fs::is_directory(root / "Proto", ec)) s.proto = (root / "Proto").string();
    return s;
}

bool StartupBundles::VersionBundle(const std::string& file, engine::PackBundle& out, std::string& error) {
    std::string text;
    if (!ReadFile(file, text)) {
        error = "can't read the hot version \"" + file + "\"";
        return false;
    }
    out.name = Main::kVersionBundle;
    out.assets.push_back(engine::PackAsset::Text(Main::kVersionAsset, std::move(text)));
    return true;
}

// Converts one table from text to binary. References to other tables resolve through the
// ConfigManager, so the store must already hold them, as ConfigBundle arranges. `bytes` is set
// only on success.
bool StartupBundles::BinaryTable(std::string_view name, std::string_view text, std::string& bytes, std::string& error) {
    std::optional<StartupTable> table = StartupTables::Resolve(name);
    if (!table) {
        error = "the table \"" + std::string(name) + "\" names no row class (" + StartupTables::TypeName(name) + ")";
        return false;
    }
    const std::vector<std::string_view> lines = TableText::SplitLines(text);
    if (lines.size() < 3) {
        error = "the table \"" + std::string(name) + "\" lacks its three header lines";
        return false;
    }
    std::vector<std::string> names;
    // The third line names the columns. They are looked up before any row is read, so an unknown
    // column fails even a table without rows. `fields` keeps the column order, and that is the
    // order in which each record's values are written.
    TableText::SplitCells(lines[2], names);
    for (std::string& n : names) n = std::string(TableText::FieldName(n));
    const RowType& desc = RowTypes::Describe(table->type);
    std::vector<const RowField*> fields;
    for (const std::string& n : names) {
        const RowField* f = desc.Field(n);
        if (!f) {
            error = "the table \"" + std::string(name) + "\" has the column \"" + n + "\", which " + desc.fullName + " lacks";
            return false;
        }
        fields.push_back(f);
    }

    CaptureErrors errors;
    ByteBuffer rows, payload;
    std::set<int64_t> ids;
    int count = 0;
    std::vector<std::string> cells;
    try {
        for (std::size_t i = 3; i < lines.size(); ++i) {
            // A line without an id is skipped and not counted, so `count` matches the records
            // written rather than the lines.
            if (TableText::IdText(lines[i]).empty()) continue;
            TableText::SplitCells(lines[i], cells);
            ConfigPtr row = ConfigUtils::StrInfoChangeToData(static_cast<int>(i), cells, names, table->type, nullptr);
            std::string logged = errors.Take();
            if (!row || !logged.empty()) {
                error = "the table \"" + std::string(name) + "\", line " + std::to_string(i + 1) + ": " +
                        (logged.empty() ? "the row can't be built" : logged);
                return false;
            }
            if (!ids.insert(row->id).second) {
                error = "the table \"" + std::string(name) + "\", line " + std::to_string(i + 1) + ": the id " +
                        std::to_string(row->id) + " is there twice";
                return false;
            }
            // The values go to a separate buffer because the record's length stands before them. A
            // record is length, id, then payload; the length covers the payload only, so a row
            // that writes nothing gets length 1 and a single zero byte.
            payload.Clear();
            for (const RowField* f : fields) ConfigUtils::WriteSimpleBuffer(f->shape, RowTypes::Get(*row, *f), payload);
            if (payload.Length() == 0) payload.WriteByte(0);  // a record holds at least one byte
            rows.WriteInt(payload.Length());
            rows.WriteLong(row->id);
            rows.WriteBytes(payload, 0, payload.Length());
            ++count;
        }
    } catch (const std::exception& e) {
        error = "the table \"" + std::string(name) + "\" can't be written: " + e.what();
        return false;
    }
    // The header needs the final row count, so it is put together after the rows: row count,
    // column count, column names, then the records.
    ByteBuffer file;
    file.WriteInt(count);
    file.WriteInt(static_cast<int>(names.size()));
    for (const std::string& n : names) file.WriteUtf(n);
    file.WriteBytes(rows, 0, rows.Length());
    const std::vector<uint8_t> out = file.ToArray();
    bytes.assign(out.begin(), out.end());
    return true;
}

bool StartupBundles::ConfigBundle(const std::string& folder, engine::PackBundle& out, std::string& error) {
    std::vector<fs::path> files;
    if (!ListFiles(folder, ".txt", files, error)) return false;
    struct Table {
        std::string name, file, text;
    };
    std::vector<Table> tables;
    for (const fs::path& rel : files) {
        // Assets are named by file name alone, so "Sub/Item.txt" becomes the table "Item". The
        // text stays in memory, and both passes below work on the same contents.
        Table t{rel.stem().string(), rel.filename().string(), {}};
        if (!ReadFile(fs::path(folder) / rel, t.text)) {
            error = "can't read \"" + (fs::path(folder) / rel).string() + "\"";
            return false;
        }
        tables.push_back(std::move(t));
    }
    // Every binary table in text form first, so that the rows' references to other tables resolve.
    ResetStore();
    {
        // This guard ends with the block, before BinaryTable installs its own.
        CaptureErrors errors;
        for (const Table& t : tables) {
            if (KeptAsText(t.name)) continue;
            std::optional<StartupTable> table = StartupTables::Resolve(t.name);
            if (!table) {
                error = "the table \"" + t.name + "\" names no row class (" + StartupTables::TypeName(t.name) + ")";
                return false;
            }
            try {
                ConfigManager::Instance().ImportStrInfo(table->keyType, t.text, table->battle ? table->type : nullptr, nullptr);
            } catch (const std::exception& e) {
                error = "the table \"" + t.name + "\" can't be read: " + e.what();
                return false;
            }
            // Taken after each table, so an error line is reported under the table that caused it.
            if (std::string logged = errors.Take(); !logged.empty()) {
                error = "the table \"" + t.name + "\": " + logged;
                return false;
            }
        }
    }
    out.name = Main::kConfigBundle;
    for (Table& t : tables) {
        std::string bytes;
        if (KeptAsText(t.name)) {
            bytes = std::move(t.text);
        } else if (!BinaryTable(t.name, t.text, bytes, error)) {
            ResetStore();
            return false;
        }
        out.assets.push_back(engine::PackAsset{t.name, t.file, "TextAsset", std::move(bytes)});
    }
    ResetStore();
    return true;
}

bool StartupBundles::LuaBundle(const std::string& folder, engine::PackBundle& out, std::string& error,
                               std::vector<std::string>* warnings) {
    std::vector<fs::path> files;
    if (!ListFiles(folder, ".lua", files, error)) return false;
    out.name = Main::kLuaBundle;
    std::set<std::string> names;
    for (const fs::path& rel : files) {
        std::string text;
        if (!ReadFile(fs::path(folder) / rel, text)) {
            error = "can't read \"" + (fs::path(folder) / rel).string() + "\"";
            return false;
        }
        std::string name = rel.stem().string();
        // A repeated name is only a warning, and the script is still packed: with "a/init.lua" and
        // "b/init.lua" both go in as "init", and the warning names the second.
        if (!names.insert(name).second && warnings)
            warnings->push_back("two scripts are named \"" + name + "\"; the start-up keeps the first in path order, not " +
                                rel.generic_string());
        out.assets.push_back(engine::PackAsset{std::move(name), rel.filename().string(), "TextAsset", std::move(text)});
    }
    return true;
}

bool StartupBundles::ProtoBundle(const std::string& folder, const std::string& protoc, engine::PackBundle& out,
                                 std::string& error) {
    std::vector<fs::path> files;
    if (!ListFiles(folder, ".proto", files, error)) return false;
    out.name = Main::kProtoBundle;
    std::error_code ec;
    // The process id keeps packers running at the same time out of each other's folder.
    const fs::path temp = fs::temp_directory_path(ec) / ("qn_protoc_" + std::to_string(::getpid()));
    fs::create_directories(temp, ec);
    bool ok = true;
    for (const fs::path& rel : files) {
        const fs::path set = temp / "set.pb";
        // Without this, a run that wrote no output could pass off the previous file's descriptors
        // as its own.
        fs::remove(set, ec);
        // Arguments go to protoc as they are: no shell sees the file names.
        int rc = Run({protoc, "--include_imports", "--descriptor_set_out=" + set.string(), "--proto_path=" + folder,
                      rel.generic_string()});
        std::string bytes;
        if (rc != 0 || !ReadFile(set, bytes)) {
            error = rc < 0 ? "can't run \"" + protoc + "\"" : "protoc failed on \"" + rel.generic_string() + "\"";
            ok = false;
            // Leaves the loop instead of returning, so that the temporary folder is still removed.
            break;
        }
        out.assets.push_back(engine::PackAsset{rel.stem().string(), rel.filename().string(), "TextAsset", std::move(bytes)});
    }
    fs::remove_all(temp, ec);
    return ok;
}

// Builds in a fixed order and stops at the first failure. A failed build leaves `outDir`
// untouched, while a failed write can leave the bundles written before it.
bool StartupBundles::Pack(const Sources& sources, const std::string& outDir, std::string& error,
                          std::vector<std::string>* warnings) {
    std::vector<engine::PackBundle> bundles;
    auto add = [&](bool made, engine::PackBundle& b) {
        if (!made) return false;
        // The suffix is joined to the name the builder has set, so it must come after the build;
        // with ".ab", a bundle "x" would become "x.ab".
        b.name += sources.suffix;
        bundles.push_back(std::move(b));
        return true;
    };
    engine::PackBundle version, config, lua, proto;
    // The builder runs while the arguments of `add` are evaluated, and `version` is passed by
    // reference, so `add` sees it filled. An empty source short-circuits, and the builder is not
    // called.
    if (!sources.hotversion.empty() && !add(VersionBundle(sources.hotversion, version, error), version)) return false;
    if (!sources.config.empty() && !add(ConfigBundle(sources.config, config, error), config)) return false;
    if (!sources.lua.empty() && !add(LuaBundle(sources.lua, lua, error, warnings), lua)) return false;
    if (!sources.proto.empty() && !add(ProtoBundle(sources.proto, sources.protoc, proto, error), proto)) return false;
    for (const engine::PackBundle& b : bundles)
        if (!engine::BundlePacker::WriteBundle(b, outDir, error)) return false;
    return true;
}
