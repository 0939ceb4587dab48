# Code modules built as shared libraries, loaded at run time by an application that exports the
# framework's symbols to them (ENABLE_EXPORTS): the modules do not link the framework themselves.

set(QN_CODE_MODULE_DIR ${CMAKE_BINARY_DIR}/code-modules CACHE INTERNAL "where code modules are built")
set(QN_MODULE_KEY ${CMAKE_BINARY_DIR}/module-keys/dev_module_key.pem CACHE INTERNAL "development key of module manifests")
set(QN_MODULE_PUBLIC_KEY ${CMAKE_BINARY_DIR}/module-keys/dev_module_key.pub CACHE INTERNAL "its public key")

# qn_add_code_module(NAME SOURCES src... [DEFINES d...]): <QN_CODE_MODULE_DIR>/NAME.so.
function(qn_add_code_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEFINES" ${ARGN})
  add_library(${name} SHARED ${M_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ${M_DEFINES})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${QN_CODE_MODULE_DIR})
  # Modules travel in bundles: without debug information.
  target_link_options(${name} PRIVATE -Wl,--strip-debug)
endfunction()

# The development key pair that signs the manifests of this build (made once, in the build folder;
# the release key never enters the repository).
add_custom_command(
  OUTPUT ${QN_MODULE_KEY} ${QN_MODULE_PUBLIC_KEY}
  COMMAND $<TARGET_FILE:module_packer> keygen ${QN_MODULE_KEY} ${QN_MODULE_PUBLIC_KEY}
  DEPENDS module_packer
  COMMENT "Making the development key pair of module manifests"
  VERBATIM)
add_custom_target(module_keys DEPENDS ${QN_MODULE_KEY} ${QN_MODULE_PUBLIC_KEY})

# qn_pack_code_modules(TARGET OUT_DIR [AFTER file...] MODULES NAME=MODULE_TARGET...): packs the
# modules into OUT_DIR/bytes/bytes_bundle with the signed OUT_DIR/bytes/module_manifest (again
# whenever a file of AFTER is made again).
function(qn_pack_code_modules target out)
  cmake_parse_arguments(P "" "" "AFTER;MODULES" ${ARGN})
  set(args)
  set(deps ${P_AFTER})
  foreach(pair IN LISTS P_MODULES)
    string(REPLACE "=" ";" parts ${pair})
    list(GET parts 0 mname)
    list(GET parts 1 mtarget)
    list(APPEND args "${mname}=$<TARGET_FILE:${mtarget}>")
    list(APPEND deps ${mtarget})
  endforeach()
  add_custom_command(
    OUTPUT ${out}/bytes/bytes_bundle ${out}/bytes/module_manifest
    COMMAND $<TARGET_FILE:module_packer> pack ${QN_MODULE_KEY} ${out} ${args}
    DEPENDS module_packer ${QN_MODULE_KEY} ${deps}
    COMMENT "Packing code modules into ${out}/bytes/bytes_bundle"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${out}/bytes/bytes_bundle ${out}/bytes/module_manifest)
  add_dependencies(${target} module_keys)
endfunction()

# The modules of the tests (tests/launch/modules) and their packed bundle.
function(qn_add_code_module_tests)
  set(src ${CMAKE_SOURCE_DIR}/tests/launch/modules/module_src/test_module.cc)
  qn_add_code_module(test_hot_battle SOURCES ${src} DEFINES QN_TEST_MODULE_GOOD)
  qn_add_code_module(test_no_entry SOURCES ${src} DEFINES QN_TEST_MODULE_NO_ENTRY)
  qn_add_code_module(test_throwing_entry SOURCES ${src} DEFINES QN_TEST_MODULE_THROWS)
  qn_pack_code_modules(test_module_bundle ${CMAKE_BINARY_DIR}/module-tests MODULES BattleSystem=test_hot_battle)
  set(plain ${CMAKE_SOURCE_DIR}/tests/platform/modules/module_src/plain_module.cc)
  qn_add_code_module(test_plain_a SOURCES ${plain} DEFINES PLAIN_MODULE_ANSWER=1)
  qn_add_code_module(test_plain_b SOURCES ${plain} DEFINES PLAIN_MODULE_ANSWER=2)
  foreach(t test_platform_modules test_platform_diagnostics)
    if(TARGET ${t})
      add_dependencies(${t} test_plain_a test_plain_b)
    endif()
  endforeach()
  if(TARGET test_launch_modules)
    set_target_properties(test_launch_modules PROPERTIES ENABLE_EXPORTS ON)
    target_link_libraries(test_launch_modules PRIVATE BattleSystem)
    add_dependencies(test_launch_modules test_module_bundle test_no_entry test_throwing_entry module_keys)
    if(TARGET demo_code_modules)
      add_dependencies(test_launch_modules demo_code_modules demo_module_key)
    endif()
  endif()
endfunction()

# The 2 MiB module of bench/code_module_load.cpp.
function(qn_add_code_module_benchmarks)
  qn_add_code_module(bench_big_module SOURCES ${CMAKE_SOURCE_DIR}/bench/modules_src/big_module.cc)
  if(TARGET bench_code_module_load)
    add_dependencies(bench_code_module_load bench_big_module)
    target_compile_definitions(bench_code_module_load PRIVATE QN_BENCH_MODULE="${QN_CODE_MODULE_DIR}/bench_big_module.so")
  endif()
endfunction()
