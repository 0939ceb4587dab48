// The preference keys (KestPrefs) that the update flows keep on the device.
#pragma once

namespace UpdateKeys {

// App version for which the patch directory was filled (patch flow, resource-zip flow).
inline constexpr const char* kLocalVersion = "kest-local-version";
// Hot-update version last completed (both patch flows, when a whole download finishes).
inline constexpr const char* kLocalHotVersion = "kest-local-hot-version";
// MD5 of the last downloaded "listsetting.zip" (patch flow with the zipped list).
inline constexpr const char* kListFileMd5 = "LIST_FILE_MD5_TAG";
// MD5 of the last downloaded "zip_list_setting.txt" (resource-zip flow).
inline constexpr const char* kZipListMd5 = "zip_list_md5";
// "|"-separated names of the archives already unpacked (KestZipHelper, resource-zip flow).
inline constexpr const char* kDecompressedFiles = "decompressed_files";

}  // namespace UpdateKeys
