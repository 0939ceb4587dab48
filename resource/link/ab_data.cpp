/*
 * Turns tab-separated text into the parallel lists of the data assets. Lines and Split do the
 * cutting, Rows drops the header and the short lines, and the fill methods clear their lists and
 * then append one element to each list per row. One index therefore describes one row across all
 * lists of a group.
 */
#include "resource/link/ab_data.h"

#include "core/log.h"

namespace FrameWork {
namespace {

std::vector<std::string> Lines(const std::string& txt) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= txt.size(); ++i) {
        // Running one step past the end emits a last line that has no line break. In "a\r\nb" the
        // empty piece between the two break characters is dropped.
        if (i == txt.size() || txt[i] == '\r' || txt[i] == '\n') {
            if (i > start) lines.push_back(txt.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

std::vector<std::string> Split(const std::string& line, char sep, bool keepEmpty) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == sep) {
            // With keepEmpty, "a\t\tb" cut at tabs gives three fields, so columns keep their
            // places; without it, "a++b" cut at '+' gives two parts.
            if (keepEmpty || i > start) parts.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The rows below the header that have at least `fields` fields.
std::vector<std::vector<std::string>> Rows(const std::string& txt, std::size_t fields, const char* what) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> lines = Lines(txt);
    if (lines.size() < 2) return rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> row = Split(lines[i], '\t', true);
        if (row.size() < fields) {
            // The number counts non-empty lines with the header as 1, so blank lines in the text
            // shift it.
            QuarnCore::Log::Error(what, ": line ", static_cast<int>(i + 1), " has ", static_cast<int>(row.size()),
                                  " fields, ", static_cast<int>(fields), " expected");
            continue;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

void ABData::InitAssetBundleData(const std::string& txt) {
    Path = {};
    Common = {};
    AssetBundlePathList = {};
    for (auto& row : Rows(txt, 3, "ABData.InitAssetBundleData")) {
        Path.push_back(row[0]);
        // Anything other than exactly "1" reads as false, "true" included.
        Common.push_back(row[1] == "1");
        ListData list;
        for (auto& part : Split(row[2], '+', false)) list.Data.push_back(std::move(part));
        // Appended even when the third field is empty, which keeps the three lists in step.
        AssetBundlePathList.push_back(std::move(list));
    }
}

void ABData::InitMainFestData(const std::string& txt) {
    AssetPath = {};
    FullName = {};
    IsCommonRes = {};
    IsSolid = {};
    AssetBundlePath = {};
    for (auto& row : Rows(txt, 5, "ABData.InitMainFestData")) {
        AssetPath.push_back(row[0]);
        FullName.push_back(row[1]);
        IsCommonRes.push_back(row[2] == "1");
        IsSolid.push_back(row[3] == "1");
        AssetBundlePath.push_back(row[4]);
    }
}

void ABData::InitShader(const std::vector<std::pair<std::string, std::string>>& data) {
    ShaderName = {};
    ShaderAsset = {};
    // Repeated names are kept as separate pairs.
    for (const auto& [name, asset] : data) {
        ShaderName.push_back(name);
        ShaderAsset.push_back(asset);
    }
}

void ABLinkData::Init() {
    MD5Names = {};
    AssetPaths = {};
    Lens = {};
}

}  // namespace FrameWork
