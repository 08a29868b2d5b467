# Shared build settings and the helpers that define the project's libraries,
# tests and benchmarks.

# Everything the project's code is compiled with: no exceptions, no RTTI, warnings on.
add_library(quorvin_options INTERFACE)
target_compile_options(quorvin_options INTERFACE -fno-exceptions -fno-rtti -Wall -Wextra)
if(QUORVIN_WERROR)
  # GCC 12 reports these inside the standard library's string and vector code at -O2
  # where nothing is wrong (known false positives); they stay warnings, not errors.
  target_compile_options(quorvin_options INTERFACE -Werror
    -Wno-error=restrict -Wno-error=array-bounds -Wno-error=stringop-overflow
    -Wno-error=stringop-overread -Wno-error=maybe-uninitialized)
endif()
if(QUORVIN_TSAN)
  target_compile_options(quorvin_options INTERFACE -fsanitize=thread -g)
  target_link_options(quorvin_options INTERFACE -fsanitize=thread)
endif()
target_compile_definitions(quorvin_options INTERFACE
  JSON_NOEXCEPTION            # nlohmann json: parse errors are results, never throws
  TOML_EXCEPTIONS=0           # toml++: parse_result instead of exceptions
  TOML_HEADER_ONLY=1          # the packaged toml++ library only exports the throwing parser
  QT_NO_KEYWORDS              # keeps "signals", "slots" and "emit" free for our own names
  QUORVIN_VERSION="${PROJECT_VERSION}")
target_include_directories(quorvin_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
# toml++ header-only: only its include path, not its compiled library.
get_target_property(TOML_INCLUDES tomlplusplus::tomlplusplus INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(quorvin_options SYSTEM INTERFACE ${TOML_INCLUDES})
target_link_libraries(quorvin_options INTERFACE
  Threads::Threads fmt::fmt nlohmann_json::nlohmann_json
  Freetype::Freetype Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Vulkan::Vulkan
  PkgConfig::IMGUI Voro::voro)

# quorvin_library(NAME DIR [RECURSE]): one static library from the sources of src/DIR.
# Libraries do not name each other: every final link takes all of them as one
# group (QUORVIN_LIBRARIES), so subsystems that call each other both ways still link.
set(QUORVIN_LIBRARIES "" CACHE INTERNAL "")
function(quorvin_library name dir)
  cmake_parse_arguments(ARG "RECURSE" "" "EXCLUDE" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  endif()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  # A folder whose code has not landed yet still gives a valid library.
  set(stub ${CMAKE_BINARY_DIR}/stubs/${name}.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// Keeps the library non-empty.\nnamespace { [[maybe_unused]] int quorvinStub_${name} = 0; }\n")
  endif()
  add_library(${name} STATIC ${sources} ${stub})
  target_link_libraries(${name} PUBLIC quorvin_options)
  set(QUORVIN_LIBRARIES ${QUORVIN_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()

# Links a target against every project library as one rescanned group.
function(quorvin_link_all target)
  string(JOIN "," group ${QUORVIN_LIBRARIES})
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${group}>" quorvin_options)
endfunction()

# quorvin_test(DIR [LABELS ...]): one test executable from tests/DIR/*.cpp, each
# GoogleTest case registered with CTest.
function(quorvin_test dir)
  cmake_parse_arguments(ARG "" "" "LABELS" ${ARGN})
  string(REPLACE "/" "_" name "tests_${dir}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp
                 $<TARGET_OBJECTS:quorvin_pictures>)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    QUORVIN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUORVIN_PROGRAM_DIR="${QUORVIN_PROGRAM_DIR}")
  quorvin_link_all(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT ARG_LABELS)
    set(ARG_LABELS headless)
  endif()
  # Window tests share one X display: they grab the screen and walk its windows, so
  # they must not run beside each other.
  set(serial FALSE)
  if("gpu" IN_LIST ARG_LABELS)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 600 RUN_SERIAL ${serial})
endfunction()

# quorvin_bench(DIR): one benchmark executable from bench/DIR/*.cpp.
function(quorvin_bench dir)
  string(REPLACE "/" "_" name "bench_${dir}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} $<TARGET_OBJECTS:quorvin_pictures>)
  quorvin_link_all(${name})
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
