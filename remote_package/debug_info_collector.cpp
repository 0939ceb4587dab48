/*
 * Builds the dump text while keeping indentWriteFlag one entry longer than indentLevel, so that
 * its back belongs to the current level and can be read unchecked.
 */
#include "remote_package/debug_info_collector.h"

void DebugInfoCollector::IncIndentLevel() {
    ++indentLevel;
    indentWriteFlag.push_back(false);
}

void DebugInfoCollector::DecIndentLevel() {
    // Popping here would remove the level 0 entry that Write reads.
    if (indentLevel == 0) return;
    --indentLevel;
    indentWriteFlag.pop_back();
}

void DebugInfoCollector::NewLine() {
    stringBuilder += '\n';
    indentWriteFlag.back() = true;
    stringBuilder.append(static_cast<std::size_t>(indentLevel) * 2, ' ');
}

void DebugInfoCollector::Write(std::string_view text) {
    if (!indentWriteFlag.back()) NewLine();
    stringBuilder += text;
}

void DebugInfoCollector::WriteLine(std::string_view text) {
    NewLine();
    stringBuilder += text;
}
