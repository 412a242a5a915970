# The browser build's libraries, as the desktop build's targets name them, from the folder
# scripts/web builds them into (PRANKHOUSE_WEB_LIBS): SDL2 and SDL2_mixer for the window, input
# and sound, Bullet, Recast/Detour, and the header-only nlohmann-json and stb.
set(PRANKHOUSE_WEB_LIBS "" CACHE PATH "Folder of the web build's libraries (scripts/web makes it)")
if(NOT EXISTS "${PRANKHOUSE_WEB_LIBS}/done")
  message(FATAL_ERROR "PRANKHOUSE_WEB_LIBS (${PRANKHOUSE_WEB_LIBS}) holds no library build: run scripts/web")
endif()
set(L ${PRANKHOUSE_WEB_LIBS})

function(ph_web_library name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} INTERFACE ${A_INCLUDES})
  if(A_LIBS)
    target_link_libraries(${name} INTERFACE ${A_LIBS})
  endif()
endfunction()

ph_web_library(nlohmann_json::nlohmann_json INCLUDES ${L}/include)
# No threads in the page: the scene loader reads between frames there.
ph_web_library(Threads::Threads)
ph_web_library(PkgConfig::BULLET INCLUDES ${L}/include/bullet
               LIBS ${L}/lib/libBulletDynamics.a ${L}/lib/libBulletCollision.a ${L}/lib/libLinearMath.a)
set(RECAST_INCLUDE_DIR ${L}/include/recastnavigation)
set(RECAST_LIB ${L}/lib/libRecast.a)
set(DETOUR_LIB ${L}/lib/libDetour.a)
ph_web_library(SDL2::SDL2 INCLUDES ${L}/include/SDL2 LIBS ${L}/lib/libSDL2.a)
set(SDL2_FOUND ON)
# WebGL 2 is the OpenGL ES 3.0 of the page; Emscripten brings its headers and library.
ph_web_library(PkgConfig::GLES)
set(GLES_FOUND ON)
ph_web_library(PkgConfig::STB INCLUDES ${L}/include/stb LIBS ${L}/lib/libstb.a)
set(STB_FOUND ON)
ph_web_library(PkgConfig::SDL2_MIXER INCLUDES ${L}/include/SDL2 LIBS ${L}/lib/libSDL2_mixer.a)
set(SDL2_MIXER_FOUND ON)

# Every layer is linked whole (its types register from static initialisers); wasm-ld takes the
# same flags as the desktop linker.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# C++20's <coroutine>, which this compiler's library still keeps under std::experimental.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A routine that awaits another hands over to it with a tail call (every browser of the last
# years runs WebAssembly tail calls).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# The game's content files read JSON through exceptions: WebAssembly's own, which cost nothing
# until one is thrown (the JavaScript kind sends every call that may throw through the page's
# script). They unwind the stack when the main loop takes over, destructors and all, so what the
# frames use is owned outside it (tools/prankhouse).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# The program for the page: prankhouse.js and .wasm, with the content and the fonts packaged in
# prankhouse.data (the page's file system has them under /content and where the desktop finds
# its fonts).
function(ph_web_program target)
  set(fonts /usr/share/fonts/truetype/dejavu)
  # SHELL: keeps each "--preload-file X" whole (the link line would fold the repeated flag).
  set(packaged "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
  foreach(face DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf DejaVuSansMono-Bold.ttf)
    if(EXISTS ${fonts}/${face})
      list(APPEND packaged "SHELL:--preload-file ${fonts}/${face}@${fonts}/${face}")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608
    -sENVIRONMENT=web -sEXIT_RUNTIME=0
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','callMain','UTF8ToString','ccall','addRunDependency','removeRunDependency']"
    # What SDL's own page code calls in Emscripten's library (its sound starts on a tap).
    --js-library ${CMAKE_SOURCE_DIR}/cmake/web-library.js -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=ph_sdl_page_functions
    -lidbfs.js ${packaged})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/content)
endfunction()
