# The recorded play-through that the walkthrough test and benchmark replay: the replay file, the
# screen it must reach after its half-way save, the game folder, then the words the player starts
# with (none: the game's start screen "main").
set(VEXA_WALKTHROUGH ${PROJECT_SOURCE_DIR}/tests/demo/walkthrough.replay ending ${CMAKE_BINARY_DIR}/demo)

# Defines VEXA_WALKTHROUGH_REPLAY, _SCREEN, _GAME and _START for a target from the list above.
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
endfunction()
