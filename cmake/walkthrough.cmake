# The recorded play-through that the walkthrough test and benchmark replay: the replay file, the
# screen it must end on, the game folder, then the words the player starts with (none: "main").
# The study's stand-in takes its place with:
#   set(VEXA_WALKTHROUGH ${PROJECT_SOURCE_DIR}/tests/demo/walkthrough_standin.replay pause_menu ${CMAKE_BINARY_DIR}/demo study)
set(VEXA_WALKTHROUGH ${PROJECT_SOURCE_DIR}/tests/demo/walkthrough.replay ending ${CMAKE_BINARY_DIR}/demo)

# Where the benchmark falls back to when the replay above is missing: the stand-in and its words.
set(VEXA_WALKTHROUGH_STANDIN ${PROJECT_SOURCE_DIR}/tests/demo/walkthrough_standin.replay study)

# Defines VEXA_WALKTHROUGH_REPLAY, _SCREEN, _GAME and _START for a target from the list above,
# and VEXA_STANDIN_REPLAY and _START from the fallback.
function(vexa_walkthrough_definitions target)
  list(GET VEXA_WALKTHROUGH 0 replay)
  list(GET VEXA_WALKTHROUGH 1 screen)
  list(GET VEXA_WALKTHROUGH 2 game)
  set(start "")
  list(LENGTH VEXA_WALKTHROUGH count)
  if(count GREATER 3)
    list(SUBLIST VEXA_WALKTHROUGH 3 -1 start)
    list(JOIN start " " start)
  endif()
  target_compile_definitions(${target} PRIVATE VEXA_WALKTHROUGH_REPLAY="${replay}" VEXA_WALKTHROUGH_SCREEN="${screen}"
                             VEXA_WALKTHROUGH_GAME="${game}" VEXA_WALKTHROUGH_START="${start}")
  list(GET VEXA_WALKTHROUGH_STANDIN 0 standin)
  set(standin_start "")
  list(LENGTH VEXA_WALKTHROUGH_STANDIN count)
  if(count GREATER 1)
    list(SUBLIST VEXA_WALKTHROUGH_STANDIN 1 -1 standin_start)
    list(JOIN standin_start " " standin_start)
  endif()
  target_compile_definitions(${target} PRIVATE VEXA_STANDIN_REPLAY="${standin}" VEXA_STANDIN_START="${standin_start}")
endfunction()
