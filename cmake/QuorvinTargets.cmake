# Shared build settings and the helpers that define the project's libraries,
# tests and benchmarks.

# Everything the project's code is compiled with: no exceptions, no RTTI, warnings on.
add_library(quorvin_options INTERFACE)
target_compile_options(quorvin_options INTERFACE -fno-exceptions -fno-rtti -Wall -Wextra)
# Line tables only in the test build: backtraces keep their files and lines, and the build tree
# (two dozen statically linked test programs) stays a fraction of its size with full debug data.
target_compile_options(quorvin_options INTERFACE $<$<CONFIG:RelWithDebInfo>:-g1>)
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
# Only what every library may use; the others are linked by the libraries that need them.
target_link_libraries(quorvin_options INTERFACE Threads::Threads fmt::fmt nlohmann_json::nlohmann_json)

# Every external library: the compile environment of the header check and of the tests (which
# link their own layer's library and may use any external library for their fixtures; only the
# project's libraries are held to their rows).
add_library(quorvin_all_externals INTERFACE)
target_link_libraries(quorvin_all_externals INTERFACE
  Freetype::Freetype Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Vulkan::Vulkan PkgConfig::IMGUI Voro::voro)

# External libraries by the names src/Layers.txt gives them.
set(QUORVIN_EXTERNAL_qt Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
set(QUORVIN_EXTERNAL_vulkan Vulkan::Vulkan)
set(QUORVIN_EXTERNAL_imgui PkgConfig::IMGUI)
set(QUORVIN_EXTERNAL_freetype Freetype::Freetype)
set(QUORVIN_EXTERNAL_voro Voro::voro)
set(QUORVIN_EXTERNAL_toml "")  # header-only: its include path is on quorvin_options

# quorvin_layers(): one static library quorvin_NAME per row of src/Layers.txt, from the sources
# whose longest matching folder is one of the row's, linked against the libraries the row uses
# (PUBLIC, so what those use comes with them) and the external libraries it names. Only those
# links exist: a call into a library the row does not reach fails to link, and the layering
# check (below) fails the build on an include against the order.
function(quorvin_layers)
  set(table ${PROJECT_SOURCE_DIR}/src/Layers.txt)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} rows)
  set(names "")
  set(folders "")
  foreach(row IN LISTS rows)
    if(row MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    string(REPLACE "|" ";" columns "${row}")
    list(LENGTH columns count)
    while(count LESS 5)
      list(APPEND columns " ")
      math(EXPR count "${count} + 1")
    endwhile()
    list(GET columns 0 name)
    string(STRIP "${name}" name)
    foreach(i 1 2 3 4)
      list(GET columns ${i} cell)
      string(STRIP "${cell}" cell)
      separate_arguments(cell)
      set(column${i} ${cell})
    endforeach()
    list(APPEND names ${name})
    set(layer_${name}_folders ${column1})
    set(layer_${name}_uses ${column2})
    set(layer_${name}_public ${column3})
    set(layer_${name}_private ${column4})
    foreach(folder IN LISTS column1)
      list(APPEND folders ${folder})
      set(owner_${folder} ${name})
    endforeach()
  endforeach()

  # Every source file of src/ goes to the library of its longest matching folder.
  file(GLOB_RECURSE all RELATIVE ${PROJECT_SOURCE_DIR}/src CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp)
  foreach(file IN LISTS all)
    if(file STREQUAL "app/main.cpp")
      continue()  # the executable's own
    endif()
    get_filename_component(dir ${file} DIRECTORY)
    set(owner "")
    while(NOT dir STREQUAL "")
      if(DEFINED owner_${dir})
        set(owner ${owner_${dir}})
        break()
      endif()
      get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
    if(owner STREQUAL "")
      message(FATAL_ERROR "src/${file} lies in no folder of src/Layers.txt")
    endif()
    list(APPEND sources_${owner} ${PROJECT_SOURCE_DIR}/src/${file})
  endforeach()

  set(defined "")
  foreach(name IN LISTS names)
    set(target quorvin_${name})
    # A row whose folders hold no source (a folder moved or misspelt) is a fault of the table.
    if(NOT sources_${name})
      message(FATAL_ERROR "src/Layers.txt: the folders of ${name} hold no source file")
    endif()
    add_library(${target} STATIC ${sources_${name}})
    target_link_libraries(${target} PUBLIC quorvin_options)
    set(uses_qt FALSE)
    if("*" IN_LIST layer_${name}_uses)
      foreach(other IN LISTS defined)
        target_link_libraries(${target} PUBLIC quorvin_${other})
      endforeach()
      foreach(external qt vulkan imgui freetype voro)
        target_link_libraries(${target} PUBLIC ${QUORVIN_EXTERNAL_${external}})
      endforeach()
      set(uses_qt TRUE)
    else()
      foreach(use IN LISTS layer_${name}_uses)
        if(NOT use IN_LIST defined)
          message(FATAL_ERROR "src/Layers.txt: ${name} uses ${use}, which is not above it")
        endif()
        target_link_libraries(${target} PUBLIC quorvin_${use})
      endforeach()
    endif()
    foreach(external IN LISTS layer_${name}_public)
      target_link_libraries(${target} PUBLIC ${QUORVIN_EXTERNAL_${external}})
    endforeach()
    foreach(external IN LISTS layer_${name}_private)
      target_link_libraries(${target} PRIVATE ${QUORVIN_EXTERNAL_${external}})
    endforeach()
    if("qt" IN_LIST layer_${name}_public OR "qt" IN_LIST layer_${name}_private)
      set(uses_qt TRUE)
    endif()
    set_target_properties(${target} PROPERTIES AUTOMOC ${uses_qt})
    add_dependencies(${target} quorvin_layering)
    list(APPEND defined ${name})
  endforeach()
  set(QUORVIN_LAYERS ${names} CACHE INTERNAL "")
endfunction()

# The layering check runs before any library is compiled, whenever a source or the table changed.
add_executable(quorvin_check_layering ${PROJECT_SOURCE_DIR}/tools/layering/check_layering.cpp)
set_target_properties(quorvin_check_layering PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
file(GLOB_RECURSE QUORVIN_LAYERED_FILES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layering.stamp
  COMMAND quorvin_check_layering ${PROJECT_SOURCE_DIR}/src/Layers.txt ${PROJECT_SOURCE_DIR}/src
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layering.stamp
  DEPENDS quorvin_check_layering ${PROJECT_SOURCE_DIR}/src/Layers.txt ${QUORVIN_LAYERED_FILES}
  COMMENT "Checking the includes against the order of src/Layers.txt"
  VERBATIM)
add_custom_target(quorvin_layering DEPENDS ${CMAKE_BINARY_DIR}/layering.stamp)

# The library that src/DIR or tests/DIR belongs to: the row of its longest matching folder.
function(quorvin_layer_of dir out)
  file(STRINGS ${PROJECT_SOURCE_DIR}/src/Layers.txt rows)
  set(result "")
  set(best 0)
  foreach(row IN LISTS rows)
    if(row MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    string(REPLACE "|" ";" columns "${row}")
    list(GET columns 0 name)
    string(STRIP "${name}" name)
    list(GET columns 1 cell)
    string(STRIP "${cell}" cell)
    separate_arguments(cell)
    foreach(folder IN LISTS cell)
      string(LENGTH "${folder}" length)
      if((dir STREQUAL folder OR dir MATCHES "^${folder}/") AND length GREATER best)
        set(result ${name})
        set(best ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Links an executable against the library of the layer its folder belongs to; a folder that is
# no row's (bench/io, above io/import and io/document) names its libraries itself.
function(quorvin_link_layer target dir)
  quorvin_layer_of(${dir} layer)
  target_link_libraries(${target} PRIVATE quorvin_options)
  if(NOT "${layer}" STREQUAL "")
    target_link_libraries(${target} PRIVATE quorvin_${layer})
  endif()
endfunction()

# The share of the machine a window test takes in CTest's count (see quorvin_test).
set(QUORVIN_GPU_TEST_PROCESSORS 2 CACHE STRING "CTest slots each window (gpu) test takes")

# quorvin_test(DIR [LABELS ...] [LINKS ...] [SOURCES ...]): one test executable from
# tests/DIR/*.cpp and the SOURCES (paths below tests/), each GoogleTest case registered with CTest,
# linked against the library of src/DIR and the LINKS.
function(quorvin_test dir)
  cmake_parse_arguments(ARG "" "" "LABELS;LINKS;SOURCES" ${ARGN})
  string(REPLACE "/" "_" name "tests_${dir}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "tests/${dir} holds no test: a folder that lost its tests loses its line")
  endif()
  set_property(GLOBAL APPEND PROPERTY QUORVIN_TEST_FOLDERS ${dir})
  foreach(source IN LISTS ARG_SOURCES)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/${source})
  endforeach()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp
                 $<TARGET_OBJECTS:quorvin_pictures>)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    QUORVIN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUORVIN_PROGRAM_DIR="${QUORVIN_PROGRAM_DIR}")
  target_link_libraries(${name} PRIVATE quorvin_options quorvin_all_externals)
  quorvin_link_layer(${name} ${dir})
  if(ARG_LINKS)
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT ARG_LABELS)
    set(ARG_LABELS headless)
  endif()
  # Window tests grab the screen and walk its windows, so each of their processes runs on an X
  # server of its own (the launcher is what GoogleTest's module knows as the emulator), and they
  # run side by side. Each draws on the software GPU, whose threads would starve if every core
  # ran one: a window test counts for QUORVIN_GPU_TEST_PROCESSORS of CTest's -j slots.
  set(processors 1)
  if("gpu" IN_LIST ARG_LABELS)
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/common/own-display.sh)
    set(processors ${QUORVIN_GPU_TEST_PROCESSORS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 600 PROCESSORS ${processors})
endfunction()

# quorvin_bench(DIR [LINKS ...]): one benchmark executable from bench/DIR/*.cpp, linked against
# the library of src/DIR and the LINKS.
function(quorvin_bench dir)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  string(REPLACE "/" "_" name "bench_${dir}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} $<TARGET_OBJECTS:quorvin_pictures>)
  quorvin_link_layer(${name} ${dir})
  # The pictures' resource registration needs Qt's core, whatever the folder's layer is.
  target_link_libraries(${name} PRIVATE Qt6::Core)
  if(ARG_LINKS)
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  endif()
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Every test source lies in a folder some quorvin_test line names: a moved folder that lost its
# line would otherwise drop its tests from CTest without a word.
function(quorvin_check_test_folders)
  get_property(folders GLOBAL PROPERTY QUORVIN_TEST_FOLDERS)
  file(GLOB_RECURSE all RELATIVE ${PROJECT_SOURCE_DIR}/tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.cpp)
  foreach(file IN LISTS all)
    if(file MATCHES "^(fuzz|common|data)/")
      continue()
    endif()
    set(covered FALSE)
    foreach(folder IN LISTS folders)
      if(file MATCHES "^${folder}/")
        set(covered TRUE)
        break()
      endif()
    endforeach()
    if(NOT covered)
      message(FATAL_ERROR "tests/${file} lies in no folder of a quorvin_test line (tests/CMakeLists.txt)")
    endif()
  endforeach()
endfunction()
