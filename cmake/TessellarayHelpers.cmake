# One helper per kind of target, so that a new class or test folder is one line.

set(TL_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor
    -Woverloaded-virtual -Wcast-qual -Wformat=2 -Wimplicit-fallthrough)

# Precompiled Qt headers: every target reuses the one header compiled for tl_pch. A header per
# target cost each of some 120 targets its own compile (a quarter of a cold build's CPU time) and
# 150 MB of disk. tl_pch is built with the fewest macro definitions of any target (Qt Core's and
# the project's own), so each target's extra ones (QT_WIDGETS_LIB, a test's paths) only add to
# it: clang refuses a header whose definitions differ from the target's, not one that lacks
# some. GCC falls back to the plain headers if a target's flags ever make it unusable.
set(TL_PCH_HEADERS <QtCore/QString> <QtCore/QVariant> <QtCore/QVariantMap>
    <QtCore/QByteArray> <QtCore/QList> <QtCore/QObject> <QtCore/QDateTime>)
set(TL_SHARED_PCH ON)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Say so when a target cannot use the shared header, without failing its build.
  list(APPEND TL_WARNINGS -Winvalid-pch -Wno-error=invalid-pch)
endif()

function(tl_apply_settings target)
  target_compile_options(${target} PRIVATE ${TL_WARNINGS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # GCC's -Wshadow also counts a lambda's local that hides one of the enclosing function's;
    # clang's does not unless asked. The tests build with clang and the run command with GCC,
    # so without this a shadow only GCC sees breaks the run command unnoticed.
    target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local)
    # clang writes the headers' time stamps into a precompiled header, and ccache reuses no
    # object compiled against one that differs from run to run: leave them out.
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(TL_SHARED_PCH AND NOT target STREQUAL "tl_pch")
    target_precompile_headers(${target} REUSE_FROM tl_pch)
  else()
    target_precompile_headers(${target} PRIVATE ${TL_PCH_HEADERS})
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_NO_URL_CAST_FROM_STRING)
endfunction()

# pkg-config hands -pthread and -D_REENTRANT to the compiler for some libraries (glib's,
# FFmpeg's, mpv's). With glibc they only define _REENTRANT, which nothing reads any more, but GCC
# refuses a precompiled header made without the macro in a target that has it, and most targets
# don't: so these flags are kept for linking only.
function(tl_compile_without_pthread)
  foreach(target IN LISTS ARGN)
    get_target_property(options ${target} INTERFACE_COMPILE_OPTIONS)
    if(options)
      list(REMOVE_ITEM options -pthread -D_REENTRANT)
      set_target_properties(${target} PROPERTIES INTERFACE_COMPILE_OPTIONS "${options}")
    endif()
  endforeach()
endfunction()

# The name a library is loaded by at run time (its soname: the file's name up to the major
# version), for a library the program loads only when it first needs it.
function(tl_deferred_library_name out name directories)
  find_library(library_file NAMES ${name} HINTS ${directories} REQUIRED NO_CACHE)
  file(REAL_PATH "${library_file}" real_file)
  get_filename_component(real_name "${real_file}" NAME)
  string(REGEX MATCH "^lib${name}\\.so\\.[0-9]+" soname "${real_name}")
  if(NOT soname)
    message(FATAL_ERROR "Cannot tell the soname of ${real_file}")
  endif()
  set(${out} "${soname}" PARENT_SCOPE)
endfunction()

# tl_load_on_first_use(TARGET SOURCE LIBRARIES name... [HINTS folder...])
# SOURCE defines the functions the target calls from the libraries and loads each library on
# the first call; it is handed each one's soname as TL_<NAME>_LIBRARY (upper case, '-' as '_').
function(tl_load_on_first_use target source)
  cmake_parse_arguments(ARG "" "" "LIBRARIES;HINTS" ${ARGN})
  set(definitions)
  foreach(name IN LISTS ARG_LIBRARIES)
    tl_deferred_library_name(soname ${name} "${ARG_HINTS}")
    string(TOUPPER "${name}" macro)
    string(REPLACE "-" "_" macro "${macro}")
    list(APPEND definitions "TL_${macro}_LIBRARY=\"${soname}\"")
  endforeach()
  target_sources(${target} PRIVATE ${source})
  set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_DEFINITIONS "${definitions}")
endfunction()

# Called once the global compile options are set, which the shared header must be built with.
function(tl_add_shared_pch)
  if(NOT TL_SHARED_PCH)
    return()
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/tl_pch.cpp "// Owns the precompiled header the other targets reuse.\n")
  add_library(tl_pch STATIC ${CMAKE_BINARY_DIR}/tl_pch.cpp)
  tl_apply_settings(tl_pch)
  target_link_libraries(tl_pch PUBLIC Qt6::Core)
  set_target_properties(tl_pch PROPERTIES AUTOMOC OFF)
endfunction()

# tl_add_library(NAME SOURCES ... [PUBLIC_LINK ...] [PRIVATE_LINK ...])
function(tl_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINK;PRIVATE_LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  tl_apply_settings(${name})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINK} PRIVATE ${ARG_PRIVATE_LINK})
endfunction()

# A set of headers that two sides share, such as a companion's request and reply keys: the
# targets that include them link it, so that the layers check sees the edge.
function(tl_add_interface name)
  cmake_parse_arguments(ARG "" "" "HEADERS;INTERFACE_LINK" ${ARGN})
  add_library(${name} INTERFACE ${ARG_HEADERS})
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} INTERFACE Qt6::Core ${ARG_INTERFACE_LINK})
endfunction()

# tl_add_program(NAME SOURCES ... LINK ...)
function(tl_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tl_apply_settings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
endfunction()

# Qt's test library hands every test source the absolute paths of its build and source folders
# (QT_TESTCASE_BUILDDIR, QT_TESTCASE_SOURCEDIR), which keep a second checkout from taking any
# test object from the compiler cache. Nothing here reads the first; the tests find their
# sources through TL_TEST_SOURCE_DIR, or beside the test program (TL_TEST_SOURCE_FROM_BINARY).
function(tl_test_library_without_folders)
  get_target_property(definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${definitions}")
endfunction()

# The sanitizers' options every test program runs with: leaks are reported, except those the
# suppressions file gives to the libraries (tests/LeakCheck shows that ours are not).
set(TL_TEST_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# tl_add_test(NAME SOURCES ... LINK ...): one executable per test folder, run by CTest
# headless with its own HOME and XDG folders (the test main makes them). With
# TL_TEST_CLASSES_ALONE on, the test runs each class of the program in a process of its own
# instead of all in one (tests/Support/run-classes-alone.sh), so that no class passes only on
# what an earlier one left behind; labelled "classes-alone".
function(tl_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tl_apply_settings(${name})
  target_link_libraries(${name} PRIVATE testsupport ${ARG_LINK})
  # Only the shared libraries the program calls: a test program links the whole layer below it,
  # and each one loaded for nothing (libvips alone brings a hundred) costs every class run
  # alone its share of a process start.
  target_link_options(${name} PRIVATE -Wl,--as-needed)
  # Where the test's sources lie, seen from the program: the same in every checkout.
  file(RELATIVE_PATH sources_from_binary "${CMAKE_CURRENT_BINARY_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE TL_TEST_SOURCE_FROM_BINARY="${sources_from_binary}")
  if(TL_TEST_CLASSES_ALONE)
    # Each class has the 600 s a whole program has otherwise; the program as many as it needs.
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/Support/run-classes-alone.sh $<TARGET_FILE:${name}> 1 600)
    set_tests_properties(${name} PROPERTIES LABELS classes-alone TIMEOUT 3000)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TL_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR};${TL_TEST_SANITIZER_ENVIRONMENT}")
endfunction()

# tl_test_unwinds_whole_stacks(NAME): the leak check of test NAME records whole stacks, which
# is slower than following frame pointers. For the tests that run PocketSphinx: SphinxBase is
# built without frame pointers, so the quick unwinder stops at its allocator, which the memory
# it hands to us goes through as well; whole stacks tell the grammar parser's own leak
# (tests/lsan.supp) from one of ours.
function(tl_test_unwinds_whole_stacks name)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION
    "LSAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
endfunction()

# On in the test command (scripts/test-configuration.sh); off by default, so that a program run
# by hand or under a debugger through CTest is the one process it always was.
option(TL_TEST_CLASSES_ALONE "Run each class of a test program in a process of its own" OFF)

# Test functions that check refusals a read-only folder or file gives: CI runs as root, which
# no permission stops, so they run again as an ordinary user (tests/Support/run-unprivileged.sh)
# in a test of their own, labelled "unprivileged".
function(tl_add_unprivileged_test name)
  cmake_parse_arguments(ARG "" "CLASS" "FUNCTIONS" ${ARGN})
  get_test_property(${name} ENVIRONMENT environment)
  add_test(NAME ${name}.${ARG_CLASS}.Unprivileged
           COMMAND ${PROJECT_SOURCE_DIR}/tests/Support/run-unprivileged.sh $<TARGET_FILE:${name}> ${ARG_FUNCTIONS})
  set_tests_properties(${name}.${ARG_CLASS}.Unprivileged PROPERTIES
      ENVIRONMENT "${environment};TL_TEST_CLASS=${ARG_CLASS}"
      LABELS unprivileged
      TIMEOUT 600)
endfunction()
