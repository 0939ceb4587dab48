# Helpers that turn folders into targets, so that a new source or test file needs no CMake edit.

# qn_add_module(NAME DIRS d... [EXCLUDE d...] [LIBS l...]): a library of every .cpp below DIRS (the
# *_hooks.cpp files apart, see below); static, or shared with QN_SHARED_MODULES.
function(qn_add_module name)
  cmake_parse_arguments(M "" "" "DIRS;EXCLUDE;LIBS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS M_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  foreach(x IN LISTS M_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${x}/")
  endforeach()
  set(hooks ${srcs})
  list(FILTER hooks INCLUDE REGEX "_hooks\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "_hooks\\.cpp$")
  if(NOT srcs)
    set(stub ${CMAKE_BINARY_DIR}/generated/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet.\nnamespace { [[maybe_unused]] int qn_empty_module = 0; }\n")
    set(srcs ${stub})
  endif()
  if(QN_SHARED_MODULES)
    # A shared module runs the static objects of its hooks files when it is loaded.
    add_library(${name} SHARED ${srcs} ${hooks})
    set(hooks)
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_LIBS})
  # A *_hooks.cpp file holds the module's registrations with the floors below it: static objects
  # whose construction fills a hook, a delegate or a per-frame step that a lower folder owns. Nothing
  # calls into such a file, so a static library would leave it out of the programs; it is compiled
  # once into an object library whose objects join every program that links the module.
  if(hooks)
    add_library(${name}_hooks OBJECT ${hooks})
    target_link_libraries(${name}_hooks PRIVATE ${name})
    target_sources(${name} INTERFACE
      $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:${name}_hooks>>)
  endif()
endfunction()

# Every folder below tests/ that holds .cpp files is one GoogleTest executable test_<path>.
function(qn_add_test_dirs)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
  set(dirs)
  foreach(t IN LISTS tests)
    get_filename_component(d ${t} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d IN LISTS dirs)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${d})
    string(REPLACE "/" "_" tname "test_${rel}")
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    add_executable(${tname} ${srcs})
    target_link_libraries(${tname} PRIVATE Root RemotePackage HalmLog HotfixBuild Nlp platform GTest::gtest GTest::gmock GTest::gtest_main)
    if(TARGET StartupPacker)   # the packing of the start-up bundles (tools/bundle_packer)
      target_link_libraries(${tname} PRIVATE StartupPacker)
    endif()
    target_compile_definitions(${tname} PRIVATE QN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QN_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # The tests under tests/apps/ run whole client processes (2 GB each in a sanitizer build): one
    # such test at a time, beside the others, keeps a parallel run within the machine's memory.
    set(lock)
    if(rel MATCHES "^apps(/|$)")
      set(lock RESOURCE_LOCK client_process)
    endif()
    gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QN_SOURCE_DIR=${CMAKE_SOURCE_DIR}" ${lock})
  endforeach()
endfunction()

# Every bench/*.cpp is one Google Benchmark executable.
function(qn_add_benchmarks)
  find_package(benchmark REQUIRED)
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(b IN LISTS benches)
    get_filename_component(n ${b} NAME_WE)
    add_executable(bench_${n} ${b})
    target_link_libraries(bench_${n} PRIVATE Root RemotePackage HalmLog HotfixBuild Nlp platform benchmark::benchmark benchmark::benchmark_main)
    if(TARGET StartupPacker)
      target_link_libraries(bench_${n} PRIVATE StartupPacker)
    endif()
  endforeach()
endfunction()

# Every fuzz/*.cpp is one libFuzzer executable fuzz_<name>.
function(qn_add_fuzzers)
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
  foreach(f IN LISTS fuzzers)
    get_filename_component(n ${f} NAME_WE)
    add_executable(fuzz_${n} ${f})
    target_link_options(fuzz_${n} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${n} PRIVATE Root RemotePackage HalmLog HotfixBuild Nlp platform)
  endforeach()
endfunction()
