# The five editor panels and what they share; Qt Widgets on top of the rules and the model.
add_library(tessarin_editors STATIC
  ${CMAKE_CURRENT_LIST_DIR}/unit_UserAction.h ${CMAKE_CURRENT_LIST_DIR}/unit_UserAction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_PanelLayout.h ${CMAKE_CURRENT_LIST_DIR}/unit_PanelLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_EditBox.h ${CMAKE_CURRENT_LIST_DIR}/unit_EditBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_EditedBytes.h ${CMAKE_CURRENT_LIST_DIR}/unit_EditedBytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_EditorFrame.h ${CMAKE_CURRENT_LIST_DIR}/unit_EditorFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_Model.h ${CMAKE_CURRENT_LIST_DIR}/frame_Model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_Material.h ${CMAKE_CURRENT_LIST_DIR}/frame_Material.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_Joint.h ${CMAKE_CURRENT_LIST_DIR}/frame_Joint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_KeyframePos.h ${CMAKE_CURRENT_LIST_DIR}/frame_KeyframePos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_KeyframeRot.h ${CMAKE_CURRENT_LIST_DIR}/frame_KeyframeRot.cpp
)
target_include_directories(tessarin_editors PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tessarin_editors PUBLIC tessarin_rules tessarin_model Qt6::Widgets)
