# Helpers shared by every area of the build.
#
# mrv_library(<name> [DEPS <targets>...] [TEST_DEPS <targets>...]
#             [ALONE <files>...] [PARTS <subfolders>...])
#   A static library from every *.cpp of the current directory except the
#   tests (*_test.cpp) and main.cpp, and, when tests exist, a test program
#   <name>_test from every *_test.cpp of the directory, registered with CTest.
#   The library's files compile in batches (below); ALONE names files that
#   compile by themselves.  PARTS names subfolders of a large link, one
#   concern each: each subfolder's *.cpp make an object library
#   <name>_<part> whose objects go into the static library, and its tests a
#   test program <name>_<part>_test of their own.
#
# mrv_program(<output-name> [SOURCES <files>...] DEPS <targets>...)
#   An executable in build/bin, listed in the global property
#   MORVANE_PROGRAMS.  A link program (l<N>.exe) is linked with its outside
#   libraries in it (MORVANE_STATIC_LINKS, below).

# The test programs share one precompiled header of the test framework:
# parsing it is most of the time a test file takes to compile.
# The test code itself is not optimised: the numerical work it checks is in
# the libraries, built as the build type says, and most of a test file is
# the framework's macros, which take long to optimise and gain nothing.
set(MRV_TEST_OPT -O0)
add_library(mrv_testpch OBJECT ${CMAKE_CURRENT_LIST_DIR}/testpch.cpp)
target_link_libraries(mrv_testpch PRIVATE GTest::gtest GTest::gmock)
target_compile_options(mrv_testpch PRIVATE ${MRV_TEST_OPT})
target_precompile_headers(mrv_testpch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector>)

# A test program's files compile in batches of twelve, each batch one
# translation unit: the templates they share (the framework's assertions,
# Eigen's solvers of the reference code, the fixtures' inline helpers) are
# then instantiated and compiled once a batch rather than once a file, a
# third less of the tests' compile time.  Names local to a test file (its
# anonymous namespace) must therefore differ from those of the other test
# files of its program; helpers several files need go in a shared test
# header.

# mrv_test_pch(<target>): a test program takes the shared header, the
# test code's optimisation and the batches above.
function(mrv_test_pch tgt)
  target_compile_options(${tgt} PRIVATE ${MRV_TEST_OPT})
  target_precompile_headers(${tgt} REUSE_FROM mrv_testpch)
  set_target_properties(${tgt} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
endfunction()

# A library's files compile in batches of eight, each batch one translation
# unit, as the tests' do: most library files take under a second, most of
# it parsing the same standard and project headers, which a batch parses
# once.  The same rule holds for names local to a file (its anonymous
# namespace, its static functions and constants, macros, using-directives):
# they must not repeat or clash with those of the other files of the folder.
# A file that takes several seconds by itself (many kernel instances,
# Eigen's solvers) is listed ALONE: in a batch it would make every rebuild
# of its seven neighbours as long.  A file with its own compile options or
# include directories compiles alone anyway.
set(MRV_LIB_BATCH 8)

# mrv_test_program(<target> <library> <testdata dir> <test deps> <files>...):
# a test program of a library's tests, registered with CTest.
function(mrv_test_program tgt lib data deps)
  add_executable(${tgt} ${ARGN})
  set_target_properties(${tgt} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${tgt} PRIVATE ${lib} ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
  mrv_test_pch(${tgt})
  target_compile_definitions(${tgt} PRIVATE
    MORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MORVANE_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    MORVANE_TEST_DATA_DIR="${data}")
  gtest_discover_tests(${tgt} DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "MORVA_EXEDIR=${CMAKE_BINARY_DIR}/bin")
endfunction()

function(mrv_library name)
  cmake_parse_arguments(A "" "" "DEPS;TEST_DEPS;ALONE;PARTS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  list(FILTER srcs EXCLUDE REGEX "(_test|/main)\\.cpp$")
  set(partobjs)
  foreach(part ${A_PARTS})
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${part})
    file(GLOB psrcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(FILTER psrcs EXCLUDE REGEX "_test\\.cpp$")
    if(psrcs)
      add_library(${name}_${part} OBJECT ${psrcs})
      set_target_properties(${name}_${part} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MRV_LIB_BATCH})
      target_include_directories(${name}_${part} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
      if(A_DEPS)
        target_link_libraries(${name}_${part} PUBLIC ${A_DEPS})
      endif()
      list(APPEND partobjs $<TARGET_OBJECTS:${name}_${part}>)
    endif()
  endforeach()
  add_library(${name} STATIC ${srcs} ${partobjs})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MRV_LIB_BATCH})
  foreach(f ${A_ALONE})
    set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  # Includes are written from the top of the tree ("util/rwf/rwfile.h",
  # "runtime/drum.h"); a folder's own headers beside its sources.
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
  if(tests)
    mrv_test_program(${name}_test ${name} ${CMAKE_CURRENT_SOURCE_DIR}/testdata "${A_TEST_DEPS}" ${tests})
  endif()
  foreach(part ${A_PARTS})
    file(GLOB ptests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${part}/*_test.cpp)
    if(ptests)
      mrv_test_program(${name}_${part}_test ${name} ${CMAKE_CURRENT_SOURCE_DIR}/${part}/testdata
                       "${A_TEST_DEPS}" ${ptests})
    endif()
  endforeach()
endfunction()

# The link programs (l<N>.exe) are linked with the libraries they use from
# outside (OpenBLAS, libint2, libxc, CHOLMOD, pugixml, the C++ run-time) in
# them rather than shared, and at a fixed address (cmake/staticlink says
# how): a job runs hundreds of links one after another, and with the
# libraries shared the dynamic loader's relocations, its copy-on-write
# faults and mprotect calls were a third of a many-step job's system time
# and a sixth of its user time (bench/README.md, "Many-step jobs IV").  Off,
# the links are linked as the other programs are; the sanitizer build needs
# its run-time shared, so there it is off by default.
if(MORVANE_SANITIZE)
  set(_mrv_static_default OFF)
else()
  set(_mrv_static_default ON)
endif()
option(MORVANE_STATIC_LINKS "Link the link programs with their libraries in them, at a fixed address"
       ${_mrv_static_default})

function(mrv_program out)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    set(A_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  endif()
  set(tgt exe_${out})
  string(REPLACE "." "_" tgt ${tgt})
  add_executable(${tgt} ${A_SOURCES})
  set_target_properties(${tgt} PROPERTIES OUTPUT_NAME ${out})
  target_include_directories(${tgt} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(${tgt} PRIVATE ${A_DEPS})
  if(MORVANE_STATIC_LINKS AND out MATCHES "^l[0-9]+\\.exe$")
    set_target_properties(${tgt} PROPERTIES CXX_LINKER_LAUNCHER "sh;${CMAKE_SOURCE_DIR}/cmake/staticlink")
    set_property(TARGET ${tgt} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/staticlink)
  endif()
  # The whole-job tests depend on every program (tests/CMakeLists.txt).
  set_property(GLOBAL APPEND PROPERTY MORVANE_PROGRAMS ${tgt})
endfunction()
