// Writes rows in the binary table form, the way the table tool does, for tests and benchmarks.
#pragma once

#include <string>
#include <vector>

#include "config/config_utils.h"
#include "config/row_access.h"
#include "net/byte_buffer.h"

namespace cfgtest {

// The file holding `rows` (each of `type` or a subclass) with the columns `names` in that order.
inline std::vector<uint8_t> WriteBinaryTable(QuarnCore::ConfigType type, const std::vector<std::string>& names,
                                             const std::vector<QuarnCore::ConfigPtr>& rows) {
    using namespace QuarnCore;
    ByteBuffer file;
    file.WriteInt(static_cast<int>(rows.size()));
    file.WriteInt(static_cast<int>(names.size()));
    for (const std::string& n : names) file.WriteUtf(n);
    ByteBuffer payload;
    for (const ConfigPtr& row : rows) {
        payload.Clear();
        const RowType& desc = RowTypes::Describe(type);
        for (const std::string& n : names) {
            const RowField* f = desc.Field(n);
            ConfigUtils::WriteSimpleBuffer(f->shape, RowTypes::Get(*row, *f), payload);
        }
        file.WriteInt(payload.Length());
        file.WriteLong(row->id);
        file.WriteBytes(payload, 0, payload.Length());
    }
    return file.ToArray();
}

}  // namespace cfgtest
