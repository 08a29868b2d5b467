# External libraries, all from Debian 12 packages (scripts/setup installs them).
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(tomlplusplus REQUIRED)
find_package(Freetype REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network)
find_package(Vulkan 1.3 REQUIRED COMPONENTS glslc)
find_package(PkgConfig REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
# Debian's imgui library uses FreeType and Vulkan symbols without declaring them.
target_link_libraries(PkgConfig::IMGUI INTERFACE Freetype::Freetype Vulkan::Vulkan)

# voro++ ships neither a pkg-config file nor a CMake package.
find_path(VORO_INCLUDE_DIR voro++.hh PATH_SUFFIXES voro++ REQUIRED)
find_library(VORO_LIBRARY voro++ REQUIRED)
add_library(Voro::voro UNKNOWN IMPORTED)
set_target_properties(Voro::voro PROPERTIES
  IMPORTED_LOCATION ${VORO_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${VORO_INCLUDE_DIR})

if(QUORVIN_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(QUORVIN_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
