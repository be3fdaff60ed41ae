# The web edition (the "web" preset, built by `./wirebuild.sh web`): emscripten's compiler, the
# libraries from WIREBUILD_WEB_PREFIX (Dependencies.cmake) and the browser program's link options.

# The game catches exceptions (file readers, JSON); emscripten leaves them off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Its libc++ names the coroutine types only in std::experimental (engine/core/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)

# wirebuild.js and wirebuild.wasm; the page (web/page/index.html) is our own, and the assets are
# packed beside them by file_packager into wirebuild.data with its loader wirebuild.data.js.
# SDL2's audio calls autoResumeAudioContext when it opens; emscripten's would wake the sound on the
# start of a touch, which is not yet a gesture the browser lets sound start on. It is left out: the
# page has its own (web/page/wirebuild-page.js), which wakes it on the end of a touch, a click or a key.
file(WRITE ${PROJECT_BINARY_DIR}/sdl2-page-functions.json "[\"$dynCall\"]\n")

function(wb_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728
    -sFORCE_FILESYSTEM=1                      # the packed assets and the save folder
    -lidbfs.js                                # the save folder kept in the browser's IndexedDB
    "-sEXPORTED_RUNTIME_METHODS=['FS']"
    # SDL2's browser code calls these page functions (emscripten's own SDL2 port asks for them too);
    # named in a file, as a shell would take their "$" for its own.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_BINARY_DIR}/sdl2-page-functions.json)
endfunction()
