# Tests whose code runs on several threads (loads, downloads, the sample site, delivery to
# the GUI thread). They carry the label "threaded" and the target threaded_tests builds them,
# so that scripts/tsan can run just these under ThreadSanitizer.
set(GLIMMET_THREADED_TESTS
  test_http_fetch test_http_download test_http_connection_limit test_sample_site site_query_test tst_load
  tst_sync_unit tst_sync_cli
  feedback_analytics_tests feedback_advertisement_tests feedback_notification_tests
  tst_guardedpost tst_photoviewmodel tst_userviewmodel tst_mainviewmodel)
add_custom_target(threaded_tests)

# In a GLIMMET_TSAN build every test fails on a report; the suppressions name only frames
# inside Qt (see tsan.supp).
set(GLIMMET_TSAN_OPTIONS
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan.supp")

# In a GLIMMET_SANITIZE build, Qt tests that show pictures report what Qt's scene graph keeps
# past the window's end; full stacks let the suppressions name those Qt functions.
set(GLIMMET_QT_LEAK_OPTIONS ASAN_OPTIONS=fast_unwind_on_malloc=0
  LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp)

# The label and build target of a threaded test.
function(_glimmet_test_properties name out)
  set(properties "")
  if(name IN_LIST GLIMMET_THREADED_TESTS)
    list(APPEND properties LABELS threaded)
    add_dependencies(threaded_tests ${name})
  endif()
  set(${out} "${properties}" PARENT_SCOPE)
endfunction()

# glimmet_add_gtest(name SOURCES ... LIBS ...): a GoogleTest executable run by ctest.
function(glimmet_add_gtest name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  _glimmet_test_properties(${name} properties)
  if(GLIMMET_TSAN)
    list(APPEND properties ENVIRONMENT "${GLIMMET_TSAN_OPTIONS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${properties})
endfunction()

# glimmet_add_qt_test(name SOURCES ... LIBS ...): a Qt Test executable, offscreen, own HOME.
function(glimmet_add_qt_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} Qt6::Test Threads::Threads)
  if(GLIMMET_TSAN)
    # Shows ThreadSanitizer the hand-overs inside Qt: posted events, a thread's end.
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/tsan/qt_handover.cpp)
    target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set(environment QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime)
  if(GLIMMET_TSAN)
    # Qt's crash handler would attach gdb to the instrumented process, which takes many minutes.
    list(APPEND environment "${GLIMMET_TSAN_OPTIONS}" QTEST_DISABLE_STACK_DUMP=1)
  endif()
  if(GLIMMET_SANITIZE)
    list(APPEND environment ${GLIMMET_QT_LEAK_OPTIONS})
  endif()
  _glimmet_test_properties(${name} properties)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}" ${properties})
endfunction()
