# What `cmake --install` puts under the prefix: the program, its assets beside it in the installed
# layout (<prefix>/share/wirebuild, which the program finds relative to its own executable), the
# desktop entry, the icon in the hicolor sizes and the AppStream metainfo.
include(GNUInstallDirs)

set(WB_APP_ID com.quillon.wirebuild)
install(TARGETS wirebuild RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/Resources ${PROJECT_SOURCE_DIR}/assets/data
        DESTINATION ${CMAKE_INSTALL_DATADIR}/wirebuild)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${WB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/Resources/Icon/Wirebuild_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${WB_APP_ID}.png)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/dist/${WB_APP_ID}.metainfo.xml.in ${PROJECT_BINARY_DIR}/${WB_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${WB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
