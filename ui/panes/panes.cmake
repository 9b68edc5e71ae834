# The side panes that read the model: properties of the selected entity and the model
# check's problems. Part of the window library, as they follow its tree.
target_sources(tessarin_window PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/unit_PropertiesText.h ${CMAKE_CURRENT_LIST_DIR}/unit_PropertiesText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane_Properties.h ${CMAKE_CURRENT_LIST_DIR}/pane_Properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane_Problems.h ${CMAKE_CURRENT_LIST_DIR}/pane_Problems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_ModelInspector.h ${CMAKE_CURRENT_LIST_DIR}/unit_ModelInspector.cpp
)
target_link_libraries(tessarin_window PUBLIC tessarin_analysis)
