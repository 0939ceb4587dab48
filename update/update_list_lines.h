// The line forms of the update lists: UTF-8 text, one file a line, fields split at "|".
//
//   four fields  0: not read; 1: MD5 (hex, any case); 2: name; 3: size, decimal 64-bit
//   three fields 0: MD5; 1: name; 2: size
//
// The name is relative to the flow's folder, "/" between segments. Fields beyond those read are
// ignored; an empty line (a lone "\r" too) is skipped. A line that can't be read is skipped with one SDK error line
// saying why (too few fields in the four-field form, a size that is no decimal integer or is
// negative), except a three-field line with too few fields, which is skipped silently. A name that
// could leave the folder (ResourceLoad::PathManager::IsContainedRelativePath: absolute, drive
// letter, "." or "..", "\", NUL) is skipped with its error line too, so no bean ever points
// outside the folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One accepted line, as the downloader's file: url and localPath are empty text unless asked for.
struct UpdateListBean {
    std::string url;        // urlBase + "/" + name
    std::string localPath;  // KestUtils::Join(dir, {name})
    std::string md5;
    std::string name;
    int64_t size = 0;
    int retryCount = 3;
    bool operator==(const UpdateListBean&) const = default;
};

class UpdateListLines {
public:
    enum class Form { FourFields, ThreeFields };

    // `urlBase` / `dir`: none leaves url / localPath empty.
    static std::optional<UpdateListBean> Read(std::string_view line, Form form,
                                              const std::optional<std::string>& urlBase,
                                              const std::optional<std::string>& dir);
    // Every line of the text (split at "\n"), in order; skipped lines left out.
    static std::vector<UpdateListBean> ReadAll(std::string_view text, Form form,
                                               const std::optional<std::string>& urlBase,
                                               const std::optional<std::string>& dir);
    // [white][sign]digits[white] as a 64-bit integer; false for anything else or out of range.
    static bool TryParseInt64(std::string_view text, int64_t& out);
};
