# Lays out the program directory beside the executable, as start-up expects it:
#   Plugins/  the system's Qt plugins (start-up puts only this directory on Qt's library path)
#   Config/   the shipped TOML and JSON configuration
#   Fonts/    the interface and label fonts
#   Licenses/ the notices of data compiled into the program and of the examples
#   Documentation/ the manual, made from docs/manual by tools/manual
#   Examples/ the example structures of File › Examples… (data/examples)
#   Quorvin.sh and the icon (SVG, and the PNG the desktop entry names)
set(QT_PLUGIN_DIR "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
if(NOT IS_DIRECTORY "${QT_PLUGIN_DIR}")
  message(FATAL_ERROR "Qt plugin directory not found at ${QT_PLUGIN_DIR}")
endif()

set(QUORVIN_FONT_SOURCES
  /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf
  /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf
  /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf)
# The example structures; their sources and licences are in data/examples/README.md.
set(QUORVIN_EXAMPLES
  ${PROJECT_SOURCE_DIR}/data/examples/2240189.res
  ${PROJECT_SOURCE_DIR}/data/examples/CaF2_fluorite.cif
  ${PROJECT_SOURCE_DIR}/data/examples/POSCAR_BN
  ${PROJECT_SOURCE_DIR}/data/examples/caffeine_density.jqvn
  ${PROJECT_SOURCE_DIR}/data/examples/paracetamol.cif)
set(FORKAWESOME_SOURCE /usr/share/fonts/truetype/fork-awesome/forkawesome-webfont.ttf)

add_custom_target(program_directory ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVIN_PROGRAM_DIR}/Config ${QUORVIN_PROGRAM_DIR}/Fonts
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${QT_PLUGIN_DIR} ${QUORVIN_PROGRAM_DIR}/Plugins
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data/config ${QUORVIN_PROGRAM_DIR}/Config
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUORVIN_FONT_SOURCES} ${QUORVIN_PROGRAM_DIR}/Fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${FORKAWESOME_SOURCE} ${QUORVIN_PROGRAM_DIR}/Fonts/ForkAwesome.ttf
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/data/icons/Quorvin.svg ${QUORVIN_PROGRAM_DIR}/Quorvin.svg
  # The desktop entry's Icon line names the PNG: the 256-pixel rendering of the SVG
  # (tools/icons/render_icons.py).
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/data/resources/appicon.png ${QUORVIN_PROGRAM_DIR}/Quorvin.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVIN_PROGRAM_DIR}/Licenses
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/data/coordination/LICENSE-cosymlib.txt ${QUORVIN_PROGRAM_DIR}/Licenses/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/data/examples/README.md ${QUORVIN_PROGRAM_DIR}/Licenses/Examples.md
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/scripts/Quorvin.sh ${QUORVIN_PROGRAM_DIR}/Quorvin.sh
  # Laid anew each time, so that an example taken out of the list leaves the menu too.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUORVIN_PROGRAM_DIR}/Examples
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVIN_PROGRAM_DIR}/Examples
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUORVIN_EXAMPLES} ${QUORVIN_PROGRAM_DIR}/Examples
  COMMENT "Laying out the program directory"
  VERBATIM)
add_dependencies(quorvin program_directory)

# The manual: Markdown and its pictures in docs/manual, made into a PDF by a small Qt tool.
add_executable(quorvin_make_manual ${PROJECT_SOURCE_DIR}/tools/manual/make_manual.cpp)
target_link_libraries(quorvin_make_manual PRIVATE quorvin_options Qt6::Gui)
set_target_properties(quorvin_make_manual PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
file(GLOB QUORVIN_MANUAL_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/manual/images/*.png)
set(QUORVIN_MANUAL_PDF ${QUORVIN_PROGRAM_DIR}/Documentation/Quorvin_Manual.pdf)
add_custom_command(OUTPUT ${QUORVIN_MANUAL_PDF}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVIN_PROGRAM_DIR}/Documentation
  COMMAND quorvin_make_manual ${PROJECT_SOURCE_DIR}/docs/manual/Quorvin_Manual.md ${QUORVIN_MANUAL_PDF}
  DEPENDS quorvin_make_manual ${PROJECT_SOURCE_DIR}/docs/manual/Quorvin_Manual.md ${QUORVIN_MANUAL_PICTURES}
  COMMENT "Making the manual"
  VERBATIM)
add_custom_target(manual ALL DEPENDS ${QUORVIN_MANUAL_PDF})
add_dependencies(quorvin manual)

# An installation is the same program directory below the prefix; Quorvin.sh starts it.
set(QUORVIN_INSTALL_DIR "lib/quorvin" CACHE STRING "The program directory, relative to the install prefix")
install(TARGETS quorvin RUNTIME DESTINATION ${QUORVIN_INSTALL_DIR})
install(PROGRAMS ${QUORVIN_PROGRAM_DIR}/Quorvin.sh DESTINATION ${QUORVIN_INSTALL_DIR})
install(FILES ${QUORVIN_PROGRAM_DIR}/Quorvin.svg ${QUORVIN_PROGRAM_DIR}/Quorvin.png DESTINATION ${QUORVIN_INSTALL_DIR})
install(DIRECTORY ${QUORVIN_PROGRAM_DIR}/Config ${QUORVIN_PROGRAM_DIR}/Fonts ${QUORVIN_PROGRAM_DIR}/Licenses
                  ${QUORVIN_PROGRAM_DIR}/Documentation ${QUORVIN_PROGRAM_DIR}/Examples
        DESTINATION ${QUORVIN_INSTALL_DIR})
# Start-up loads Qt's plugins only from the program directory: the link to the system's, as in
# the build tree.
install(CODE "file(CREATE_LINK \"${QT_PLUGIN_DIR}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUORVIN_INSTALL_DIR}/Plugins\" SYMBOLIC)")
