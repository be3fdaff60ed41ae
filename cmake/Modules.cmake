# One folder = one module. Each engine module is a static library of its own (so a module and its
# tests build without the rest); `engine` is the umbrella every consumer links.
function(wb_module target dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${M_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
endfunction()

# A test executable for every folder of tests/, discovered into CTest case by case. SERIAL names
# the cases (a GoogleTest filter) that run alone: those that open real windows and pace a player by
# what they see, which a machine busy with parallel tests would starve. LONG names the cases that
# play every designed level and may take longer than the test command's default limit on a small
# machine (they get half an hour).
function(wb_test_dir target dir)
  cmake_parse_arguments(T "" "SERIAL;LONG" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    WIREBUILD_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    WIREBUILD_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(T_SERIAL AND T_LONG)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${T_SERIAL}:${T_LONG}"
      PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${T_SERIAL}"
      PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" RUN_SERIAL TRUE)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${T_LONG}"
      PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 1800)
  elseif(T_SERIAL)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${T_SERIAL}"
      PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${T_SERIAL}"
      PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
  endif()
endfunction()

# Every target defined in dir and beneath it (for settings given once all targets exist).
function(wb_targets_in dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    wb_targets_in(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
