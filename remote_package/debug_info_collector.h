// DebugInfoCollector: an indented text builder that the package manager, the queues and the
// download jobs write their state into for a debug dump. Each indent level remembers whether a line
// was already started at it: Write continues that line (starting one, with two spaces per level,
// when there is none yet), WriteLine always starts a new one. The text therefore begins with a line
// break whenever anything was written. Holds no lock: one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DebugInfoCollector {
public:
    void IncIndentLevel();
    // Below level 0 nothing changes.
    void DecIndentLevel();
    void Write(std::string_view text);
    void WriteLine(std::string_view text);
    uint32_t IndentLevel() const { return indentLevel; }
    const std::string& ToString() const { return stringBuilder; }

private:
    void NewLine();

    std::string stringBuilder;
    uint32_t indentLevel = 0;
    std::vector<bool> indentWriteFlag{false};
};
