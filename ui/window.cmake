# The main window as a library, so that tests and benchmarks drive the real window;
# the program itself is main.cpp alone.
include(GNUInstallDirs)

add_library(tessarin_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/form_Main.h ${CMAKE_CURRENT_LIST_DIR}/form_Main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_EntityTree.h ${CMAKE_CURRENT_LIST_DIR}/unit_EntityTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_Dialogs.h ${CMAKE_CURRENT_LIST_DIR}/unit_Dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_LoadReport.h ${CMAKE_CURRENT_LIST_DIR}/unit_LoadReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_SidePanes.h ${CMAKE_CURRENT_LIST_DIR}/unit_SidePanes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_FileDrop.h ${CMAKE_CURRENT_LIST_DIR}/unit_FileDrop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_PanelHost.h ${CMAKE_CURRENT_LIST_DIR}/unit_PanelHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_Document.h ${CMAKE_CURRENT_LIST_DIR}/unit_Document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_EditHistory.h ${CMAKE_CURRENT_LIST_DIR}/unit_EditHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_ViewLink.h ${CMAKE_CURRENT_LIST_DIR}/unit_ViewLink.cpp
)
# The desktop entry's icon is also the window's.
qt_add_resources(tessarin_window "tessarin_icons" PREFIX "/icons"
  BASE ${CMAKE_CURRENT_LIST_DIR}/resources FILES ${CMAKE_CURRENT_LIST_DIR}/resources/tessarin.svg)
target_include_directories(tessarin_window PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tessarin_window PUBLIC tessarin_editors tessarin_rules tessarin_view3d tessarin_model Qt6::Widgets)
include(${CMAKE_CURRENT_LIST_DIR}/panes/panes.cmake)

add_executable(tessarin ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(tessarin PRIVATE tessarin_window tessarin_cli)

# Opens a model in the real window and reports where it lies, for scripts/screenshot.sh.
add_executable(tessarin_screenshot_driver EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/tool_ScreenshotDriver.cpp)
target_link_libraries(tessarin_screenshot_driver PRIVATE tessarin_window)

install(TARGETS tessarin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/resources/tessarin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/resources/tessarin.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/resources/tessarin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
