# Writes the app package's list "listsetting" into a game's streaming assets folder: one
# "md5|name|size" line a packaged file below ClientRes/ (names relative to the streaming assets
# folder, the names the update lists use below the patch folder). The zipped-list patch flow never
# downloads a name the package lists.
#   cmake -DROOT=<game>/StreamingAssets -P make_package_list.cmake
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "make_package_list.cmake needs -DROOT=...")
endif()
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/ClientRes/*)
list(SORT files)
set(list "")
foreach(name ${files})
  file(MD5 ${ROOT}/${name} m)
  file(SIZE ${ROOT}/${name} n)
  string(APPEND list "${m}|${name}|${n}\n")
endforeach()
file(WRITE ${ROOT}/listsetting "${list}")
