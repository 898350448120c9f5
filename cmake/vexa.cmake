# Helpers that let every subsystem, tool, test, benchmark and fuzz folder declare itself in one line.

# Adds every direct subfolder of DIR that has a CMakeLists.txt.
function(vexa_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# vexa_subsystem(NAME [SOURCES ...] [DEPENDS lib ...]): static library vexa_NAME.
# Without SOURCES it takes every .cpp of the folder (backend subfolders add their own).
function(vexa_subsystem name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  if(A_SOURCES)
    set(srcs ${A_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT srcs)  # a subsystem whose first file is still being written
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/empty_${name}.cpp)
    file(WRITE ${srcs} "")
  endif()
  add_library(vexa_${name} STATIC ${srcs})
  target_include_directories(vexa_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vexa_${name} PUBLIC ${A_DEPENDS})
endfunction()

# vexa_tool(NAME SOURCES ... LIBS ...): the authoring tool build/vexa-NAME.
function(vexa_tool name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(vexa-${name} ${A_SOURCES})
  target_link_libraries(vexa-${name} PRIVATE ${A_LIBS})
  install(TARGETS vexa-${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# vexa_test(NAME LIBS ...): GoogleTest binary test_NAME from the folder's .cpp files, registered with CTest.
# Tests run with the dummy SDL drivers so that no test needs a screen or a sound card.
function(vexa_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT A_SOURCES)  # a test folder whose first file is still being written
    return()
  endif()
  add_executable(test_${name} ${A_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${A_LIBS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE VEXA_BUILD_DIR="${CMAKE_BINARY_DIR}" VEXA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
    DISCOVERY_TIMEOUT 60)
endfunction()

# vexa_bench(NAME LIBS ...): Google Benchmark binary bench_NAME.
function(vexa_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT A_SOURCES)
    return()
  endif()
  add_executable(bench_${name} ${A_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${A_LIBS} benchmark::benchmark_main)
endfunction()

# vexa_fuzz(NAME SOURCE LIBS ...): libFuzzer target fuzz_NAME; CI runs it on fuzz/seeds/NAME.
function(vexa_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${A_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()
