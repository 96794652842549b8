# gen-media's pictures and clips: the painting kit, the scenery and the motifs, drawn by art.h's
# Draw. A library of their own so the tests can draw with them; optimised and without sanitizers
# like gen-media itself.
add_library(gen_media_art STATIC
  ${CMAKE_CURRENT_LIST_DIR}/art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motif_animals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motif_balloons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motif_city.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motif_desert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motif_flowers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motif_landscape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motif_mosaic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motif_polar_lights.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motif_seascape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motif_space.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motif_still_life.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motif_underwater.cpp)
target_include_directories(gen_media_art PUBLIC ${SORVANE_ROOT})
target_compile_options(gen_media_art PRIVATE -O2)
if(SORVANE_SANITIZE)
  target_compile_options(gen_media_art PRIVATE -fno-sanitize=all)
endif()
target_link_libraries(gen-media PRIVATE gen_media_art)
