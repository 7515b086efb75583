# Helpers shared by every layer.
#
# att_library(NAME DIRS d1 d2 ... LIBS l1 l2 ...)
#   A static library made of every .cpp/.h/.qrc file in the given folders
#   (relative to the calling CMakeLists). Nothing is made while the folders
#   are still empty. LIBS may name targets that are defined later or not at
#   all yet; missing ones are skipped.
#
# att_glob_tests(AREA LIBS l1 l2 ... [LOCALES l1 l2 ...])
#   One QtTest executable and one CTest test per tst_*.cpp file in the
#   calling folder; files under support/ are compiled into every one of them.
#   Each test runs under C.UTF-8, and once more under every locale named in
#   LOCALES (test AREA.tst_x.<locale>, e.g. client.tst_x.ar_SA): Qt takes the
#   system locale from LC_ALL / LANG whether or not the C library has that
#   locale generated, so this works on a fresh machine. The test sees the
#   locale it was given in ATT_SYSTEM_LOCALE.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core)

function(att_link target)
  foreach(lib ${ARGN})
    if(lib MATCHES "::")
      target_link_libraries(${target} PUBLIC ${lib})
    else()
      target_link_libraries(${target} PUBLIC $<TARGET_NAME_IF_EXISTS:${lib}>)
    endif()
  endforeach()
endfunction()

function(att_library name)
  cmake_parse_arguments(A "" "" "DIRS;LIBS" ${ARGN})
  set(srcs)
  foreach(d ${A_DIRS})
    file(GLOB s CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.qrc)
    list(APPEND srcs ${s})
  endforeach()
  set(has_cpp FALSE)
  foreach(s ${srcs})
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  att_link(${name} ${A_LIBS})
endfunction()

function(att_glob_tests area)
  cmake_parse_arguments(A "" "" "LIBS;LOCALES" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Test)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB support CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/support/*.qrc)
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    set(exe ${area}_${base})
    add_executable(${exe} ${src} ${support})
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${exe} PRIVATE Qt6::Test)
    att_link(${exe} ${A_LIBS})
    target_compile_definitions(${exe} PRIVATE
      ATT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      ATT_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_test(NAME ${area}.${base} COMMAND ${exe})
    set_tests_properties(${area}.${base} PROPERTIES
      TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;ATT_PYTHON=/usr/bin/python3")
    foreach(locale ${A_LOCALES})
      string(REGEX REPLACE "\\..*$" "" short ${locale})
      add_test(NAME ${area}.${base}.${short} COMMAND ${exe})
      set_tests_properties(${area}.${base}.${short} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=${locale};LC_ALL=${locale};LANGUAGE=;ATT_SYSTEM_LOCALE=${short};ATT_PYTHON=/usr/bin/python3")
    endforeach()
  endforeach()
endfunction()
