# The number and 8-bit text rules: Qt Core only, shared by the tree and the panels.
add_library(tessarin_rules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/unit_Numbers.h ${CMAKE_CURRENT_LIST_DIR}/unit_Numbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_Text8.h ${CMAKE_CURRENT_LIST_DIR}/unit_Text8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_MessageText.h ${CMAKE_CURRENT_LIST_DIR}/unit_MessageText.cpp
)
target_include_directories(tessarin_rules PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tessarin_rules PUBLIC Qt6::Core)
