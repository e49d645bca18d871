# One helper per kind of target, so that a new class or test folder is one line.

set(TL_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor
    -Woverloaded-virtual -Wcast-qual -Wformat=2 -Wimplicit-fallthrough)

# Precompiled Qt headers, shared by every target so each one compiles them once.
set(TL_PCH_HEADERS <QtCore/QString> <QtCore/QVariant> <QtCore/QVariantMap>
    <QtCore/QByteArray> <QtCore/QList> <QtCore/QObject> <QtCore/QDateTime>)

function(tl_apply_settings target)
  target_compile_options(${target} PRIVATE ${TL_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_precompile_headers(${target} PRIVATE ${TL_PCH_HEADERS})
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_NO_URL_CAST_FROM_STRING)
endfunction()

# tl_add_library(NAME SOURCES ... [PUBLIC_LINK ...] [PRIVATE_LINK ...])
function(tl_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINK;PRIVATE_LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  tl_apply_settings(${name})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINK} PRIVATE ${ARG_PRIVATE_LINK})
endfunction()

# tl_add_program(NAME SOURCES ... LINK ...)
function(tl_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tl_apply_settings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
endfunction()

# tl_add_test(NAME SOURCES ... LINK ...): one executable per test folder, run by CTest
# headless with its own HOME and XDG folders (the test main makes them).
function(tl_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tl_apply_settings(${name})
  target_link_libraries(${name} PRIVATE testsupport ${ARG_LINK})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TL_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      TIMEOUT 600)
endfunction()
