# Built-in shaders: every shaders/NN_name.{vert,frag,comp} (with the shared declarations of
# shaders/include/) is compiled by glslc into
# comma-separated SPIR-V words, and the modules are packed in index order NN (0 to 45) into
# one blob with a 46-entry {offset, size} index (sizes in bytes; absent modules have size 0).
# Included in script mode (cmake -P) it does the packing step itself.
set(QUORVIN_SHADER_COUNT 46)

if(CMAKE_SCRIPT_MODE_FILE)
  # Packing: OUT_DIR, and INPUTS as "index=path.inc" entries separated by '|'.
  string(REPLACE "|" ";" entries "${INPUTS}")
  set(blob "")
  set(index "")
  set(offset 0)
  foreach(i RANGE 0 45)
    set(words 0)
    foreach(entry IN LISTS entries)
      if(entry MATCHES "^([0-9]+)=(.*)$" AND CMAKE_MATCH_1 EQUAL i)
        file(READ "${CMAKE_MATCH_2}" text)
        string(REGEX MATCHALL "0x[0-9a-fA-F]+" found "${text}")
        list(LENGTH found words)
        string(REPLACE ";" "," joined "${found}")
        string(APPEND blob "${joined},\n")
      endif()
    endforeach()
    math(EXPR bytes "${words} * 4")
    string(APPEND index "{${offset}u, ${bytes}u},\n")
    math(EXPR offset "${offset} + ${bytes}")
  endforeach()
  file(WRITE "${OUT_DIR}/ShaderBlob.inc.tmp" "${blob}")
  file(WRITE "${OUT_DIR}/ShaderIndex.inc.tmp" "${index}")
  file(COPY_FILE "${OUT_DIR}/ShaderBlob.inc.tmp" "${OUT_DIR}/ShaderBlob.inc" ONLY_IF_DIFFERENT)
  file(COPY_FILE "${OUT_DIR}/ShaderIndex.inc.tmp" "${OUT_DIR}/ShaderIndex.inc" ONLY_IF_DIFFERENT)
  return()
endif()

# quorvin_shaders(TARGET): compiles the shaders and puts the generated headers on TARGET's
# include path (as "shaders/ShaderBlob.inc" and "shaders/ShaderIndex.inc").
function(quorvin_shaders target)
  set(gen ${CMAKE_BINARY_DIR}/generated/shaders)
  file(MAKE_DIRECTORY ${gen})
  file(GLOB sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/shaders/*.vert ${PROJECT_SOURCE_DIR}/shaders/*.frag ${PROJECT_SOURCE_DIR}/shaders/*.comp)
  # Shared declarations the programs include; every program is rebuilt when one changes.
  file(GLOB includes CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/shaders/include/*.glsl)
  set(compiled "")
  set(inputs "")
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME)
    if(NOT name MATCHES "^([0-9]+)_")
      message(FATAL_ERROR "Shader ${name} does not start with its table index (NN_name.stage)")
    endif()
    set(index ${CMAKE_MATCH_1})
    set(out ${gen}/${name}.inc)
    add_custom_command(OUTPUT ${out}
      COMMAND ${Vulkan_GLSLC_EXECUTABLE} --target-env=vulkan1.3 -O -Werror -mfmt=num
              -I ${PROJECT_SOURCE_DIR}/shaders -o ${out} ${source}
      DEPENDS ${source} ${includes}
      COMMENT "Compiling shader ${name}"
      VERBATIM)
    list(APPEND compiled ${out})
    list(APPEND inputs "${index}=${out}")
  endforeach()
  string(REPLACE ";" "|" packed "${inputs}")
  add_custom_command(OUTPUT ${gen}/ShaderBlob.inc ${gen}/ShaderIndex.inc
    COMMAND ${CMAKE_COMMAND} -DOUT_DIR=${gen} "-DINPUTS=${packed}" -P ${PROJECT_SOURCE_DIR}/cmake/Shaders.cmake
    DEPENDS ${compiled} ${PROJECT_SOURCE_DIR}/cmake/Shaders.cmake
    COMMENT "Packing the built-in shader table"
    VERBATIM)
  add_custom_target(${target}_shaders DEPENDS ${gen}/ShaderBlob.inc ${gen}/ShaderIndex.inc)
  add_dependencies(${target} ${target}_shaders)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()

# Included from src/CMakeLists.txt right after quorvin_vulkan is defined.
quorvin_shaders(quorvin_vulkan)
