# Builds the demo's update folder, the content the demo's content server serves as the CDN of hot
# version HOT:
#   listsetting/HOT/listsetting.zip                  the list "listsetting" ("md5|name|size" lines)
#   ClientRes/Android/Assetbundle/version/hotversion_<md5>   a newer version bundle (from
#                                                    Update/hotversion.txt)
#   ClientRes/Android/abmd5mainfest_HOT               the md5 manifest naming that copy for
#                                                    "version/hotversion"
# The names are relative to the client's patch folder, where the resource layer looks for the
# manifest of the hot version and the copies it names.
# The archive is written by Python's zipfile (sizes in each local header, no data descriptors).
#   cmake -DPACKER=<bundle_packer> -DPYTHON=<python3> -DSRC=<demo folder> -DOUT=<folder> -DHOT=<version>
#         -P make_update.cmake
foreach(v PACKER PYTHON SRC OUT HOT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "make_update.cmake needs -D${v}=...")
  endif()
endforeach()
set(stage ${OUT}.stage)
file(REMOVE_RECURSE ${OUT} ${stage})
file(MAKE_DIRECTORY ${OUT} ${stage}/version ${stage}/manifest/Hotfix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "make_update.cmake: ${ARGN} failed (${rc})")
  endif()
endfunction()

# The newer version bundle, stored under a name that carries its digest.
file(COPY ${SRC}/Update/hotversion.txt DESTINATION ${stage}/version)
run(${PACKER} --startup ${stage}/version ${stage}/version/out)
set(bundle ${stage}/version/out/version/hotversion)
file(MD5 ${bundle} md5)
set(bundle_name ClientRes/Android/Assetbundle/version/hotversion_${md5})
configure_file(${bundle} ${OUT}/${bundle_name} COPYONLY)

# The manifest bundle of the hot version: the key is the resource layer's
# "<stream relative path>/<bundle path>", the value the copy's name in the patch folder.
file(WRITE ${stage}/manifest/Hotfix/ABMD5Manifest.asset
     "{\"type\": \"HotfixBuild.AssetBuildMd5Manifest\", \"data\": {\"mList\": [{\"path\": \"ClientRes/Android//version/hotversion\", \"md5Path\": \"${bundle_name}\"}]}}\n")
file(WRITE ${stage}/manifest/layout.json
     "{\"manifest\": \"manifest\", \"bundles\": [{\"name\": \"abmd5mainfest_${HOT}\", \"files\": [\"Hotfix/ABMD5Manifest.asset\"]}]}\n")
run(${PACKER} ${stage}/manifest/layout.json ${stage}/manifest ${stage}/manifest/out)
set(manifest_name ClientRes/Android/abmd5mainfest_${HOT})
configure_file(${stage}/manifest/out/abmd5mainfest_${HOT} ${OUT}/${manifest_name} COPYONLY)

# The list and its archive.
set(list "")
foreach(name ${manifest_name} ${bundle_name})
  file(MD5 ${OUT}/${name} m)
  file(SIZE ${OUT}/${name} n)
  string(APPEND list "${m}|${name}|${n}\n")
endforeach()
file(WRITE ${stage}/list/listsetting "${list}")
file(MAKE_DIRECTORY ${OUT}/listsetting/${HOT})
file(WRITE ${stage}/list/zip.py
     "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n    z.write(sys.argv[2], 'listsetting')\n")
run(${PYTHON} ${stage}/list/zip.py ${OUT}/listsetting/${HOT}/listsetting.zip ${stage}/list/listsetting)
file(REMOVE_RECURSE ${stage})
