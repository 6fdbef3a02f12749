# Shared build settings for the native and the Windows configuration.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(WIN32)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  # One self-contained executable: no MinGW runtime DLLs beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

if(ORLENT_FUZZ)
  # Coverage-guided fuzzing with clang: the libraries carry the fuzzer's
  # instrumentation, the fuzz targets link its driver. Undefined behaviour
  # stops the run like a crash, or a run would end "ok" past it.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
elseif(ORLENT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# orlent_library(NAME SOURCES ... [WIN32_SOURCES ...] [POSIX_SOURCES ...] [LIBS ...])
function(orlent_library name)
  cmake_parse_arguments(L "" "" "SOURCES;WIN32_SOURCES;POSIX_SOURCES;LIBS" ${ARGN})
  set(srcs ${L_SOURCES})
  if(WIN32)
    list(APPEND srcs ${L_WIN32_SOURCES})
  else()
    list(APPEND srcs ${L_POSIX_SOURCES})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

# orlent_test(NAME SOURCES ... LIBS ... [GUI] [OWN_MAIN])
# One test binary per subsystem; under Wine each runs as one process inside
# the shared Wine session that the wine_session fixture starts.
function(orlent_test name)
  cmake_parse_arguments(T "GUI;OWN_MAIN" "" "SOURCES;LIBS" ${ARGN})
  if(T_GUI AND NOT WIN32)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
    ENVIRONMENT "ORLENT_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORLENT_BINARY_DIR=${PROJECT_BINARY_DIR}")
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
  endif()
endfunction()

# Under Wine every test binary shares one Wine session (Xvfb, prefix,
# wineserver), started once per ctest run and stopped after the last test.
function(orlent_wine_fixture)
  if(NOT CMAKE_CROSSCOMPILING)
    return()
  endif()
  set(session ${PROJECT_SOURCE_DIR}/tools/wine-session.sh)
  add_test(NAME wine_start COMMAND ${session} start ${PROJECT_BINARY_DIR})
  add_test(NAME wine_stop COMMAND ${session} stop ${PROJECT_BINARY_DIR})
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
endfunction()

# orlent_folder_sources(OUT DIR [win|posix]): the .cpp files of a folder for
# this target (or, given, for that platform): files ending in _win.cpp only
# for Windows, _posix.cpp only natively, all others always.
function(orlent_folder_sources out dir)
  set(platform_kind ${ARGN})
  if(NOT platform_kind)
    if(WIN32)
      set(platform_kind win)
    else()
      set(platform_kind posix)
    endif()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_(win|posix)\\.cpp$")
  file(GLOB platform CONFIGURE_DEPENDS ${dir}/*_${platform_kind}.cpp)
  set(${out} ${srcs} ${platform} PARENT_SCOPE)
endfunction()

# orlent_folder_library(NAME [LIBS ...]): every .cpp of the calling folder;
# files ending in _win.cpp build only for Windows, _posix.cpp only natively.
function(orlent_folder_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  orlent_folder_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# orlent_folder_test(NAME FOLDER LIBS ...): one test binary from every .cpp of
# tests/FOLDER (with the same _win/_posix rule); nothing when the folder is empty.
function(orlent_folder_test name folder)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  orlent_folder_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  if(srcs)
    orlent_test(${name} SOURCES ${srcs} LIBS ${T_LIBS})
  endif()
endfunction()
