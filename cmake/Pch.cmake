# Precompiled headers. A source of ours preprocesses to 140-190 thousand lines, nearly all of them the
# standard library, nlohmann/json, fmt and (in the tests) GoogleTest, and the compiler spends most
# of a clean build parsing them again for every file. Here they are parsed once per kind of target:
# every target of the build (engine modules, the game, tools, samples, tests, benchmarks, fuzz
# targets) reuses the precompiled header of a small "donor" object library compiled with the very
# same options, since clang takes a precompiled header only from a compilation with the same
# position-independence, optimisation and sanitizer settings.
#
# Sources still include everything they use: -DWIREBUILD_PCH=OFF builds without the headers, which
# shows a missing include. Our own headers stay out, so editing one rebuilds no precompiled header.
option(WIREBUILD_PCH "Precompile the standard, JSON, fmt and GoogleTest headers" ON)

set(WB_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <deque> <filesystem> <fstream> <functional> <limits> <map> <memory> <optional> <set> <sstream>
  <string> <string_view> <type_traits> <typeindex> <unordered_map> <unordered_set> <utility> <vector>
  <fmt/format.h> <nlohmann/json.hpp>)
set(WB_PCH_TEST_HEADERS ${WB_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# Gives every C++ target the precompiled header of the donor for its options (made on first need).
# Called once every target exists, after the fuzz build has added its coverage options.
function(wb_precompile_headers)
  if(NOT WIREBUILD_PCH)
    return()
  endif()
  set(stub ${PROJECT_BINARY_DIR}/generated/pch/Donor.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Compiles the precompiled header it is given; holds nothing.\n")
  wb_targets_in(${PROJECT_SOURCE_DIR} targets)
  set(signatures)
  foreach(t ${targets})
    get_target_property(kind ${t} TYPE)
    if(kind MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      set(kind lib)
    elseif(kind STREQUAL "EXECUTABLE")
      set(kind exe)
    else()
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    list(FILTER srcs INCLUDE REGEX "\\.cpp$")
    if(NOT srcs OR t MATCHES "^wb_pch_")
      continue()
    endif()
    get_target_property(opts ${t} COMPILE_OPTIONS)
    if(NOT opts)
      set(opts)
    endif()
    get_target_property(pic ${t} POSITION_INDEPENDENT_CODE)
    get_target_property(links ${t} LINK_LIBRARIES)
    set(test "")
    if(links MATCHES "GTest::")
      set(test test)
    endif()
    # Donors are numbered in the order their option sets first turn up.
    string(REPLACE ";" " " flat "${opts}")
    set(signature "${kind}${test}:${pic}:${flat}")
    list(FIND signatures "${signature}" index)
    if(index EQUAL -1)
      list(LENGTH signatures index)
      list(APPEND signatures "${signature}")
      set(donor wb_pch_${kind}${test}_${index})
      add_library(${donor} OBJECT ${stub})
      set_target_properties(${donor} PROPERTIES COMPILE_OPTIONS "${opts}" POSITION_INDEPENDENT_CODE "${pic}")
      if(kind STREQUAL "exe")
        # An executable's objects are position-independent the executable's way (-fPIE), which an
        # object library would not be.
        set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        if(pic)
          target_compile_options(${donor} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
        endif()
      endif()
      target_link_libraries(${donor} PRIVATE fmt::fmt nlohmann_json::nlohmann_json)
      if(test)
        target_link_libraries(${donor} PRIVATE GTest::gtest GTest::gmock)
        target_precompile_headers(${donor} PRIVATE ${WB_PCH_TEST_HEADERS})
      else()
        target_precompile_headers(${donor} PRIVATE ${WB_PCH_HEADERS})
      endif()
    endif()
    target_precompile_headers(${t} REUSE_FROM wb_pch_${kind}${test}_${index})
  endforeach()
endfunction()
