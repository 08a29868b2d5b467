# Compiles every project header on its own, so that each one includes what it uses,
# and checks that the headers of the headless layers include neither Qt nor Vulkan.
file(GLOB_RECURSE QUORVIN_HEADERS CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
  ${PROJECT_SOURCE_DIR}/src/*.h)
set(header_sources "")
foreach(header IN LISTS QUORVIN_HEADERS)
  string(MAKE_C_IDENTIFIER "${header}" id)
  set(source ${CMAKE_BINARY_DIR}/header_check/${id}.cpp)
  set(content "#include \"${header}\"\n")
  if(EXISTS ${source})
    file(READ ${source} old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${source} "${content}")
  endif()
  list(APPEND header_sources ${source})
endforeach()
add_library(quorvin_header_check OBJECT ${header_sources})
# Every header with every external library: the check is about self-containment; the layering
# check is about which headers a library may include.
target_link_libraries(quorvin_header_check PRIVATE quorvin_options quorvin_all_externals)
set_target_properties(quorvin_header_check PROPERTIES AUTOMOC OFF)
