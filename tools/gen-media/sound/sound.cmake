# gen-media's sound mode (sound_main.h): every row of the sound table gets its file at build time,
# written into the shipped sounds folder (target sound_media, part of ALL). The files are committed;
# a run makes the same bytes, so a build leaves them as they are unless a recipe or the table
# changed. A stamp in the build folder skips the work while neither did.
target_sources(gen-media PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/effects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loudness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ogg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/synth.cpp)
set(SORVANE_SOUND_TABLE ${SORVANE_ASSETS_DIR}/GameMain/VYQResources/DataTables/Txt/SoundInfo.txt)
set(SORVANE_SOUNDS_DIR ${SORVANE_ASSETS_DIR}/GameMain/VYQResources/Sounds)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sound_media.stamp
  COMMAND gen-media --sounds ${SORVANE_SOUND_TABLE} --out ${SORVANE_SOUNDS_DIR}
    --stamp ${CMAKE_BINARY_DIR}/sound_media.stamp
  DEPENDS gen-media ${SORVANE_SOUND_TABLE}
  COMMENT "Making the sound table's sounds" VERBATIM)
add_custom_target(sound_media ALL DEPENDS ${CMAKE_BINARY_DIR}/sound_media.stamp)
