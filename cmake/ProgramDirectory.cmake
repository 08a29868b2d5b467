# Lays out the program directory beside the executable, as start-up expects it:
#   Plugins/  the system's Qt plugins (start-up puts only this directory on Qt's library path)
#   Config/   the shipped TOML and JSON configuration
#   Fonts/    the interface and label fonts
#   Licenses/ the notices of data compiled into the program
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
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/scripts/Quorvin.sh ${QUORVIN_PROGRAM_DIR}/Quorvin.sh
  COMMENT "Laying out the program directory"
  VERBATIM)
add_dependencies(quorvin program_directory)
